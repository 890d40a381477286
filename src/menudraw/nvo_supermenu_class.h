// SPDX-License-Identifier: MIT
#pragma once

#include <QPointer>
#include <QtGlobal>

class QMenu;
#include <QMenuBar>
namespace vr {
class Window;
}

// The owner-drawn menu renderer. It has no window of its own; the
// application holds its one instance (inv_supermenu) and the frame sets its
// styles and registers itself with it.
//
// For now Qt draws the menus itself: registration keeps the window and its
// menu bar, and measuring and drawing answer nothing.
class nvo_supermenu_class {
public:
    nvo_supermenu_class();
    ~nvo_supermenu_class();
    nvo_supermenu_class(const nvo_supermenu_class &) = delete;
    nvo_supermenu_class &operator=(const nvo_supermenu_class &) = delete;

    // Style of highlighted items (1 to 11).
    qint16 menustyle = 1;
    // Background style of items that are not highlighted (0 to 4).
    qint16 menubkstyle = 0;
    // RGB colours at which the gradients end and start (0 until set).
    qint32 color_end = 0;
    qint32 color_start = 0;

    // Keeps `aw`; when it is a frame with a menu bar that holds items, keeps
    // that menu bar as the registered menu. A null `aw` forgets both.
    void of_registerwindow(vr::Window *aw);
    // Registers a menu about to be shown (the frame's ue_initmenu).
    void of_registermenu(int ai_level, QMenu *al_hmenu);
    // Measure and draw requests of one menu item: 0, nothing answered.
    long of_measureitem(qulonglong childid, qintptr &measureitemstruct);
    long of_drawitem(qulonglong childid, qintptr &drawitemstruct);

    // What registration kept (null when nothing or when it has gone).
    vr::Window *registeredWindow() const { return m_window.data(); }
    QMenuBar *registeredMenuBar() const { return m_menuBar.data(); }

private:
    QPointer<vr::Window> m_window;
    QPointer<QMenuBar> m_menuBar;
};
