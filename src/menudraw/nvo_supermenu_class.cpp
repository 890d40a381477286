// SPDX-License-Identifier: MIT
#include "menudraw/nvo_supermenu_class.h"

#include "runtime/ui/FrameWindow.h"

#include <QMenuBar>

nvo_supermenu_class::nvo_supermenu_class() = default;

nvo_supermenu_class::~nvo_supermenu_class() = default;

void nvo_supermenu_class::of_registerwindow(vr::Window *aw)
{
    m_window = aw;
    m_menuBar = nullptr;
    auto *frame = qobject_cast<vr::FrameWindow *>(aw);
    if (frame && frame->menuBar() && !frame->menuBar()->actions().isEmpty())
        m_menuBar = frame->menuBar();
}

void nvo_supermenu_class::of_registermenu(int, QMenu *)
{
}

long nvo_supermenu_class::of_measureitem(qulonglong, qintptr &)
{
    return 0;
}

long nvo_supermenu_class::of_drawitem(qulonglong, qintptr &)
{
    return 0;
}
