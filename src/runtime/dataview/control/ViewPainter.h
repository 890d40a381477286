// SPDX-License-Identifier: MIT
// The painting of a data view, shared by the control's source files only.
#pragma once

#include "runtime/dataview/control/DataView.h"

#include <QFont>
#include <QHash>
#include <QPixmap>
#include <QRect>
#include <optional>
#include <vector>

class QPainter;

namespace vr::control {

// Paints the viewport of a grid or free form from its definition: the
// detail band once per visible row, the summary after the last row, header
// and footer in place, each band's objects in the definition's order.
//
// Redraw off (freeze) keeps the picture shown at that moment: until thaw()
// every paint shows it, whatever the rows, the filter or the definition do
// meanwhile.
class ViewPainter {
public:
    explicit ViewPainter(DataView::Private &view);

    // The definition was loaded or modified: fonts, pictures and compiled
    // expressions are made again when next needed.
    void reset();

    void paint(QPainter &p, const QRect &exposed);

    // The text an object shows in `row` (0 outside the detail band).
    QString shownText(const Object &o, long row) const;

    void freeze();
    void thaw();

private:
    struct ObjectCache {
        std::optional<QFont> font;
    };

    void paintLive(QPainter &p, const QRect &exposed);
    void paintBand(QPainter &p, Band band, long row, int top);
    void paintGridLines(QPainter &p, long row, int top, const QRect &bandRect);
    // The frame round a grid's current row while the view has the focus.
    void paintCurrentRowMarker(QPainter &p);
    void paintObject(QPainter &p, int index, const Object &o, long row, int top, const QRect &bandRect);
    void paintField(QPainter &p, int index, const Object &o, long row, const QRect &rect, const QRect &bandRect);
    void paintBorder(QPainter &p, Border border, const QRect &rect);
    void paintLine(QPainter &p, const Object &o, long row, int top);
    void paintRectangle(QPainter &p, const Object &o, long row, const QRect &rect);
    void paintPicture(QPainter &p, const Object &o, const QRect &rect);
    ObjectCache &cacheOf(int index) const;
    Value evaluateWithoutRows(const Object &o) const;
    QPixmap pictureFor(const QString &file);

    DataView::Private &d;
    mutable std::vector<ObjectCache> m_objects;
    QHash<QString, QPixmap> m_pictures;
    std::optional<QPixmap> m_frozen;
};

} // namespace vr::control
