// SPDX-License-Identifier: MIT
#pragma once

#include "runtime/dataview/definition/Definition.h"
#include "runtime/dataview/store/DataStore.h"
#include "runtime/ui/Control.h"
#include "runtime/value/Value.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace vr {

class DataView;
class Transaction;
namespace control {
class CellEditor;
class ViewPainter;
} // namespace control

// The object of a data view that an event names (the system's `dwo`).
//
// `name` is empty when there is no object (a click beside every object);
// isNull() tells. `type` is what describe answers for <name>.type: "column",
// "compute", "text", "line", "rectangle", "bitmap", "graph". `coltype` is the
// column's type text ("char(50)", "decimal(2)", "date", "long") for a column,
// empty otherwise. x, y, width and height are the object's place in layout
// units as the view holds it now (after any modify).
struct DwObject {
    QString name;
    QString type;
    QString coltype;
    Band band = Band::Detail;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool isNull() const { return name.isEmpty(); }
    // The object's value in `row` of the shown rows: the stored value of a
    // column, the evaluated value of a computed field, the text of a text
    // object; null for other objects, for no object and for a row that does
    // not exist. (The system's dwo.primary[row].)
    Value value(long row) const;

private:
    friend class DataView;
    QPointer<const DataView> m_owner;
};

// The data view control: a widget that shows the rows of a data store as its
// definition draws them (grid, free form or graph) and lets the user move
// between rows and columns and edit the current cell.
//
// Drawing: bands and objects are painted from the definition at their
// layout-unit positions (32 units across = 7 px, 4 units down = 1 px); only
// the rows that are visible are painted. Header and footer stay in place, the
// detail band repeats once per shown row, the summary follows the last row.
// Objects are painted in the definition's order, later ones over earlier
// ones; the object under a point is therefore the *last* one in that order
// whose rectangle holds the point (the topmost). Objects that lie below their
// band's height are never shown.
//
// The current row of a grid is framed by a dotted line while the view (or
// its editor) has the focus, also where no column can be typed in; the
// row's own colour stays as the definition gives it.
//
// Editing: one editor widget for the current cell, never a widget per cell.
// Only columns with a tab order are edited, and only while the control is
// enabled (a disabled control shows its rows but takes no input) and the view
// is not read-only. Edit styles: plain edit (with its limit; password style
// masks what is typed and shows "*********" for any stored value whatever its
// length, the empty text included, so a view never tells whether a password
// is empty; null shows nothing: the rule of DataStore::displayText; its
// editor starts empty with that mask in its place and never holds the
// stored value, so what is typed is the new password),
// drop-down list (code table), drop-down data view (the child's display
// column shown, its data column stored), edit mask.
//
// The value being typed stays in the editor until it is accepted: by
// acceptText(), by moving to another cell or row (Tab, arrows, a click), by
// Enter, by a pick from a drop-down list, or when the focus leaves the control
// for another control of its window (there only when the value is valid; an
// invalid one waits for acceptText). Another window taking the focus (a
// message box, a response window) leaves it pending. A click on the editor
// raises onClicked for its cell and accepts nothing: the handler reads the
// stored value with getItem and the typing with getText. A value written by
// code into the cell being edited (setItem, also from inside onClicked, as a
// date picker does) replaces what was typed there.
// Accepting raises onItemChanged; a value the column cannot hold is refused
// with a message box and stays in the editor. A text set through the
// accessibility interface counts as typed.
//
// Keys: Tab and Shift+Tab move through the columns in tab order (on to the
// next or previous row, and past the last field out of the control); Up, Down,
// PageUp and PageDown change the row (in a drop-down they step its entries);
// Enter ends the typing and is not passed on to the window's default button.
//
// Events (run at once on the GUI thread; unset handlers do nothing). The
// long results follow the platform's codes where it has them:
//   onClicked(xpos, ypos, row, dwo)    a press of the left button on the view
//                                      (also the first press of a double-click);
//                                      xpos/ypos in layout units of the view,
//                                      row 0 and a null dwo off every row/object.
//                                      1: the click does not move the current cell.
//   onDoubleClicked(xpos, ypos, row, dwo)
//   onItemChanged(row, dwo, data)      the user changed a value; `data` is the
//                                      new value as text (for a drop-down, the
//                                      stored data value). acceptText() inside it
//                                      stores the new value at once (no
//                                      recursion). 0 accept, 1 refuse and stay in
//                                      the editor, 2 refuse and let the focus move.
//   onRowFocusChanged(currentrow)      the current row changed (0: none), by the
//                                      user or by code (setRow, retrieve, filter,
//                                      insert, delete).
//   onKey(key, keyflags)               every key press (auto-repeat included)
//                                      while the view or its editor has the
//                                      focus: key is the Qt::Key, keyflags 1 for
//                                      Shift and 2 for Ctrl held. Use isKeyDown()
//                                      to test other keys held. 1: skip the
//                                      view's own handling of the key.
// The Qt signals below follow each handler, for code that prefers connect().
//
// Errors of the store (failed reads and writes) are reported by the store's
// one error handler; the first DataView created installs a handler that
// shows them with vr::messageBox (title and text of the report), unless a
// handler was installed before (a test's, say).
class DataView : public QAbstractScrollArea, public Control {
    Q_OBJECT
public:
    explicit DataView(QWidget *parent = nullptr);
    ~DataView() override;

