// SPDX-License-Identifier: MIT
#include "calendar/w_calendar.h"

#include "calendar/CalendarRules.h"
#include "calendar/uo_calendar.h"
#include "runtime/dataview/control/DataView.h"
#include "runtime/ui/CommandButton.h"
#include "runtime/ui/ControlDesign.h"
#include "runtime/ui/EditMask.h"
#include "runtime/ui/Environment.h"
#include "runtime/ui/Fonts.h"
#include "runtime/ui/Message.h"
#include "runtime/ui/Metrics.h"
#include "runtime/ui/Units.h"

#include <QTime>
#include <limits>

namespace {

// The window's parentwindow: the one the runtime recorded (a sheet's frame,
// a response window's opener), else the runtime window that holds it.
vr::Window *parentWindowOf(const vr::Window *w)
{
    if (vr::Window *p = w->parentWindow())
        return p;
    for (QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (auto *win = qobject_cast<vr::Window *>(p))
            return win;
    return nullptr;
}

bool isFrame(const vr::Window *w)
{
    return w->windowType() == vr::WindowType::MdiFrame;
}

} // namespace

w_calendar::w_calendar(QWidget *parent) : vr::Window(parent)
{
    setObjectName(QStringLiteral("w_calendar"));
    setWindowType(vr::WindowType::Response);
    setDesignSize(1394, 804);
    setBoxes(false, false, false);

    cb_1 = vr::makeControl<vr::CommandButton>(this, {.name = "cb_1",
                                                     .at = {1029, 672, 233, 92},
                                                     .text = "取消(&C)",
                                                     .font = vr::windowFont(vr::Face::SongTi, 9),
                                                     .tab = 20});
    cb_1->setCancelButton(true);
    cb_1->on(QStringLiteral("clicked"), [this] { closeWindow(); });

    // The calendar control comes first in the window's tab order (10); its own
    // controls follow their numbers within it (see prepareOpen).
    uo_1 = vr::makeControl<uo_calendar>(this, {.name = "uo_1", .at = {0, 0, 1390, 784}});
}

w_calendar::~w_calendar() = default;

vr::Window *w_calendar::wf_getparentwin(vr::Window *v_win)
{
    if (!v_win)
        return v_win;
    vr::Window *lw_frame = v_win;
    for (int guard = 0; lw_frame && !isFrame(lw_frame) && guard < 64; ++guard)
        lw_frame = parentWindowOf(lw_frame);
    if (lw_frame && !isFrame(lw_frame))
        lw_frame = nullptr;
    if (lw_frame) {
        if (v_win->windowType() == vr::WindowType::Child)
            return lw_frame;
        if (v_win->windowType() == vr::WindowType::Sheet && lw_frame->findChildren<vr::Window *>().contains(v_win))
            return lw_frame;
        return v_win;
    }
    if (v_win->windowType() == vr::WindowType::Child)
        if (vr::Window *parent = parentWindowOf(v_win))
            return parent;
    return v_win;
}

void w_calendar::setVisible(bool visible)
{
    // The picker is placed and its month drawn while it is still hidden, so
    // that it never shows at its designed position or half built.
    if (visible && !m_prepared) {
        m_prepared = true;
        prepareOpen();
    }
    vr::Window::setVisible(visible);
}

void w_calendar::prepareOpen()
{
    // No title bar: no title, no control menu, no close box.
    const Qt::WindowModality modality = windowModality();
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowModality(modality);

    // The pointer is measured against the picker itself, at its designed
    // position 0, 0: the pointer's place in the space the picker is moved in.
    move(0, 0);
    vr::Window *measured = wf_getparentwin(this);
    const int li_x = vr::pointerX(measured);
    const int li_y = vr::pointerY(measured);

    vr::Environment le_env;
    int screenWidth = std::numeric_limits<int>::max() / 2;
    int screenHeight = std::numeric_limits<int>::max() / 2;
    // Without a screen to compare with, the picker opens at the pointer.
    if (vr::getEnvironment(le_env) == 1 && le_env.screenWidth > 0 && le_env.screenHeight > 0) {
        screenWidth = vr::Units::fromPixelsX(le_env.screenWidth);
        screenHeight = vr::Units::fromPixelsY(le_env.screenHeight);
    }
    const QPoint at = calendar::pickerPosition(li_x, li_y, designWidth(), designHeight(), screenWidth, screenHeight);
    move(vr::Units::toPixelsX(at.x()), vr::Units::toPixelsY(at.y()));

    const calendar::Seed seed = calendar::readSeed(vr::message().stringParm, QDate::currentDate());
    m_withTime = seed.withTime;
    uo_1->init_cal(seed.date);
    if (seed.withTime) {
        uo_1->em_time->setText(seed.timeText);
    } else {
        uo_1->em_time->setVisible(false);
        uo_1->st_time->setVisible(false);
        uo_1->st_nowtime->setVisible(false);
    }

    // One focus chain: the calendar control's controls in their order, then
    // the cancel button.
    QWidget *chain[] = {uo_1->dw_cal, uo_1->em_year, uo_1->em_month, uo_1->pb_ok, uo_1->em_time, cb_1};
    for (size_t i = 1; i < std::size(chain); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

void w_calendar::onTimer()
{
    // Refreshed once a second, also while the clock is hidden.
    uo_1->st_nowtime->setText(QStringLiteral("当前时间：") + QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
}
