// SPDX-License-Identifier: MIT
#include "runtime/ui/EditMask.h"
#include "runtime/RuntimeTexts.h"

#include "runtime/value/Format.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPainter>
#include <QValidator>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>
#include <QWheelEvent>

namespace vr {

namespace {

// Width of the spin buttons in pixels, at most a third of the edit.
constexpr int kSpinButtonWidth = 14;
// Auto-repeat of a held button, as a spin control's: a pause, then steps.
constexpr int kRepeatDelayMs = 400;
// A held button steps at the press, after 400 ms, then at 460, 520 and so on.
constexpr int kRepeatIntervalMs = 60;

} // namespace

// One arrow button. It takes no mouse events: the edit hit-tests the press
// itself, so a pointer over a button is a pointer over the edit. What is left
// to the button is painting and being reachable: its click() (an assistive
// tool's press action) steps.
class EditMask::SpinButton : public QAbstractButton {
public:
    SpinButton(EditMask *edit, int direction) : QAbstractButton(edit), m_direction(direction)
    {
        setObjectName(direction > 0 ? QStringLiteral("spin_up") : QStringLiteral("spin_down"));
        setAccessibleName(direction > 0 ? text::spinUp() : text::spinDown());
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        // Mouse presses do not come this way: pressSpin calls stepBy itself and uses setDown,
        // which emits no clicked, so a press is not counted twice.
        connect(this, &QAbstractButton::clicked, edit, [edit, direction] { edit->stepBy(direction); });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QStyleOptionButton panel;
        panel.initFrom(this);
        panel.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
        style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &panel, &p, this);
        QStyleOption arrow = panel;
        arrow.rect = rect().adjusted(2, 1, -2, -1);
        style()->drawPrimitive(m_direction > 0 ? QStyle::PE_IndicatorSpinUp : QStyle::PE_IndicatorSpinDown,
                               &arrow, &p, this);
    }

private:
    int m_direction;
};

// Every text change may reach or leave a limit, so the arrows are refreshed. Cursor moves matter
// for time masks alone, where the cursor picks the section to step.
EditMask::EditMask(QWidget *parent) : SingleLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, [this] { updateSpinButtons(); });
    connect(this, &QLineEdit::cursorPositionChanged, this, [this] {
        if (m_kind == Kind::Time)
            updateSpinButtons();
    });
}

void EditMask::setSpin(bool on)
{
    if (on == m_spin)
        return;
    m_spin = on;
    // The buttons and the timer are made at the first switch on; later switches just show or hide
    // them.
    if (on && !m_up) {
        m_up = new SpinButton(this, 1);
        m_down = new SpinButton(this, -1);
        m_repeat = new QTimer(this);
        connect(m_repeat, &QTimer::timeout, this, [this] { repeatSpin(); });
    }
    // Ends a press in progress, so the timer does not run on behind hidden buttons.
    if (!on)
        releaseSpin();
    m_up->setVisible(on);
    m_down->setVisible(on);
    // The cursor shape over the buttons follows the pointer.
    if (on)
        setMouseTracking(true);
    layoutSpinButtons();
    updateSpinButtons();
}

QAbstractButton *EditMask::spinUpButton() const
{
    // While spinning is off the hidden buttons are not handed out, even if they exist.
    return m_spin ? m_up : nullptr;
}

QAbstractButton *EditMask::spinDownButton() const
{
    return m_spin ? m_down : nullptr;
}