    // Definition and store.

    // Loads the definition stored under `name` into the control's own store
    // (which starts empty: no rows but stored ones, no filter). 1, or -1 when
    // there is no such definition (the control then shows nothing).
    int setDataObject(const QString &name);
    QString dataObject() const;
    // The store the control shows; always there (owned by the control).
    DataStore *store() const { return m_store; }
    // The definition in force (with every modify applied), or null.
    const Definition *definition() const;

    // The store's verbs (see DataStore for each).

    void setTransObject(Transaction *transaction);
    // A value being typed is dropped: the rows it belonged to are replaced.
    long retrieve(const QList<Value> &arguments = {});
    template <class A, class... R>
    long retrieve(const A &first, const R &...rest)
    {
        return retrieve(QList<Value>{Value(first), Value(rest)...});
    }
    long rowCount() const;
    long insertRow(long before);
    int deleteRow(long row);
    void reset();
    int update(bool resetFlags = true);
    int resetUpdate();
    int setItem(long row, const ColumnRef &column, const Value &value);
    Value getItem(long row, const ColumnRef &column, Buffer buffer = Buffer::Primary) const;
    std::optional<QString> getItemString(long row, const ColumnRef &column, Buffer buffer = Buffer::Primary) const;
    std::optional<Decimal> getItemNumber(long row, const ColumnRef &column, Buffer buffer = Buffer::Primary) const;
    std::optional<Decimal> getItemDecimal(long row, const ColumnRef &column, Buffer buffer = Buffer::Primary) const;
    std::optional<QDate> getItemDate(long row, const ColumnRef &column, Buffer buffer = Buffer::Primary) const;
    std::optional<QDateTime> getItemDateTime(long row, const ColumnRef &column, Buffer buffer = Buffer::Primary) const;
    std::optional<QTime> getItemTime(long row, const ColumnRef &column, Buffer buffer = Buffer::Primary) const;
    long find(const QString &condition, long start, long end) const;
    int setFilter(const QString &text);
    int filter();
    QString filterText() const;
    QString describe(const QString &attributes) const;
    QString modify(const QString &assignments);
    DataStore *getChild(const ColumnRef &column) const;

    // Current row and column.

    // The current row, 0 when none.
    long getRow() const;
    // Makes `row` current (accepting the pending edit first; a refused value
    // keeps the row: -1). 1, or -1.
    int setRow(long row);
    // As setRow, and brings the row into view.
    int scrollToRow(long row);
    // Makes a column current (by name or number): 1, or -1 when there is no
    // such column. Columns outside the tab order are refused too (-1).
    int setColumn(const ColumnRef &column);
    // Number (1-based) and name of the current column; 0 / empty when none.
    int getColumn() const;
    QString getColumnName() const;

