// SPDX-License-Identifier: MIT
#include "runtime/dataview/control/CellEditor.h"

#include "runtime/RuntimeTexts.h"
#include "runtime/dataview/control/Accessible.h"
#include "runtime/dataview/control/ChildListModel.h"
#include "runtime/dataview/control/DataViewPrivate.h"
#include "runtime/dataview/control/NumberMaskValidator.h"
#include "runtime/ui/EditableDropDown.h"
#include "runtime/ui/LineInputValidator.h"
#include "runtime/ui/MessageBox.h"
#include "runtime/value/Conversion.h"
#include "runtime/value/Format.h"
#include "runtime/value/Text.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <limits>

namespace vr::control {

namespace {

// A typed text read as a value of `column` (vr::valueFromText); nothing
// when it is not one. An emptied field is null where the edit style says so.
std::optional<Value> valueFromText(const Column &column, const QString &text)
{
    if (text.isEmpty() && column.edit.nilIsNull)
        return Value();
    return vr::valueFromText(QStringView(text), column.type, column.scale);
}

// Qt's line edit cuts a text longer than its maxLength (32 767 unless set)
// without a word; the editor sets none. A limit of the edit style refuses a
// change that would not fit, whole (vr::LineInputValidator).
void takeWholeTexts(QLineEdit *line, int limit)
{
    line->setMaxLength(std::numeric_limits<int>::max());
    if (limit > 0)
        line->setValidator(new LineInputValidator(limit, false, line));
}

bool isDropDown(EditStyle::Kind kind)
{
    return kind == EditStyle::Kind::DropDownList || kind == EditStyle::Kind::DropDownDataView;
}

} // namespace

CellEditor::CellEditor(DataView::Private &view) : d(view) {}

bool CellEditor::owns(const QObject *watched) const
{
    return m_widget && (watched == m_widget || (m_combo && (watched == m_combo->lineEdit() || isList(watched))));
}

bool CellEditor::isList(const QObject *watched) const
{
    return m_combo && watched == m_combo->view();
}

bool CellEditor::hasFocus() const
{
    return m_widget && (m_widget->hasFocus() || m_widget->isAncestorOf(QApplication::focusWidget()));
}

void CellEditor::sync()
{
    if (m_syncing)
        return;
    m_syncing = true;
    DataStore *store = d.q->store();
    const long row = store->getRow();
    const int current = d.currentColumn;
    const bool want = row >= 1 && row <= store->rowCount() && current > 0 && d.isEditable(current);
    if (!want) {
        destroy();
        m_syncing = false;
        return;
    }
    const Column *c = d.columnByNumber(current);
    if (isOn(row, current) && m_kind == c->edit.kind && m_password == c->edit.password) {
        if (!m_dirty)
            load();
        place();
        m_syncing = false;
        return;
    }
    const bool hadFocus = d.hasFocusWithin();
    destroy();
    create(current);
    m_row = row;
    m_column = current;
    load();
    place();
    if (hadFocus)
        focus();
    m_syncing = false;
}

void CellEditor::destroy()
{
    QWidget *old = m_widget;
    if (!old)
        return;
    DataView *q = d.q;
    const bool hadFocus = hasFocus();
    old->removeEventFilter(q);
    if (m_combo) {
        if (m_combo->lineEdit()) {
            m_combo->lineEdit()->removeEventFilter(q);
            QObject::disconnect(m_combo->lineEdit(), nullptr, q, nullptr);
        }
        m_combo->view()->removeEventFilter(q);
    }
    QObject::disconnect(old, nullptr, q, nullptr);
    m_widget = nullptr;
    m_line = nullptr;
    m_combo = nullptr;
    m_dirty = false;
    m_row = 0;
    m_column = 0;
    if (hadFocus)
        q->QWidget::setFocus(Qt::OtherFocusReason);
    old->hide();
    // Later: this may run inside one of the editor's own signals.
    old->deleteLater();
}

void CellEditor::reset()
{
    destroy();
    m_pending.reset();
}

void CellEditor::create(int number)
{
    const Column *c = d.columnByNumber(number);
    const int objectIndex = d.objectIndexForColumn(number);
    const Object &o = d.def()->objects[objectIndex];
    m_kind = c->edit.kind;
    m_password = c->edit.password;
    if (isDropDown(m_kind))
        createDropDown(*c);
    else
        createLine(*c, o);
    m_widget->setObjectName(QStringLiteral("dw_editor"));
    m_widget->setFont(toQFont(o.font));
    m_widget->setFocusPolicy(Qt::StrongFocus);
    m_widget->setAccessibleName(fieldLabel(*d.q, objectIndex));
    m_widget->installEventFilter(d.q);
}

void CellEditor::createDropDown(const Column &c)
{
    DataView *q = d.q;
    m_combo = new QComboBox(q);
    m_combo->setEditable(c.edit.allowEdit);
    keepTypedText(m_combo);
    if (QLineEdit *edit = m_combo->lineEdit()) {
        takeWholeTexts(edit, c.edit.limit);
        edit->installEventFilter(q);
        QObject::connect(edit, &QLineEdit::textChanged, q, [this] {
            if (!m_loading)
                m_dirty = true;
        });
    }
    m_combo->view()->installEventFilter(q);
    QObject::connect(m_combo, &QComboBox::activated, q, [this](int index) {
        if (m_loading)
            return;
        // A pick from the list is a change made and ended at once; the
        // entry already stored is no change.
        const Value stored = d.q->store()->getItem(m_row, m_column);
        if (!m_dirty && !stored.isNull() && m_combo->itemData(index).toString() == stored.displayText())
            return;
        m_dirty = true;
        accept(false);
    });
    m_widget = m_combo;
}

void CellEditor::createLine(const Column &c, const Object &o)
{
    DataView *q = d.q;
    m_line = new QLineEdit(q);
    m_line->setFrame(false);
    if (m_kind == EditStyle::Kind::EditMask) {
        m_line->setMaxLength(std::numeric_limits<int>::max());
        if (Format::maskKind(c.edit.mask) == Format::MaskKind::Number)
            m_line->setValidator(new NumberMaskValidator(c.edit.mask, m_line));
    } else {
        takeWholeTexts(m_line, c.edit.limit);
        if (c.edit.password)
            m_line->setEchoMode(QLineEdit::Password);
    }
    m_line->setAlignment(toQtAlignment(o.alignment) | Qt::AlignVCenter);
    // Any change not made by loading counts: typing, and a text set
    // through the accessibility interface by a scripted client.
    QObject::connect(m_line, &QLineEdit::textChanged, q, [this] {
        if (!m_loading)
            m_dirty = true;
    });
    QObject::connect(m_line, &QLineEdit::returnPressed, q, [this] { accept(false); });
    m_widget = m_line;
}

void CellEditor::load()
{
    if (!m_widget)
        return;
    const Column *c = d.columnByNumber(m_column);
    if (!c)
        return;
    m_loading = true;
    DataStore *store = d.q->store();
    const Value v = store->getItem(m_row, m_column);
    if (m_line) {
        if (m_kind == EditStyle::Kind::EditMask) {
            m_line->setText(Format::maskedText(v, c->edit.mask));
        } else if (m_password) {
            // The stored password never goes into the editor: its field shows
            // the same "*********" as the cell (nothing for null), and what is
            // typed is the new password. Left untouched, nothing changes.
            m_line->setText(QString());
            m_line->setPlaceholderText(store->displayText(m_row, m_column));
        } else {
            m_line->setText(v.isNull() ? QString() : v.displayText());
        }
        m_line->setCursorPosition(m_line->text().size());
    } else if (m_combo) {
        loadDropDown(*c, v);
    }
    m_dirty = false;
    m_loading = false;
}

void CellEditor::loadDropDown(const Column &c, const Value &v)
{
    // A drop-down data view lists its child's rows as they stand, each read
    // when the list shows it. The list is given to the combo box once it is
    // made (its size, fixed by its cell, is not measured over the entries).
    auto *rows = dynamic_cast<ChildListModel *>(m_combo->model());
    DataStore *child = m_kind == EditStyle::Kind::DropDownDataView ? d.q->store()->getChild(m_column) : nullptr;
    if (rows) {
        rows->reload();
    } else if (child) {
        m_combo->setModel(new ChildListModel(child, c.edit.displayColumn, c.edit.dataColumn, m_combo));
    } else {
        m_combo->clear();
        if (m_kind == EditStyle::Kind::DropDownList)
            for (const CodeEntry &e : c.edit.codeTable)
                m_combo->addItem(e.display, e.data);
    }
    const QString stored = v.isNull() ? QString() : v.displayText();
    const int i = v.isNull() ? -1 : m_combo->findData(stored);
    m_combo->setCurrentIndex(i);
    if (i < 0 && m_combo->isEditable())
        m_combo->setEditText(stored);
}

void CellEditor::place()
{
    if (!m_widget)
        return;
    const Object *o = d.columnObjectFor(m_column);
    if (!o)
        return;
    DataView *q = d.q;
    const int top = d.rowTop(m_row);
    const QRect band(0, top, q->viewport()->width(), d.detailHeight());
    const QRect cell = d.objectRectAt(*o, top).intersected(band);
    const QRect area(0, d.detailAreaTop(), q->viewport()->width(), d.detailAreaBottom() - d.detailAreaTop());
    if (cell.isEmpty() || !area.contains(cell)) {
        // Scrolled out of view: the editor waits, the view keeps the keys.
        if (m_widget->isVisible()) {
            const bool hadFocus = hasFocus();
            m_widget->hide();
            if (hadFocus)
                q->QWidget::setFocus(Qt::OtherFocusReason);
        }
        return;
    }
    m_widget->setGeometry(cell.translated(q->viewport()->geometry().topLeft()));
    if (!m_widget->isVisible()) {
        m_widget->show();
        m_widget->raise();
        if (q->hasFocus())
            focus();
    }
}

void CellEditor::focus()
{
    if (!m_widget || !m_widget->isVisible() || !d.q->isEnabled())
        return;
    const bool already = hasFocus();
    m_widget->setFocus(Qt::OtherFocusReason);
    // Auto-select: a field entered anew has its text selected, so typing replaces it.
    const Column *c = d.columnByNumber(m_column);
    if (!already && m_line && c && c->edit.autoSelect && !m_dirty)
        m_line->selectAll();
}

std::optional<std::pair<Value, QString>> CellEditor::read() const
{
    const Column *c = d.columnByNumber(m_column);
    if (!c || !m_widget)
        return std::nullopt;
    auto typed = m_line ? readLine(*c) : readDropDown(*c);
    // Whatever reached the editor (typed, pasted, set by code or by an
    // assistive tool) is refused, not cut or stored in part, when it holds a
    // control character other than the tab (a NUL cuts a text where the
    // database reads it back) or does not fit the column's declared width
    // (a server database refuses it, a file keeps it).
    if (!typed || holdsControlCharacter(typed->second))
        return std::nullopt;
    if (const QString *t = typed->first.text(); t && !d.q->store()->fitsWidth(m_column, *t))
        return std::nullopt;
    return typed;
}

std::optional<std::pair<Value, QString>> CellEditor::readLine(const Column &c) const
{
    const QString t = m_line->text();
    if (m_kind == EditStyle::Kind::EditMask) {
        const auto v = Format::parseMasked(t, c.edit.mask);
        if (!v)
            return std::nullopt;
        if (c.type == ValueType::Text)
            return std::make_pair(v->isNull() ? Value(QString()) : Value(t), t);
        return std::make_pair(*v, t);
    }
    const auto v = valueFromText(c, t);
    if (!v)
        return std::nullopt;
    return std::make_pair(*v, t);
}

std::optional<std::pair<Value, QString>> CellEditor::readDropDown(const Column &c) const
{
    // The stored data value of the entry shown.
    const QString shown = m_combo->currentText();
    QString data;
    const int i = m_combo->currentIndex();
    if (i >= 0 && m_combo->itemText(i) == shown) {
        data = m_combo->itemData(i).toString();
    } else if (const int j = m_combo->findText(shown, Qt::MatchExactly); j >= 0) {
        data = m_combo->itemData(j).toString();
    } else if (m_combo->isEditable() || shown.isEmpty()) {
        data = shown;
    } else {
        return std::nullopt;
    }
    const auto v = valueFromText(c, data);
    if (!v)
        return std::nullopt;
    return std::make_pair(*v, data);
}

int CellEditor::acceptReported()
{
    // acceptText() inside onItemChanged: the reported value goes in now.
    if (!m_pending->stored) {
        if (d.q->store()->setItem(m_pending->row, m_pending->column, m_pending->value) != 1)
            return -1;
        m_pending->stored = true;
    }
    if (isOn(m_pending->row, m_pending->column))
        m_dirty = false;
    return 1;
}

void CellEditor::refuse(bool quiet)
{
    if (quiet)
        return;
    // The typed text is not repeated: it may be a password.
    messageBox(text::refusedValueTitle(), text::refusedValue(), MessageIcon::Exclamation);
    focus();
}

int CellEditor::accept(bool quiet)
{
    if (m_pending)
        return acceptReported();
    if (!m_widget || !m_dirty)
        return 1;
    if (m_accepting)
        return -1;
    m_accepting = true;
    const auto typed = read();
    if (!typed) {
        refuse(quiet);
        m_accepting = false;
        return -1;
    }
    DataView *q = d.q;
    Pending change{m_row, m_column, typed->first, typed->second, false};
    long rc = 0;
    if (q->onItemChanged) {
        m_pending = change;
        rc = q->onItemChanged(change.row, d.makeDwObject(d.objectIndexForColumn(change.column)), change.data);
        // The handler may have loaded another definition, which ends the report.
        change.stored = m_pending && m_pending->stored;
        m_pending.reset();
    }
    emit q->itemChangedByUser(change.row, q->store()->columnName(change.column), change.data);
    const bool sameCell = isOn(change.row, change.column);
    m_accepting = false;
    if (rc == 1) {
        if (!quiet)
            focus();
        return -1;
    }
    if (rc == 2) {
        if (sameCell)
            load();
        return 1;
    }
    if (!change.stored && q->store()->setItem(change.row, change.column, change.value) != 1) {
        refuse(quiet);
        return -1;
    }
    if (sameCell)
        load();
    return 1;
}

QString CellEditor::text() const
{
    if (m_line)
        return m_line->text();
    if (m_combo)
        return m_combo->currentText();
    return QString();
}

int CellEditor::setText(const QString &text)
{
    if (m_line) {
        m_line->setText(text);
    } else if (m_combo) {
        const int i = m_combo->findText(text);
        if (m_combo->isEditable())
            m_combo->setEditText(text);
        else if (i >= 0)
            m_combo->setCurrentIndex(i);
        else
            return -1;
    } else {
        return -1;
    }
    m_dirty = true;
    return 1;
}

void CellEditor::rowInserted(long row)
{
    if (m_widget && row <= m_row)
        ++m_row;
}

void CellEditor::rowDeleted(long row)
{
    if (m_widget && row < m_row) {
        --m_row;
    } else if (m_widget && row == m_row) {
        m_dirty = false; // its record is gone
        m_row = 0;
    }
}

void CellEditor::itemChanged(long row, int column)
{
    // Only code writes into the store: a value written into the cell being
    // edited wins over what was typed there and not accepted.
    if (isOn(row, column) && !m_loading)
        load();
}

void CellEditor::childChanged(int column)
{
    if (m_combo && m_column == column && !m_dirty && !m_loading)
        load();
}

void CellEditor::definitionModified()
{
    // Code tables and positions may have changed: the editor follows.
    if (m_combo && !m_dirty)
        load();
    sync();
}

} // namespace vr::control
