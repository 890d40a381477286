// SPDX-License-Identifier: MIT
#include "runtime/dataview/control/GraphView.h"

#include "runtime/dataview/control/DataViewPrivate.h"
#include "runtime/dataview/store/DataStore.h"
#include "runtime/ui/Fonts.h"
#include "runtime/value/Format.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QSet>
#include <QValueAxis>
#include <algorithm>

namespace vr::control {

namespace {

// Turns the rows of a data store into a bar chart and answers where its parts lie in the widget.
// The constructor sets what is the same for every chart; each rebuild then drops the old series,
// axes and points and makes them anew from the settings. The points kept by the last rebuild also
// tell columnRect how many slots the plot has, so positions are asked for after a rebuild.
QFont partFont(const GraphSettings &s, const char *part, int points, int weight)
{
    const auto it = s.fonts.find(QString::fromLatin1(part));
    if (it != s.fonts.end())
        return toQFont(it->second);
    return makeFont(QStringLiteral("Arial"), points, weight);
}

} // namespace

GraphView::GraphView(QWidget *parent) : QChartView(parent)
{
    setRenderHint(QPainter::Antialiasing, false);
    chart()->legend()->hide();
    chart()->setAnimationOptions(QChart::NoAnimation);
    chart()->setBackgroundBrush(Qt::white);
}

void GraphView::rebuild(const DataStore &store, const GraphSettings *settings)
{
    QChart *c = chart();
    c->removeAllSeries();
    const auto axes = c->axes();
    // removeAxis gives the axis back to the caller, so it is deleted here. The loop runs over a
    // copy of the list, as each removal changes the chart's own.
    for (QAbstractAxis *a : axes) {
        c->removeAxis(a);
        delete a;
    }
    m_points.clear();
    m_title = settings ? settings->title : QString();
    m_categoryLabel = settings ? settings->categoryAxisLabel : QString();
    m_valuesLabel = settings ? settings->valuesAxisLabel : QString();
    c->setTitle(m_title);
    // Without settings the chart stays empty: series, axes, points and texts of the last rebuild
    // are already gone.
    if (!settings)
        return;
    c->setTitleFont(partFont(*settings, "title", 12, 700));

    const Format valuesFormat(settings->valuesFormat);
    const long rows = store.rowCount();
    auto *set = new QBarSet(settings->values);
    QStringList categories;
    QSet<QString> seen;
    // Both bounds start at 0, so the range holds the zero line: values 5 and 8 give 0 to 8, values
    // -3 and -1 give -3 to 0.
    double low = 0;
    double high = 0;
    for (long r = 1; r <= rows; ++r) {
        Point pt;
        pt.category = Format::generalText(store.evaluate(settings->category, r));
        pt.value = store.evaluate(settings->values, r);
        pt.valueText = valuesFormat.apply(pt.value);
        // The chart draws, so a double is fine here; the exact value stays in points().
        const auto dec = pt.value.toDecimal();
        // A value with no decimal reading is drawn as 0 and not skipped, so bars, labels and
        // points stay equal in number.
        const double v = dec ? dec->toDouble() : 0.0;
        low = std::min(low, v);
        high = std::max(high, v);
        set->append(v);
        // A category axis wants distinct labels; a repeated one gets a mark.
        QString label = pt.category;
        // Three rows "A" become "A", "A (2)" and "A (3)"; the loop also steps over a marked label
        // that a row already has. The point keeps the unmarked category.
        for (int n = 2; seen.contains(label); ++n)
            label = QStringLiteral("%1 (%2)").arg(pt.category).arg(n);
        seen.insert(label);
        categories.append(label);
        m_points.append(pt);
    }
    if (settings->colors.size() > 1) {
        // The second colour is the one for the bars; a transparent one leaves the chart's own
        // colour.
        const QColor bar = toQColor(settings->colors[1]);
        if (bar.isValid())
            set->setColor(bar);
    }
    auto *series = new QBarSeries;
    series->append(set);
    c->addSeries(series);

    auto *xAxis = new QBarCategoryAxis;
    // An axis without categories is not laid out: its line is missing and
    // its title stands in the corner. With no rows it has one blank one.
    if (categories.isEmpty())
        categories.append(QStringLiteral(""));
    xAxis->append(categories);
    xAxis->setTitleText(m_categoryLabel);
    xAxis->setTitleFont(partFont(*settings, "categoryaxislabel", 9, 400));
    xAxis->setLabelsFont(partFont(*settings, "category", 9, 400));
    c->addAxis(xAxis, Qt::AlignBottom);
    // An axis can be attached only when both it and the series are in the chart, hence addSeries
    // and addAxis first.
    series->attachAxis(xAxis);

    auto *yAxis = new QValueAxis;
    yAxis->setTitleText(m_valuesLabel);
    yAxis->setTitleFont(partFont(*settings, "valuesaxislabel", 9, 400));
    yAxis->setLabelsFont(partFont(*settings, "value", 9, 400));
    // As low is at most 0 and high at least 0, this happens only when both are 0; the axis then
    // runs from 0 to 1.
    if (high <= low)
        high = low + 1;
    yAxis->setRange(low, high);
    yAxis->applyNiceNumbers();
    // The general format: no places of its own (0, 0.5, 1.25, 1000), as the
    // values themselves read; other formats keep the axis's two places.
    if (valuesFormat.isGeneral())
        yAxis->setLabelFormat(QStringLiteral("%.10g"));
    c->addAxis(yAxis, Qt::AlignLeft);
    series->attachAxis(yAxis);
}

QRect GraphView::columnRect(int index) const
{
    const QRectF plot = chart()->mapToScene(chart()->plotArea()).boundingRect();
    if (index < 0 || index >= m_points.size() || plot.isEmpty())
        return QRect();
    // The category axis gives each column an equal slot.
    const qreal width = plot.width() / m_points.size();
    // A plot 300 wide with 3 points has slots of 100, so index 1 covers 100 to 200 from the plot's
    // left.
    const QRectF slot(plot.left() + index * width, plot.top(), width, plot.height());
    return mapFromScene(slot).boundingRect();
}

QRect GraphView::axisRect(Qt::Orientation axis) const
{
    const QRectF plot = chart()->mapToScene(chart()->plotArea()).boundingRect();
    if (plot.isEmpty())
        return QRect();
    const QRect view = mapFromScene(plot).boundingRect();
    // bottom() is the last row of pixels inside the plot: with a height of 200 and a bottom of 169
    // the band starts at 170 and is 30 high.
    if (axis == Qt::Horizontal)
        return QRect(view.left(), view.bottom() + 1, view.width(), std::max(0, height() - view.bottom() - 1));
    return QRect(0, view.top(), std::max(0, view.left()), view.height());
}

} // namespace vr::control
