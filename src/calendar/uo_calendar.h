// SPDX-License-Identifier: MIT
#pragma once

#include "runtime/ui/Control.h"
#include "runtime/ui/StaticText.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QWidget>
#include <optional>

namespace vr {
class CommandButton;
class DataView;
class EditMask;
class Window;
} // namespace vr

// The clock label of the calendar: "当前时间：" and the time. A click on it
// raises its `clicked` event.
class uo_calendar_clock : public vr::StaticText {
    Q_OBJECT
public:
    explicit uo_calendar_clock(QWidget *parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

// The calendar control: the month grid `dw_cal` (definition d_calendar) with
// the year and month spin boxes over its header strip, the time box with its
// label, the running clock and the OK button. 1390 x 784 layout units.
//
// The shown month and the selection are the state below; the boxes and the
// grid are views of it that `draw_month` and `init_cal` bring into line.
// Every month the control shows lies within January 1900 to December 2999:
// keys, spin boxes and seeds that would leave that span are ignored.
//
// `ue_close` (posted by the OK button, by Enter in the grid and by a
// double-click on a day) closes the window that holds the control, handing
// back the selected date as "yyyy-mm-dd", followed by a blank and the time
// box's text while the time box is visible, or "" when no date is selected.
// It runs at most once: a second posted close does nothing.
//
// Assistive tools find the selected date as the grid's accessible
// description ("yyyy-mm-dd"), kept up with every selection; the year, month
// and time boxes are spin edits whose buttons are reachable as theirs.
class uo_calendar : public QWidget, public vr::Control {
    Q_OBJECT
public:
    explicit uo_calendar(QWidget *parent = nullptr);
    ~uo_calendar() override;

    // Child controls, in creation order.
    uo_calendar_clock *st_nowtime = nullptr;
    vr::EditMask *em_time = nullptr;
    vr::EditMask *em_month = nullptr;
    vr::EditMask *em_year = nullptr;
    vr::CommandButton *pb_ok = nullptr;
    vr::DataView *dw_cal = nullptr;
    vr::StaticText *st_time = nullptr;

    // The grid state.
    qint16 ii_day = 0;
    qint16 ii_month = 0;
    qint16 ii_year = 0;
    QString is_old_column;
    std::optional<QDate> id_date_selected;

    // Days of `month` in `year`; 0 for a month outside 1 to 12.
    int days_in_month(int month, int year) const;
    // Writes the day numbers 1..ai_days_in_month into the cells from cell
    // ai_start_day_num on; every other cell gets "". Clears is_old_column.
    void enter_day_numbers(int ai_start_day_num, int ai_days_in_month);
    // Shows the month of `ad_start_date` and selects that day. The view then
    // holds exactly one row. An invalid date shows today.
    void init_cal(const QDate &ad_start_date);
    // Shows `month` of `year` with the selected day kept, lowered to the
    // month's last day where the month is shorter. A month outside 1 to 12 has
    // no days to show: the call changes nothing.
    void draw_month(int year, int month);
    // Moves the selection frame to the cell named `as_column` ("cell" and its
    // number) and records the selected day and date; a blank cell above 28 is
    // walked back to the month's last day. Always 1.
    int highlight_column(const QString &as_column);

    // The grid's key handler: the key rules tested against the keys held down.
    // 1 when a rule matched (the view then skips its own handling of the key).
    long ue_dwnkey(int key, int keyflags);
    // Handlers of dw_cal for the object under the pointer.
    long dw_cal_clicked(const QString &objectName, const QString &value, int objectX, int objectY);
    long dw_cal_doubleclicked(const QString &objectName, const QString &value);
    // The spin boxes' handler for other messages of the box: redraws the grid
    // when `lparam` is that of a pointer move over the box's client area
    // (33554433) and the box's text differs from the shown month (year).
    long em_month_other(quint32 wparam, qint32 lparam);
    long em_year_other(quint32 wparam, qint32 lparam);
    // The user event: closes the holding window with the result text.
    void ue_close();

    // The control list: the child controls in creation order.
    const QList<QWidget *> &control() const { return m_controls; }

    // The text ue_close hands back for the current state.
    QString resultText() const;
    // The window that holds the control, or nullptr.
    vr::Window *parentWindow() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The creation of the child controls, in their order.
    void createClock();
    void createBoxes();
    void createOkButton();
    void createGrid();
    void createTimeLabel();

    QString cellText(int cell) const;
    void setBoxTexts();
    void selectDay(int cell);
    // The grid's accessible description: the selected date "yyyy-mm-dd", or
    // "" with none selected. Every path that selects a day ends with it.
    void describeSelection();
    void autoSkip(vr::EditMask *box);

    QList<QWidget *> m_controls;
    bool m_closed = false;
    bool m_typing = false;
};
