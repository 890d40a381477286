// SPDX-License-Identifier: MIT
// The calendar control's creation and its closing; the month grid is drawn in
// uo_calendar_grid.cpp, keys, mouse and spin boxes are handled in
// uo_calendar_input.cpp.
#include "calendar/uo_calendar.h"

#include "calendar/CalendarRules.h"
#include "runtime/dataview/control/DataView.h"
#include "runtime/ui/CommandButton.h"
#include "runtime/ui/ControlDesign.h"
#include "runtime/ui/EditMask.h"
#include "runtime/ui/Fonts.h"
#include "runtime/ui/Units.h"
#include "runtime/ui/Window.h"

#include <QMouseEvent>
#include <QTime>

namespace {

QString timeOfDay()
{
    return QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
}

vr::EditMask *makeSpinBox(QWidget *parent, const vr::ControlDesign &design, const QString &mask, double min, double max)
{
    auto *box = vr::makeControl<vr::EditMask>(parent, design);
    box->setMask(mask);
    box->setSpin(true);
    box->setSpinRange(min, max);
    box->setSpinIncrement(1);
    box->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Pointer moves over the box arrive without a button held.
    box->setMouseTracking(true);
    return box;
}

} // namespace

uo_calendar_clock::uo_calendar_clock(QWidget *parent) : vr::StaticText(QStringLiteral("当前时间：00:00:00"), parent)
{
}

void uo_calendar_clock::mouseReleaseEvent(QMouseEvent *event)
{
    vr::StaticText::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        raiseEvent(QStringLiteral("clicked"));
}

uo_calendar::uo_calendar(QWidget *parent) : QWidget(parent), vr::Control(this)
{
    setObjectName(QStringLiteral("uo_calendar"));
    vr::place(this, 0, 0, 1390, 784);

    createClock();
    createBoxes();
    createOkButton();
    createGrid();
    createTimeLabel();

    m_controls = {st_nowtime, em_time, em_month, em_year, pb_ok, dw_cal, st_time};
    // The boxes and the clock lie over the grid's header strip and its lowest
    // part; the grid stays beneath them (this changes only the stacking, not
    // the control list).
    dw_cal->lower();

    for (vr::EditMask *box : {em_month, em_year}) {
        box->installEventFilter(this);
        connect(box, &QLineEdit::textEdited, this, [this, box] { autoSkip(box); });
    }

    on(QStringLiteral("ue_close"), [this] { ue_close(); });
}

void uo_calendar::createClock()
{
    // Red bold on white; its creation writes the time and starts the holding
    // window's one-second timer, which refreshes it from then on. A click on
    // it puts the time of day into the time box.
    st_nowtime = vr::makeControl<uo_calendar_clock>(
        this, {.name = "st_nowtime", .at = {718, 580, 571, 48}, .font = vr::windowFont(vr::Face::SongTi, 9, 700)});
    vr::setTextColour(st_nowtime, Qt::red);
    QPalette ground = st_nowtime->palette();
    ground.setColor(QPalette::Window, Qt::white);
    st_nowtime->setPalette(ground);
    st_nowtime->setText(QStringLiteral("当前时间：") + timeOfDay());
    st_nowtime->on(QStringLiteral("clicked"), [this] { em_time->setText(timeOfDay()); });
    if (vr::Window *w = parentWindow())
        w->timerStart(1);
}

void uo_calendar::createBoxes()
{
    em_time = vr::makeControl<vr::EditMask>(this, {.name = "em_time",
                                                   .at = {210, 676, 366, 88},
                                                   .font = vr::windowFont(vr::Face::Arial, 11, 700),
                                                   .tab = 50});
    em_time->setMask(QStringLiteral("hh:mm:ss"));
    em_time->setSpin(true);

    const QFont spinFont = vr::windowFont(vr::Face::Arial, 12, 700);
    em_month = makeSpinBox(this, {.name = "em_month", .at = {722, 20, 192, 84}, .font = spinFont, .tab = 30},
                           QStringLiteral("##"), 1, 12);
    em_month->setText(QStringLiteral("12"));
    em_month->setAccessibleName(QStringLiteral("月"));

    em_year = makeSpinBox(this, {.name = "em_year", .at = {375, 20, 265, 84}, .font = spinFont, .tab = 20},
                          QStringLiteral("####"), calendar::kFirstYear, calendar::kLastYear);
    em_year->setAccessibleName(QStringLiteral("年"));
}

void uo_calendar::createOkButton()
{
    pb_ok = vr::makeControl<vr::CommandButton>(this, {.name = "pb_ok",
                                                      .at = {677, 676, 251, 88},
                                                      .text = "确定(&O)",
                                                      .font = vr::windowFont(vr::Face::Arial, 8),
                                                      .tab = 40});
    pb_ok->setDefaultButton(true);
    pb_ok->on(QStringLiteral("clicked"), [this] { postEvent(QStringLiteral("ue_close")); });
}

void uo_calendar::createGrid()
{
    dw_cal = vr::makeControl<vr::DataView>(this, {.name = "dw_cal", .at = {5, 0, 1376, 652}, .tab = 10});
    dw_cal->setDataObject(QStringLiteral("d_calendar"));
    dw_cal->setHScrollBar(false);
    dw_cal->setVScrollBar(false);
    dw_cal->onKey = [this](int key, int keyflags) { return ue_dwnkey(key, keyflags); };
    dw_cal->onClicked = [this](int, int, long, const vr::DwObject &dwo) -> long {
        if (dwo.isNull())
            return 0;
        return dw_cal_clicked(dwo.name, dwo.value(1).displayText(), dwo.x, dwo.y);
    };
    dw_cal->onDoubleClicked = [this](int, int, long, const vr::DwObject &dwo) -> long {
        if (dwo.isNull())
            return 0;
        return dw_cal_doubleclicked(dwo.name, dwo.value(1).displayText());
    };
}

void uo_calendar::createTimeLabel()
{
    st_time = vr::makeControl<vr::StaticText>(this, {.name = "st_time",
                                                     .at = {18, 688, 192, 72},
                                                     .text = "时间：",
                                                     .font = vr::windowFont(vr::Face::SongTi, 10, 700)});
    vr::setTextColour(st_time, Qt::red);
    st_time->setAutoFillBackground(false);
    st_time->labelFor(em_time);
}

uo_calendar::~uo_calendar()
{
    // The child controls go in their creation order. The grid was lowered
    // beneath the boxes, which put it first among the widget's children, so
    // the children's own order is not the creation order any more.
    for (QWidget *w : std::as_const(m_controls))
        delete w;
    m_controls.clear();
}

vr::Window *uo_calendar::parentWindow() const
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *win = qobject_cast<vr::Window *>(w))
            return win;
    return nullptr;
}

QString uo_calendar::resultText() const
{
    if (!id_date_selected)
        return QString();
    const QString date = id_date_selected->toString(QStringLiteral("yyyy-MM-dd"));
    // The time box's visible flag, which only the picker's opening sets.
    if (em_time->isHidden())
        return date;
    return date + QLatin1Char(' ') + em_time->text();
}

void uo_calendar::ue_close()
{
    // Posted closes may queue up (OK and Enter, a double-click): the first
    // one closes the window, any later one finds it closing and does nothing.
    vr::Window *w = parentWindow();
    if (m_closed || !w || !w->isOpen())
        return;
    m_closed = true;
    if (!w->closeWithReturn(resultText()))
        m_closed = false;
}