namespace {

// Keeps what is typed to what the mask accepts while typing (vr::Format::typing).
class MaskTypingValidator : public QValidator {
public:
    MaskTypingValidator(const QString &mask, QObject *parent) : QValidator(parent), m_mask(mask) {}
    State validate(QString &input, int &) const override
    {
        switch (Format::typing(input, m_mask)) {
        case Format::Typing::Refused: return Invalid;
        case Format::Typing::Partial: return Intermediate;
        case Format::Typing::Complete: return Acceptable;
        }
        return Invalid;
    }

private:
    QString m_mask;
};

// The input mask of the line edit that holds the fixed positions of a date,
// time or text mask.
QString inputMaskOf(const std::vector<Format::MaskPlace> &places)
{
    // Builds the mask place by place: two digits, a colon and two digits give "99:99". For a cased
    // place, ">" or "<" switches conversion on for the one "X" and "!" switches it off again, so
    // neighbours keep their case.
    QString im;
    for (const Format::MaskPlace &p : places) {
        switch (p.place) {
        case Format::Place::Digit: im += QLatin1Char('9'); break;
        case Format::Place::LetterOrDigit: im += QLatin1Char('N'); break;
        case Format::Place::Any: im += QLatin1Char('X'); break;
        case Format::Place::Upper: im += QStringLiteral(">X!"); break;
        case Format::Place::Lower: im += QStringLiteral("<X!"); break;
        case Format::Place::Literal:
            // Characters with a meaning in Qt's input masks are escaped to stand for themselves: a
            // literal "#" becomes "\#".
            if (QStringLiteral("9ANXaxn0Dd#HhBb><!;[]{}\\").contains(p.literal))
                im += QLatin1Char('\\');
            im += p.literal;
            break;
        }
    }
    return im;
}

} // namespace

void EditMask::setMask(const QString &mask)
{
    m_mask = mask;
    // A number mask takes digits only; every other shape keeps the edit's
    // refusal of control characters besides its input mask.
    setValidator(lineValidator());
    // The previous input mask is dropped first, since a number mask sets none and would otherwise
    // keep the old fixed positions.
    setInputMask(QString());
    switch (Format::maskKind(mask)) {
    case Format::MaskKind::Number: {
        const auto shape = Format::numberMask(mask);
        // Decimal means the mask has a decimal point or grouping. Such text is rewritten in the
        // mask's form by setText, by steps and on leaving the edit; Numeric text stays plain
        // digits.
        m_kind = shape->point || shape->grouping ? Kind::Decimal : Kind::Numeric;
        setValidator(new MaskTypingValidator(mask, this));
        break;
    }
    case Format::MaskKind::Date:
        m_kind = Kind::Date;
        break;
    case Format::MaskKind::Time:
        m_kind = Kind::Time;
        break;
    case Format::MaskKind::DateTime:
        m_kind = Kind::DateTime;
        break;
    case Format::MaskKind::Text:
        m_kind = Kind::String;
        break;
    }
    // Number masks rely on the typing validator, as their text has no fixed positions; the other
    // kinds get their places as an input mask.
    if (m_kind != Kind::Numeric && m_kind != Kind::Decimal)
        setInputMask(inputMaskOf(Format::maskPlaces(mask)));
    updateSpinButtons();
}

void EditMask::setSpinRange(long long minimum, long long maximum)
{
    m_min = minimum;
    m_max = maximum;
    updateSpinButtons();
}

// Callers see an untouched date or time as empty: with no digit typed, a time's "::" becomes "".
// Code here that needs the fixed positions reads displayText() instead.
QString EditMask::text() const
{
    const QString t = QLineEdit::text();
    if (m_kind == Kind::Date || m_kind == Kind::Time || m_kind == Kind::DateTime) {
        // Nothing typed: only the separators of the mask are left.
        bool any = false;
        for (QChar c : t)
            any = any || c.isDigit();
        if (!any)
            return QString();
    }
    return t;
}

// Only the Decimal kind is reformatted; for the others the text goes on as given.
void EditMask::setText(const QString &text)
{
    SingleLineEdit::setText(m_kind == Kind::Decimal ? shown(text) : text);
}

std::optional<Value> EditMask::value() const
{
    return Format::parseMasked(text(), m_mask);
}

void EditMask::setValue(const Value &v)
{
    SingleLineEdit::setText(Format::maskedText(v, m_mask));
}

// Text that does not parse under the mask comes back unchanged, so nothing the user typed is lost.
QString EditMask::shown(const QString &raw) const
{
    const auto v = Format::parseMasked(raw, m_mask);
    return v ? Format::maskedText(*v, m_mask) : raw;
}

