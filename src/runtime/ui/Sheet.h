// SPDX-License-Identifier: MIT
#pragma once

#include <QMdiSubWindow>
#include <QPointer>

namespace vr {

class Window;

// How a window is placed when it opens as a sheet of a frame.
//  Original  at its designed size, at the top left of the MDI area (centred
//            in it when the window's design says centred)
//  Cascaded  at its designed size, one title-bar height down and right of
//            the sheet opened before it; back at the top left when the next
//            step would not fit into the MDI area
//  Layered   over the whole MDI area at its opening (the window's size is set
//            to it), without a title bar or frame; it stays behind the
//            other sheets and is never made the active sheet while another
//            sheet is open
enum class SheetArrangement { Original, Cascaded, Layered };

// The host of a window opened as a sheet: a sub-window of the frame's MDI
// area with the window as its one widget (FrameWindow::openSheet makes it).
// Its title follows the window's title; closing it closes the window the
// system's way (close query, close event), and closing the window through
// Window::closeWindow closes the host. Both are deleted once closed.
//
// The sheet follows its window's size: when code resizes the window, the
// host is fitted around it.
class Sheet : public QMdiSubWindow {
    Q_OBJECT
public:
    Sheet(Window *window, SheetArrangement arrangement, QWidget *parent = nullptr);
    ~Sheet() override;

    // The hosted window; nullptr once it is gone.
    Window *window() const { return m_window.data(); }
    SheetArrangement arrangement() const { return m_arrangement; }

    // Fits the host around the window's current size.
    void fitToWindow();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<Window> m_window;
    const QObject *m_watched; // the window, for its events
    SheetArrangement m_arrangement;
    bool m_fitting = false;
};

// The sheet that hosts `window`, or nullptr when it is not a sheet.
Sheet *sheetOf(const Window *window);

} // namespace vr
