// SPDX-License-Identifier: MIT
#pragma once

#include "runtime/ui/Window.h"

class QMainWindow;
class QMdiArea;

// The frame window: an MDI frame, opened maximised, inside which every piece
// of work opens as a sheet. It carries a QMainWindow (menu bar, toolbar,
// status bar) whose central widget is the MDI client mdi_1.
class w_main : public vr::Window {
    Q_OBJECT
public:
    explicit w_main(QWidget *parent = nullptr);

    QMainWindow *frameWindow() const { return m_frame; }
    QMdiArea *mdi_1() const { return m_mdi; }

    // "Velmora－－－－－－－www.velmora.example演示"
    static QString frameTitle();

private:
    QMainWindow *m_frame;
    QMdiArea *m_mdi;
};