// Decides whether an arrow is enabled; stepBy does not ask it but limits the result itself. The
// two must agree on kinds and ranges, or an enabled arrow would do nothing.
bool EditMask::canStep(int direction) const
{
    if (!m_spin || isReadOnly())
        return false;
    if (m_kind == Kind::Time) {
        const int section = timeSection();
        // Sections start every three characters, so minutes are read from position 3. Blanks are
        // removed first: a half-filled "7 " counts as 7.
        const QString t = displayText().mid(section * 3, 2).remove(QLatin1Char(' '));
        const int v = t.toInt();
        const int top = section == 0 ? 23 : 59;
        // A blank or an out-of-range section always moves into the range.
        if (t.isEmpty() || v > top)
            return true;
        return direction > 0 ? v < top : v > 0;
    }
    if (m_kind != Kind::Numeric && m_kind != Kind::Decimal)
        return false;
    // A maximum not above the minimum means no range, so both directions stay open. stepBy uses
    // the same test.
    if (m_max <= m_min)
        return true;
    const auto current = Format::parseMasked(QLineEdit::text(), m_mask);
    const auto now = current ? current->toDecimal() : std::nullopt;
    // Text without a number can be stepped either way, because stepBy then starts from a default
    // Decimal.
    if (!now)
        return true;
    return direction > 0 ? *now < Decimal::fromInt(m_max) : *now > Decimal::fromInt(m_min);
}

// Shared by the arrows, the arrow keys, the wheel and assistive clicks. Does nothing when spinning
// is off, the edit is read-only, or the kind is neither number nor time.
void EditMask::stepBy(int steps)
{
    if (!m_spin || steps == 0 || isReadOnly())
        return;
    if (m_kind == Kind::Time) {
        stepTime(steps);
        return;
    }
    if (m_kind != Kind::Numeric && m_kind != Kind::Decimal)
        return;
    const auto current = Format::parseMasked(QLineEdit::text(), m_mask);
    const Decimal now = current ? current->toDecimal().value_or(Decimal()) : Decimal();
    Decimal next = now + Decimal::fromInt(static_cast<long long>(steps) * m_step);
    // The result is clamped, not refused: with range 0 to 100 and step 5, 98 goes to 103 and is
    // stored as 100. A value already above the maximum is brought back to it even by an upward
    // step.
    if (m_max > m_min) {
        if (next < Decimal::fromInt(m_min))
            next = Decimal::fromInt(m_min);
        if (next > Decimal::fromInt(m_max))
            next = Decimal::fromInt(m_max);
    }
    const QString text = m_kind == Kind::Numeric ? next.toString()
                                                 : Format::maskedText(Value(next), m_mask);
    // At a limit the text stays the same, so no change is signalled.
    if (text == QLineEdit::text())
        return;
    // The base setter takes the text as already formatted, bypassing this class's setText. It
    // emits textChanged, which refreshes the arrows, but not textEdited, hence the emit below.
    QLineEdit::setText(text);
    // A step is the user's change.
    emit textEdited(text);
}

int EditMask::timeSection() const
{
    // "hh:mm:ss": hours at 0-1, minutes at 3-4, seconds at 6-7; the cursor
    // right after a section's digits (before the colon) is still in it.
    const int sections = static_cast<int>(displayText().size() + 1) / 3;
    // In "hh:mm" a cursor at the end, 5, gives 5 / 3 = 1, the minutes. The inner qMax keeps the
    // bounds valid when the text is empty.
    return qBound(0, cursorPosition() / 3, qMax(0, sections - 1));
}

