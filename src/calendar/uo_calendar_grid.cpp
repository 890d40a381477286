// SPDX-License-Identifier: MIT
// The calendar control's month grid: the day numbers of the shown month and
// the selection frame around the selected day.
#include "calendar/uo_calendar.h"

#include "calendar/CalendarRules.h"
#include "runtime/dataview/control/DataView.h"
#include "runtime/ui/EditMask.h"

#include <QAccessible>
#include <QApplication>

using calendar::cellName;
using calendar::cellNumber;
using calendar::dateOf;
using calendar::integerOf;

int uo_calendar::days_in_month(int month, int year) const
{
    return calendar::daysInMonth(month, year);
}

QString uo_calendar::cellText(int cell) const
{
    if (cell < 1 || cell > calendar::kCells)
        return QString();
    return dw_cal->getItemString(1, cell).value_or(QString());
}

void uo_calendar::enter_day_numbers(int ai_start_day_num, int ai_days_in_month)
{
    const int first = qBound(1, ai_start_day_num, calendar::kCells);
    for (int cell = 1; cell <= first; ++cell)
        dw_cal->setItem(1, cell, vr::Value(QString()));
    for (int i = 1; i <= ai_days_in_month; ++i) {
        const int cell = first + i - 1;
        if (cell > calendar::kCells)
            break;
        dw_cal->setItem(1, cell, vr::Value(QString::number(i)));
    }
    for (int cell = first + ai_days_in_month; cell <= calendar::kCells; ++cell)
        dw_cal->setItem(1, cell, vr::Value(QString()));
    is_old_column.clear();
}

void uo_calendar::setBoxTexts()
{
    em_year->setText(QString::number(ii_year));
    em_month->setText(QString::number(ii_month));
}

void uo_calendar::init_cal(const QDate &ad_start_date)
{
    const QDate start = ad_start_date.isValid() ? ad_start_date : QDate::currentDate();
    dw_cal->reset();
    dw_cal->insertRow(0);

    ii_month = static_cast<qint16>(start.month());
    ii_year = static_cast<qint16>(start.year());
    ii_day = static_cast<qint16>(start.day());

    const int n = days_in_month(ii_month, ii_year);
    const int f = calendar::weekdayNumber(QDate(ii_year, ii_month, 1));
    setBoxTexts();
    enter_day_numbers(f, n);
    highlight_column(cellName(f + ii_day - 1));
}

void uo_calendar::draw_month(int year, int month)
{
    // The days table has no entry for such a month: nothing can be shown.
    if (month < 1 || month > 12)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    dw_cal->setRedraw(false);

    ii_month = static_cast<qint16>(month);
    ii_year = static_cast<qint16>(year);

    while (ii_day > 1 && !dateOf(ii_year, ii_month, ii_day))
        --ii_day;

    const int n = days_in_month(ii_month, ii_year);
    const QDate first = dateOf(ii_year, ii_month, 1).value_or(QDate());
    const int f = first.isValid() ? calendar::weekdayNumber(first) : 1;
    const int dayCell = f + ii_day - 1;

    setBoxTexts();
    enter_day_numbers(f, n);
    highlight_column(cellName(dayCell));

    QApplication::restoreOverrideCursor();
    dw_cal->setRedraw(true);
}

int uo_calendar::highlight_column(const QString &as_column)
{
    int k = cellNumber(as_column);
    // Walk back from a blank cell after the month's last day. The date is
    // formed from the shown year and month: the boxes may hold a typed value
    // that is not drawn yet, and the frame must stay on the shown month's day.
    if (k > 28) {
        const QString ym = QString::number(ii_year) + QLatin1Char('-') + QString::number(ii_month) + QLatin1Char('-');
        while (!calendar::isDateText(ym + cellText(k)) && k > 1)
            --k;
    }
    if (k < 1 || k > calendar::kCells)
        return 1;
    selectDay(k);
    return 1;
}

void uo_calendar::selectDay(int cell)
{
    const int x = dw_cal->describe(cellName(cell) + QStringLiteral(".x")).toInt();
    const int y = dw_cal->describe(cellName(cell) + QStringLiteral(".y")).toInt();
    dw_cal->modify(QStringLiteral("p_sel.x=%1 p_sel.y=%2").arg(x - 5).arg(y - 5));
    ii_day = static_cast<qint16>(integerOf(cellText(cell)));
    id_date_selected = dateOf(ii_year, ii_month, ii_day);
    is_old_column = cellName(cell);
    describeSelection();
}

void uo_calendar::describeSelection()
{
    // Assistive tools read the selected day from the grid's description; the
    // frame around the cell is only a picture.
    const QString text = id_date_selected ? id_date_selected->toString(QStringLiteral("yyyy-MM-dd")) : QString();
    if (text == dw_cal->accessibleDescription())
        return;
    dw_cal->setAccessibleDescription(text);
    // Tools that watch the grid learn of the change.
    QAccessibleEvent event(dw_cal, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
}
