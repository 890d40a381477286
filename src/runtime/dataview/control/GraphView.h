// SPDX-License-Identifier: MIT
#pragma once

#include "runtime/dataview/definition/Definition.h"
#include "runtime/value/Value.h"

#include <QChartView>
#include <QList>
#include <QRect>
#include <QString>

namespace vr {
class DataStore;
}

namespace vr::control {

// The graph presentation of a data view: a column chart drawn with Qt Charts
// from the definition's graph settings, one column per shown row (category
// from the category expression, value from the values expression), with the
// stored title and axis labels. No rows: title and axes without columns.
class GraphView : public QChartView {
    Q_OBJECT
public:
    explicit GraphView(QWidget *parent = nullptr);

    // Draws the rows of `store` anew. `settings` null: an empty chart.
    void rebuild(const DataStore &store, const GraphSettings *settings);

    struct Point {
        QString category;
        Value value;
        QString valueText;
    };
    // What the chart shows, in row order (for accessibility and tests).
    const QList<Point> &points() const { return m_points; }
    // Where the chart shows them, in this widget's coordinates: the slot of
    // the column of point `index` along the category axis (the plot's whole
    // height), and the band of an axis beside the plot (Qt::Horizontal: the
    // category axis under it, Qt::Vertical: the values axis at its left).
    QRect columnRect(int index) const;
    QRect axisRect(Qt::Orientation axis) const;
    QString title() const { return m_title; }
    QString categoryAxisLabel() const { return m_categoryLabel; }
    QString valuesAxisLabel() const { return m_valuesLabel; }

private:
    QList<Point> m_points;
    QString m_title;
    QString m_categoryLabel;
    QString m_valuesLabel;
};

} // namespace vr::control
