// SPDX-License-Identifier: MIT
// The calendar control's creation and its closing; the month grid is drawn in
// uo_calendar_grid.cpp, keys, mouse and spin boxes are handled in
// uo_calendar_input.cpp.
#include "calendar/uo_calendar.h"

#include "calendar/CalendarRules.h"
#include "runtime/dataview/control/DataView.h"
#include "runtime/ui/CommandButton.h"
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

vr::EditMask *makeSpinBox(QWidget *parent, const char *name, const QString &mask, double min, double max)
{
    auto *box = new vr::EditMask(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setMask(mask);
    box->setSpin(true);
    box->setSpinRange(min, max);
    box->setSpinIncrement(1);
    box->setFont(vr::makeFont(QStringLiteral("Arial"), 12, 700));
    box->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Pointer moves over the box arrive without a button held.
    box->setMouseTracking(true);
    return box;
}

void setTextColour(QWidget *w, const QColor &text, const QColor &background = QColor())
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, text);
    if (background.isValid())
        p.setColor(QPalette::Window, background);
    w->setPalette(p);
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
    st_nowtime = new uo_calendar_clock(this);
    st_nowtime->setObjectName(QStringLiteral("st_nowtime"));
    vr::place(st_nowtime, 718, 580, 571, 48);
    st_nowtime->setFont(vr::makeFont(QStringLiteral("宋体"), 9, 700, vr::Charset::GB2312));
    setTextColour(st_nowtime, Qt::red, Qt::white);
    st_nowtime->setText(QStringLiteral("当前时间：") + timeOfDay());
    st_nowtime->on(QStringLiteral("clicked"), [this] { em_time->setText(timeOfDay()); });
    if (vr::Window *w = parentWindow())
        w->timerStart(1);
}

void uo_calendar::createBoxes()
{
    em_time = new vr::EditMask(this);
    em_time->setObjectName(QStringLiteral("em_time"));
    em_time->setMask(QStringLiteral("hh:mm:ss"));
    em_time->setSpin(true);
    vr::place(em_time, 210, 676, 366, 88);
    em_time->setTabIndex(50);
    em_time->setFont(vr::makeFont(QStringLiteral("Arial"), 11, 700));

    em_month = makeSpinBox(this, "em_month", QStringLiteral("##"), 1, 12);
    vr::place(em_month, 722, 20, 192, 84);
    em_month->setTabIndex(30);
    em_month->setText(QStringLiteral("12"));
    em_month->setAccessibleName(QStringLiteral("月"));

    em_year = makeSpinBox(this, "em_year", QStringLiteral("####"), calendar::kFirstYear, calendar::kLastYear);
    vr::place(em_year, 375, 20, 265, 84);
    em_year->setTabIndex(20);
    em_year->setAccessibleName(QStringLiteral("年"));
}

void uo_calendar::createOkButton()
{
    pb_ok = new vr::CommandButton(QStringLiteral("确定(&O)"), this);
    pb_ok->setObjectName(QStringLiteral("pb_ok"));
    vr::place(pb_ok, 677, 676, 251, 88);
    pb_ok->setTabIndex(40);
    pb_ok->setFont(vr::makeFont(QStringLiteral("Arial"), 8));
    pb_ok->setDefaultButton(true);
    pb_ok->on(QStringLiteral("clicked"), [this] { postEvent(QStringLiteral("ue_close")); });
}

void uo_calendar::createGrid()
{
    dw_cal = new vr::DataView(this);
    dw_cal->setObjectName(QStringLiteral("dw_cal"));
    dw_cal->setDataObject(QStringLiteral("d_calendar"));
    dw_cal->setHScrollBar(false);
    dw_cal->setVScrollBar(false);
    vr::place(dw_cal, 5, 0, 1376, 652);
    dw_cal->setTabIndex(10);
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
    st_time = new vr::StaticText(QStringLiteral("时间："), this);
    st_time->setObjectName(QStringLiteral("st_time"));
    vr::place(st_time, 18, 688, 192, 72);
    st_time->setFont(vr::makeFont(QStringLiteral("宋体"), 10, 700, vr::Charset::GB2312));
    setTextColour(st_time, Qt::red);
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
