// SPDX-License-Identifier: MIT
#pragma once

#include "runtime/ui/Message.h"
#include "runtime/ui/Sheet.h"
#include "runtime/ui/Window.h"

#include <QList>
#include <QPointer>

class QMainWindow;
class QMdiArea;
class QMdiSubWindow;
class QMenuBar;

namespace vr {

// An MDI frame: a window of type MdiFrame whose surface is a QMainWindow
// (menu bar, tool bars) around the work area (the "workspace"), in which the
// MDI area `mdiArea()` shows the sheets.
//
// Work area: the part of the frame below the menu bar and the tool bars.
// workspaceX (its left edge), workspaceWidth and workspaceHeight give it in
// layout units, relative to the frame.
// The MDI area fills the work area unless the frame's own code places it
// (setMdiAutoFill(false), then vr::place(mdiArea(), ...) inside workspace());
// other controls of the frame (a status bar) are children of workspace().
// The work area's geometry is valid in onOpen() and in every onResize().
//
// Sheets: openSheet() opens a window inside the MDI area (SheetArrangement).
// Every sheet's onActivate()/"activate" runs each time it becomes the active
// sheet: after its onOpen() when it opens (never before), when the user
// switches to it from another sheet, when the sheet in front of it closes,
// and when a modal runtime window (a response window) opened while it was
// active has closed: the MDI area keeps a sheet "active" through a modal
// window, so the frame raises activate itself then. That activation is
// posted: it runs once the handler that opened the modal window has
// returned. Message boxes do not count as modal windows here. Likewise the
// active sheet is activated again when the frame becomes the active window
// after the user had gone to another window (a card that is a window of its
// own, another program).
// The sheet that stops being active gets "deactivate".
//
// Closing the frame closes its sheets first, each the system's way; when a
// sheet refuses, the frame stays open.
class FrameWindow : public Window {
    Q_OBJECT
public:
    explicit FrameWindow(QWidget *parent = nullptr);
    ~FrameWindow() override;

    QMainWindow *mainWindow() const { return m_main; }
    QMenuBar *menuBar() const;
    // The work area: parent of the MDI area and of the frame's controls.
    QWidget *workspace() const { return m_workspace; }
    // The MDI area (the system's `mdi_1`).
    QMdiArea *mdiArea() const { return m_mdi; }
    void setMdiAutoFill(bool on);

    int workspaceX() const;
    int workspaceWidth() const;
    int workspaceHeight() const;

    // Opens `window` as a sheet of this frame with `parm` in the message
    // object: the window becomes a sheet (window type Sheet), its host is
    // placed as `arrangement` says, it is shown, its onOpen() runs and then
    // its activation. Returns the window, or nullptr when it closed itself
    // during onOpen (or when `window` is null). The frame owns the sheet.
    Window *openSheet(Window *window, SheetArrangement arrangement = SheetArrangement::Cascaded,
                      const Parm &parm = Parm());

    // The active sheet: nullptr when no sheet is open.
    Window *activeSheet() const;
    // The sheets, front to back (the frontmost first): getFirstSheet gives
    // the frontmost, getNextSheet the one behind `sheet`; nullptr when
    // there is none (or `sheet` is no sheet of this frame).
    Window *getFirstSheet() const;
    Window *getNextSheet(const Window *sheet) const;
    QList<Window *> sheets() const;

    // Moves or resizes a sheet's host in the MDI area, in layout units; the
    // size is that of the window inside (a fixed-size window gets the new
    // fixed size). 1, or -1 when `sheet` is no sheet of this frame.
    int moveSheet(Window *sheet, int x, int y);
    int resizeSheet(Window *sheet, int widthUnits, int heightUnits);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void sheetActivated(QMdiSubWindow *sub);
    void syncActive();
    void reactivateSheet();
    void lowerLayered();
    void layoutSurface();
    QPoint placeFor(Sheet *sheet) const;

    QMainWindow *m_main = nullptr;
    QWidget *m_workspace = nullptr;
    QMdiArea *m_mdi = nullptr;
    bool m_autoFill = true;
    int m_opening = 0;
    bool m_blocked = false;
    bool m_blockedByWindow = false;
    bool m_leftUnblocked = false;
    QPointer<Sheet> m_active;
    QPointer<Sheet> m_lastCascaded;
};

} // namespace vr
