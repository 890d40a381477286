// SPDX-License-Identifier: MIT
// Inside of the data view control, shared by its source files only.
#pragma once

#include "runtime/dataview/control/CellEditor.h"
#include "runtime/dataview/control/DataView.h"
#include "runtime/dataview/control/ViewPainter.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <vector>

class QTimer;

namespace vr::control {

class GraphView;

// Win32 colour value or system colour code -> QColor; an invalid QColor for
// the transparent code.
QColor toQColor(qint64 value);

// A font of the definition as a QFont (face substitutions of the UI runtime).
QFont toQFont(const Font &font);

Qt::Alignment toQtAlignment(Alignment a);

} // namespace vr::control

namespace vr {

class DataViewAccessible;

struct DataView::Private {
    explicit Private(DataView *owner) : q(owner) {}

    DataView *q;
    control::CellEditor editor{*this};
    control::ViewPainter painter{*this};

    // What the definition gives, rebuilt on load and on modify.
    std::vector<int> tabColumns;   // column numbers (1-based) in tab order
    int contentWidth = 0;          // pixels
    void rebuildCaches();
    // Drop-down children: their changes show in the cells and the open list.
    QList<QMetaObject::Connection> childConnections;
    void connectChildren();
    void onChildChanged(int column);
    bool hasFocusWithin() const;
    // A repaint, held back while redraw is off.
    void requestRepaint();

    const Definition *def() const { return q->m_store->definition(); }

    // Geometry, in viewport pixels (DataViewGeometry.cpp).
    int headerHeight() const;
    int detailHeight() const;
    int summaryHeight() const;
    int footerHeight() const;
    int detailAreaTop() const { return headerHeight(); }
    int detailAreaBottom() const; // exclusive
    int vOffset() const;
    int hOffset() const;
    // Top of row `row`'s detail band in viewport pixels.
    int rowTop(long row) const;
    // Top of the summary band in viewport pixels.
    int summaryTop() const;
    int bandTop(Band band, long row) const;
    int bandHeight(Band band) const;
    // Object rectangle in viewport pixels for a band placed at `bandTop`.
    QRect objectRectAt(const Object &o, int bandTop) const;
    void updateScrollBars();
    void ensureVisible(long row);

    // Which band and row lie under a viewport point; false when none.
    bool bandAt(const QPoint &p, Band &band, long &row) const;
    // Index of the topmost object of `band` in `row` holding `p`, or -1.
    int objectIndexAt(const QPoint &p, Band band, long row) const;
    bool isObjectVisible(const Object &o, long row) const;
    QColor colorOf(const Expressible &e, long row, const QColor &fallback) const;
    DwObject makeDwObject(int objectIndex) const;


    // The current column and the columns (DataViewInput.cpp).
    int currentColumn = 0;                  // 1-based column number, 0 none
    const Column *columnByNumber(int number) const;
    const Object *columnObjectFor(int number) const;
    int objectIndexForColumn(int number) const;
    bool isEditable(int columnNumber) const;

    // Keys and clicks (DataViewInput.cpp).
    int nextTabColumn(int from, bool forward) const;
    bool moveTab(bool forward);
    bool focusOutOfView(bool forward);
    bool moveRow(long row);
    bool handleNavigationKey(QKeyEvent *event);
    bool pressAt(const QPoint &viewportPos, bool doubleClick);
    // The editor's own events (DataViewEvents.cpp).
    void clickOnEditor(const QPoint &globalPos, bool doubleClick);
    void editorFocusOut(const QFocusEvent &event);
    void noteKey(QKeyEvent *event, bool press);
    bool dispatchKey(QKeyEvent *event);  // onKey; true when handled
    QSet<int> keysDown;
    Qt::KeyboardModifiers lastModifiers;
    int lastKey = 0;
    bool lastWasRelease = false;

    // The store's signals.
    void connectStore();
    void onRowsReset();
    void onRowsChanged();
    void onItemChanged(long row, int column);
    void onDefinitionModified();

    // Graph and timer.
    control::GraphView *graph = nullptr;
    QTimer *timer = nullptr;
    void syncPresentation();
    void refreshGraph();

    DataViewAccessible *accessible = nullptr; // set by the interface while it lives

    bool redrawPending = false;
};

} // namespace vr
