// SPDX-License-Identifier: MIT
// Inside of the data view control, shared by its source files only.
#pragma once

#include "runtime/dataview/control/DataView.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QPixmap>
#include <QRect>
#include <optional>
#include <vector>

class QPainter;
class QTimer;
class QLineEdit;
class QComboBox;

namespace vr::control {

class GraphView;

// Win32 colour value or system colour code -> QColor; an invalid QColor for
// the transparent code.
QColor toQColor(qint64 value);

// A font of the definition as a QFont (face substitutions of the UI runtime).
QFont toQFont(const Font &font);

} // namespace vr::control

namespace vr {

class DataViewAccessible;

struct DataView::Private {
    explicit Private(DataView *owner) : q(owner) {}

    DataView *q;

    // --- Definition-derived caches (rebuilt on load and on modify) -----------
    struct ObjectCache {
        QFont font;
        bool fontReady = false;
    };
    std::vector<ObjectCache> objectCache;
    QHash<QString, QPixmap> pictures;
    std::vector<int> tabColumns;   // column numbers (1-based) in tab order
    int contentWidth = 0;          // pixels
    void rebuildCaches();
    // Drop-down children: their changes show in the cells and the open list.
    QList<QMetaObject::Connection> childConnections;
    void connectChildren();
    void onChildChanged(int column);

    const Definition *def() const { return q->m_store->definition(); }

    // --- Geometry (viewport pixels) -----------------------------------------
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

    // --- Painting --------------------------------------------------------------
    void paint(QPainter &p, const QRect &exposed);
    void paintBand(QPainter &p, Band band, long row, int top);
    // The frame round a grid's current row while the view has the focus.
    void paintCurrentRowMarker(QPainter &p);
    bool hasFocusWithin() const;
    void paintObject(QPainter &p, int index, const Object &o, long row, int top, const QRect &bandRect);
    QString shownText(const Object &o, long row) const;
    Value evaluateWithoutRows(const Object &o) const;
    QPixmap pictureFor(const QString &file);
    void requestRepaint();

    // --- Current cell and editor -------------------------------------------
    int currentColumn = 0;                  // 1-based column number, 0 none
    QWidget *editor = nullptr;
    QLineEdit *line = nullptr;
    QComboBox *combo = nullptr;
    EditStyle::Kind editorKind = EditStyle::Kind::Edit;
    bool editorPassword = false;
    long editorRow = 0;
    int editorColumn = 0;
    bool editorDirty = false;
    bool loadingEditor = false;
    bool accepting = false;
    bool syncing = false;

    struct Pending {
        long row = 0;
        int column = 0;
        Value value;
        QString data;
        bool stored = false;
    };
    std::optional<Pending> pending;         // the change onItemChanged reports

    const Column *columnByNumber(int number) const;
    const Object *columnObjectFor(int number) const;
    int objectIndexForColumn(int number) const;
    bool isEditable(int columnNumber) const;
    void syncEditor();
    void destroyEditor();
    void createEditor(int columnNumber);
    void loadEditor();
    void placeEditor();
    // Reads the editor: the value to store and the text the event reports.
    // Nothing when the text is not a value of the column.
    std::optional<std::pair<Value, QString>> readEditor() const;
    int accept(bool quiet);
    bool leaveCell(); // accepts; false when the value was refused
    void focusEditor();
    int nextTabColumn(int from, bool forward) const;
    bool moveTab(bool forward);
    bool focusOutOfView(bool forward);
    bool moveRow(long row);
    bool handleNavigationKey(QKeyEvent *event);

    // --- Events ----------------------------------------------------------------
    long lastReportedRow = 0;
    int rowFocusReports = 0;
    void checkRowFocus(bool force = false);
    bool pressAt(const QPoint &viewportPos, bool doubleClick);
    void noteKey(QKeyEvent *event, bool press);
    bool dispatchKey(QKeyEvent *event);  // onKey; true when handled
    QSet<int> keysDown;
    Qt::KeyboardModifiers lastModifiers;
    int lastKey = 0;
    bool lastWasRelease = false;

    // --- Store signals ---------------------------------------------------------
    void connectStore();
    void onRowsReset();
    void onRowsChanged();
    void onItemChanged(long row, int column);
    void onDefinitionModified();

    // --- Graph and timer --------------------------------------------------------
    control::GraphView *graph = nullptr;
    QTimer *timer = nullptr;
    void syncPresentation();
    void refreshGraph();

    DataViewAccessible *accessible = nullptr; // set by the interface while it lives

    bool hBar = false;
    bool vBar = false;
    bool redrawPending = false;
};

} // namespace vr