// Steps the section under the cursor and rebuilds the whole text. Sections do not carry into each
// other: a step up at 12:59 with the cursor in the minutes leaves 12:59.
void EditMask::stepTime(int steps)
{
    // The shown text keeps the blanks of unfilled positions, so every section
    // stands at its fixed place (text() would drop them).
    const QString shownText = displayText();
    const int sections = static_cast<int>(shownText.size() + 1) / 3;
    if (sections < 1)
        return;
    const int section = timeSection();
    const int cursor = cursorPosition();
    QStringList parts;
    for (int i = 0; i < sections; ++i) {
        // Blank sections read as 0 and are written out, so stepping the hours of a time holding
        // just "1 " up by 1 gives 02:00:00.
        const QString digits = shownText.mid(i * 3, 2).remove(QLatin1Char(' '));
        long long v = digits.toLongLong();
        if (i == section) {
            const long long top = i == 0 ? 23 : 59;
            // An out-of-range section is pulled in here: minutes of 75 become 59 after a step of 1
            // either way.
            v = qBound(0LL, v + static_cast<long long>(steps) * m_step, top);
        }
        // Two digits with a leading zero keep every section at its fixed place, which the saved
        // cursor position depends on.
        parts << QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
    }
    const QString text = parts.join(QLatin1Char(':'));
    if (text == shownText)
        return;
    QLineEdit::setText(text);
    // setText moves the cursor to the end; without this, the next repeat of a held button would
    // step the last section instead.
    setCursorPosition(cursor);
    // A step is the user's change.
    emit textEdited(QLineEdit::text());
}

void EditMask::layoutSpinButtons()
{
    if (!m_up)
        return;
    // Gives the text back the room the buttons took.
    if (!m_spin) {
        setTextMargins(0, 0, 0, 0);
        return;
    }
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    const int frame = hasFrame() ? style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, this) : 0;
    // A third of the width is the cap: an edit 30 pixels wide gets buttons of 10, not 14.
    const int w = qMin(kSpinButtonWidth, width() / 3);
    const int h = height() - 2 * frame;
    const int x = width() - frame - w;
    const int upHeight = h / 2;
    m_up->setGeometry(x, frame, w, upHeight);
    // The lower button takes the odd pixel: a height of 17 splits into 8 and 9, leaving no gap.
    m_down->setGeometry(x, frame + upHeight, w, h - upHeight);
    // The right margin keeps text and caret from running under the buttons. Margins set elsewhere
    // on a spin edit are overwritten at each layout.
    setTextMargins(0, 0, w, 0);
}

void EditMask::updateSpinButtons()
{
    if (!m_up || !m_spin)
        return;
    m_up->setEnabled(canStep(1));
    m_down->setEnabled(canStep(-1));
}

// 1 for up, -1 for down, 0 for neither, the same signs stepBy takes. A disabled arrow still counts
// as hit, so a press on it does not move the caret.
int EditMask::spinButtonAt(const QPoint &pos) const
{
    if (!m_spin || !m_up)
        return 0;
    if (m_up->geometry().contains(pos))
        return 1;
    if (m_down->geometry().contains(pos))
        return -1;
    return 0;
}

// Steps once at the press, then starts the timer with the long pause; repeatSpin shortens the
// interval at the first timeout. m_pressed holds the direction until releaseSpin clears it.
void EditMask::pressSpin(int direction)
{
    if (focusPolicy() & Qt::ClickFocus)
        setFocus(Qt::MouseFocusReason);
    m_pressed = direction;
    (direction > 0 ? m_up : m_down)->setDown(true);
    stepBy(direction);
    m_repeat->start(kRepeatDelayMs);
}

void EditMask::repeatSpin()
{
    m_repeat->setInterval(kRepeatIntervalMs);
    SpinButton *held = m_pressed > 0 ? m_up : m_down;
    // Held but dragged off the button: the steps pause until it comes back.
    if (m_pressed != 0 && held->isDown())
        stepBy(m_pressed);
}

// Ends a hold, and may be called when there is none. The null checks matter because hide and
// enable changes also reach edits whose buttons were never made.
void EditMask::releaseSpin()
{
    if (m_repeat)
        m_repeat->stop();
    if (m_up)
        m_up->setDown(false);
    if (m_down)
        m_down->setDown(false);
    m_pressed = 0;
}