    // Accepts the value being typed into the current cell: 1 when it was
    // stored or nothing was pending, -1 when it was refused (message shown,
    // the text stays in the editor). Inside onItemChanged it stores the new
    // value of the change being reported.
    int acceptText();
    // The text in the editor (the system's gettext), empty when none; in a
    // password field only what has been typed there.
    QString getText() const;
    // Replaces the editor's text as if typed (the system's settext): a
    // pending change. -1 when there is no editor.
    int setText(const QString &text);
    // The current editor widget (a QLineEdit or a QComboBox), or null.
    QWidget *editor() const;

    // Drawing.

    // Off: the view keeps showing what it showed at that moment, whatever
    // the rows, values, filter or modify do meanwhile (an expose paints the
    // same picture); on: one repaint showing them all. 1.
    int setRedraw(bool on);
    bool isRedraw() const { return m_redraw; }
    // The scroll bars the window asks for (both off by default).
    void setHScrollBar(bool on);
    void setVScrollBar(bool on);
    // The first shown row at the top of the detail area (grid and free form).
    long firstVisibleRow() const;
    // Number of rows (whole or partly) visible in the detail area.
    long visibleRowCount() const;

    // What a cell shows, as painted: formats, code tables, drop-down
    // display values, password masking. Empty for no such row or object.
    QString shownText(long row, const QString &objectName) const;

    // Hit testing and objects.

    // The topmost object at a point of the viewport (pixels), and the row it
    // belongs to (0 for header, summary and footer, or off every row).
    DwObject objectAt(const QPoint &viewportPos, long *row = nullptr) const;
    // The object of that name (a null DwObject when there is none).
    DwObject object(const QString &name) const;
    // The rectangle (viewport pixels) of an object in a row (row ignored for
    // objects outside the detail band); empty when not on the screen.
    QRect objectRect(const QString &name, long row) const;

    // Events.

    std::function<long(int xpos, int ypos, long row, const DwObject &dwo)> onClicked;
    std::function<long(int xpos, int ypos, long row, const DwObject &dwo)> onDoubleClicked;
    std::function<long(long row, const DwObject &dwo, const QString &data)> onItemChanged;
    std::function<long(long currentrow)> onRowFocusChanged;
    std::function<long(int key, int keyflags)> onKey;

    // Raise an event from code, as the system's triggerevent does: the
    // handler runs at once with these arguments; its result, 0 when unset.
    long triggerItemChanged(long row, const QString &column, const QString &data);
    // By name, without arguments: "clicked" and "doubleclicked" (no row, no
    // object), "rowfocuschanged" (the current row); any other name runs the
    // handler set with on(), as for every control.
    int triggerEvent(const QString &event);
    long triggerClicked(int xpos, int ypos, long row, const QString &objectName);
    long triggerDoubleClicked(int xpos, int ypos, long row, const QString &objectName);
    long triggerRowFocusChanged(long currentrow);

    // Whether a key (Qt::Key) is held down now, as far as the control has
    // seen its presses and releases while it had the focus. Shift, Ctrl and
    // Alt also answer from the modifiers of the latest key event.
    bool isKeyDown(int key) const;

signals:
    void clicked(int xpos, int ypos, long row, const QString &objectName);
    void doubleClicked(int xpos, int ypos, long row, const QString &objectName);
    void itemChangedByUser(long row, const QString &column, const QString &data);
    void rowFocusChanged(long currentrow);
    void keyPressed(int key, int keyflags);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    friend struct DwObject;
    friend class DataViewAccessible;
    friend class control::CellEditor;
    friend class control::ViewPainter;
    struct Private;
    std::unique_ptr<Private> d;
    DataStore *m_store = nullptr;
    bool m_redraw = true;
};

} // namespace vr
