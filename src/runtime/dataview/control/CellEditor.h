// SPDX-License-Identifier: MIT
// The editor of a data view's current cell, shared by the control's source
// files only.
#pragma once

#include "runtime/dataview/control/DataView.h"

#include <optional>
#include <utility>

class QComboBox;
class QLineEdit;
class QObject;
class QWidget;

namespace vr::control {

// One editor widget over the current cell, never a widget per cell: a
// QLineEdit for the edit and edit-mask styles, a QComboBox for the drop-down
// styles (one that takes typing keeps the typed text: vr::keepTypedText).
// It is made when a cell that can be edited becomes current and is remade
// when the cell's edit style changes.
//
// What is typed stays in the editor (dirty) until it is accepted: accept()
// reads it as a value of the column, raises the view's onItemChanged and
// stores it. A text the column cannot hold is refused and stays. While
// onItemChanged runs the change is "being reported": acceptText() inside it
// stores the reported value at once (no recursion).
class CellEditor {
public:
    explicit CellEditor(DataView::Private &view);

    // The widget, nullptr while no cell is edited.
    QWidget *widget() const { return m_widget; }
    QLineEdit *line() const { return m_line; }
    QComboBox *combo() const { return m_combo; }
    // The cell the editor stands on (row 0 / column 0 without an editor).
    long row() const { return m_row; }
    int column() const { return m_column; }
    bool isOn(long row, int column) const { return m_widget && m_row == row && m_column == column; }
    // True for the editor widget and the parts of a drop-down (its line
    // edit, its open list): the event filter's sources.
    bool owns(const QObject *watched) const;
    // True for a drop-down's open list.
    bool isList(const QObject *watched) const;
    bool hasFocus() const;

    // Something typed and not accepted yet.
    bool isDirty() const { return m_dirty; }
    // What is typed is thrown away (its rows are replaced or gone).
    void discard() { m_dirty = false; }
    // True while onItemChanged reports a change of this editor.
    bool isReporting() const { return m_pending.has_value(); }

    // Makes, moves or drops the editor for the current cell (the store's
    // current row, the view's current column). What is typed stays while
    // the editor stays on its cell.
    void sync();
    void destroy();
    // Drops the editor and any change being reported (a new definition).
    void reset();
    // Shows the stored value of its cell, dropping what was typed.
    void load();
    // Lays the editor over its cell; hides it while the cell is out of view.
    void place();
    // Gives the editor the keyboard focus (when it is shown).
    void focus();

    // 1 when the value was stored or nothing was pending; -1 when refused
    // (quiet: no message box, for a focus that left the view).
    int accept(bool quiet);
    // Accepts before the current cell changes; false when refused.
    bool leave() { return accept(false) == 1; }

    // The system's gettext / settext.
    QString text() const;
    int setText(const QString &text);

    // The store's changes: a row inserted or deleted above the editor moves
    // its row, so what is typed stays with its record.
    void rowInserted(long row);
    void rowDeleted(long row);
    // A value was written into the store: written into the editor's cell,
    // it replaces what was typed there. A drop-down child's rows changed or
    // the definition was modified: an editor with nothing typed shows it.
    void itemChanged(long row, int column);
    void childChanged(int column);
    void definitionModified();

private:
    // A change being reported to onItemChanged.
    struct Pending {
        long row = 0;
        int column = 0;
        Value value;
        QString data;
        bool stored = false;
    };

    void create(int columnNumber);
    void createDropDown(const Column &column);
    void createLine(const Column &column, const Object &object);
    void loadDropDown(const Column &column, const Value &stored);
    // Reads the editor: the value to store and the text the event reports.
    // Nothing when the text is not a value of the column.
    std::optional<std::pair<Value, QString>> read() const;
    std::optional<std::pair<Value, QString>> readLine(const Column &column) const;
    std::optional<std::pair<Value, QString>> readDropDown(const Column &column) const;
    int acceptReported();
    void refuse(bool quiet);

    DataView::Private &d;
    QWidget *m_widget = nullptr;
    QLineEdit *m_line = nullptr;
    QComboBox *m_combo = nullptr;
    EditStyle::Kind m_kind = EditStyle::Kind::Edit;
    bool m_password = false;
    long m_row = 0;
    int m_column = 0;
    bool m_dirty = false;
    bool m_loading = false;
    bool m_accepting = false;
    bool m_syncing = false;
    std::optional<Pending> m_pending;
};

} // namespace vr::control