void EditMask::mousePressEvent(QMouseEvent *event)
{
    if (const int direction = spinButtonAt(event->position().toPoint())) {
        // The press is the button's: the caret and the selection stay.
        event->accept();
        // Other mouse buttons, and a second press during a hold, are swallowed without a step.
        if (event->button() == Qt::LeftButton && m_pressed == 0 && isEnabled())
            pressSpin(direction);
        return;
    }
    SingleLineEdit::mousePressEvent(event);
}

void EditMask::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a quick double click is one more step.
    if (spinButtonAt(event->position().toPoint()) != 0 || m_pressed != 0) {
        mousePressEvent(event);
        return;
    }
    SingleLineEdit::mouseDoubleClickEvent(event);
}

void EditMask::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressed != 0) {
        SpinButton *held = m_pressed > 0 ? m_up : m_down;
        // The down state doubles as the repeat's switch: dragging off the button raises it, and
        // repeatSpin then skips its steps while the timer keeps running.
        held->setDown(held->geometry().contains(event->position().toPoint()));
        event->accept();
        return;
    }
    // The shape changes only with no button down, so dragging a selection across the arrows keeps
    // the text cursor.
    if (m_spin && event->buttons() == Qt::NoButton)
        setCursor(spinButtonAt(event->position().toPoint()) != 0 ? Qt::ArrowCursor : Qt::IBeamCursor);
    SingleLineEdit::mouseMoveEvent(event);
}

void EditMask::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_pressed != 0) {
        // Releasing another button leaves the hold running; it ends with the left one, wherever
        // the pointer is.
        if (event->button() == Qt::LeftButton)
            releaseSpin();
        event->accept();
        return;
    }
    if (spinButtonAt(event->position().toPoint()) != 0) {
        event->accept();
        return;
    }
    SingleLineEdit::mouseReleaseEvent(event);
}

void EditMask::resizeEvent(QResizeEvent *event)
{
    // The base handles the new size first; the buttons are then placed from the current width and
    // height.
    SingleLineEdit::resizeEvent(event);
    layoutSpinButtons();
}

void EditMask::changeEvent(QEvent *event)
{
    SingleLineEdit::changeEvent(event);
    switch (event->type()) {
    case QEvent::StyleChange:
    case QEvent::FontChange:
        // The style sets the frame width that the button geometry is computed from.
        layoutSpinButtons();
        break;
    case QEvent::EnabledChange:
        if (!isEnabled())
            releaseSpin();
        break;
    case QEvent::ReadOnlyChange:
        // canStep refuses a read-only edit, so both arrows must be reassessed.
        updateSpinButtons();
        break;
    default:
        break;
    }
}

void EditMask::hideEvent(QHideEvent *event)
{
    // A hidden edit may not get the mouse release, and the timer would go on stepping.
    releaseSpin();
    SingleLineEdit::hideEvent(event);
}

void EditMask::keyPressEvent(QKeyEvent *event)
{
    // With spinning on, Up and Down are consumed even when the step changes nothing.
    if (m_spin && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        stepBy(event->key() == Qt::Key_Up ? 1 : -1);
        event->accept();
        return;
    }
    SingleLineEdit::keyPressEvent(event);
}

void EditMask::wheelEvent(QWheelEvent *event)
{
    if (m_spin && event->angleDelta().y() != 0) {
        // One step per wheel event, however large its angle; purely horizontal scrolling goes to
        // the base.
        stepBy(event->angleDelta().y() > 0 ? 1 : -1);
        event->accept();
        return;
    }
    SingleLineEdit::wheelEvent(event);
}

void EditMask::focusOutEvent(QFocusEvent *event)
{
    if (m_kind == Kind::Decimal && isDirty() && leavesEdit(*event)) {
        // Runs before the base handler, so that one already finds the text in the mask's form. The
        // base setter emits no textEdited: reformatting is not the user's edit.
        QLineEdit::setText(shown(QLineEdit::text()));  // keeps the pending change
    }
    SingleLineEdit::focusOutEvent(event);
}

} // namespace vr
