// SPDX-License-Identifier: MIT
#include "app/w_main.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QVBoxLayout>

QString w_main::frameTitle()
{
    return QStringLiteral("Velmora") + QStringLiteral("－－－－－－－") + QStringLiteral("www.velmora.example")
        + QStringLiteral("演示");
}

w_main::w_main(QWidget *parent) : vr::Window(parent)
{
    setObjectName(QStringLiteral("w_main"));
    setWindowType(vr::WindowType::MdiFrame);
    setTitle(frameTitle());
    setDesignSize(3310, 2228);
    setResizable(true);
    setCentered(true);
    setBoxes(true, true);
    setOpenMaximized(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_frame = new QMainWindow(this, Qt::Widget);
    m_frame->setObjectName(QStringLiteral("frame"));
    m_mdi = new QMdiArea(m_frame);
    m_mdi->setObjectName(QStringLiteral("mdi_1"));
    m_frame->setCentralWidget(m_mdi);
    layout->addWidget(m_frame);
}
