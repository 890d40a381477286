// SPDX-License-Identifier: MIT
#pragma once

#include "runtime/ui/Events.h"
#include "runtime/ui/Message.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

class QTimer;
class QEventLoop;

namespace vr {

class CommandButton;
class Control;

enum class WindowType { Main, Child, Popup, Response, MdiFrame, Sheet };

// The base of every window of the program.
//
// A window class builds its controls in its constructor (the creation
// routine), in creation order, placing them in layout units, and sets its
// design properties there (type, title, size, boxes, centring). The system's
// events are virtual handlers:
//   onOpen()        after the window is shown (its geometry, and a frame's
//                   work area, are valid); the message object holds the
//                   parameter it was opened with
//   onActivate()    each time the window becomes the active one (a sheet:
//                   each time it becomes the active sheet, see raiseActivate)
//   onDeactivate()  when it stops being the active one
//   onCloseQuery()  before closing; true keeps the window open
//   onClose()       when it closes (after a close query that let it)
//   onTimer()       at each tick of the window's timer (timerStart)
//   onResize(w, h)  when its size changes, new size in layout units
// User events are named handlers (on("ue_refresh", ...)); triggerEvent runs
// one at once, postEvent after the current handler has returned. The
// built-in names "open", "activate", "deactivate", "timer" and "close" run
// the virtual handlers (triggering "close" runs onClose(), it does not close).
//
// A window opened through the runtime deletes itself when it closes (later,
// when the current handler has returned): hold QPointer<Window> across it.
//
// Sheets: a sheet lives in a host (a QMdiSubWindow of the frame's MDI area).
// The frame's code sets the host (setHost); the window's title, close and
// activation then go through the host. The frame raises activation of the
// active sheet itself (raiseActivate), also when a modal window opened from
// it closes, since the MDI area keeps a sub-window "active" through it.
class Window : public QWidget {
    Q_OBJECT
public:
    explicit Window(QWidget *parent = nullptr);
    ~Window() override;

    // Design properties, set in the creation routine.
    void setWindowType(WindowType type) { m_type = type; }
    WindowType windowType() const { return m_type; }
    void setTitle(const QString &title);
    QString title() const { return windowTitle(); }
    // Size in layout units.
    void setDesignSize(int widthUnits, int heightUnits);
    int designWidth() const { return m_designWidth; }
    int designHeight() const { return m_designHeight; }
    void setResizable(bool on) { m_resizable = on; }
    void setCentered(bool on) { m_centered = on; }
    bool isCentered() const { return m_centered; }
    void setBoxes(bool minimizeBox, bool maximizeBox, bool controlMenu = true);
    bool hasMinimizeBox() const { return m_minBox; }
    bool hasMaximizeBox() const { return m_maxBox; }
    void setOpenMaximized(bool on) { m_maximized = on; }

    // Events.
    void on(const QString &event, std::function<void()> handler) { m_handlers.on(event, std::move(handler)); }
    int triggerEvent(const QString &event);
    int postEvent(const QString &event);

    // Closes the window as the system's close does: close query, onClose,
    // then the window goes. False when the close query kept it open.
    bool closeWindow();
    // Closes a response window handing `text` back to its opener (also into
    // the message object's stringParm).
    bool closeWithReturn(const QString &text);
    // The text handed back by closeWithReturn, if any.
    const std::optional<QString> &returnedText() const { return m_returned; }

    // The window timer: onTimer() every `seconds` (repeating); 0 stops it.
    void timerStart(double seconds);
    double timerInterval() const;

    // Puts the controls with a tab-order number into the focus chain in that
    // order (others take no keyboard focus from Tab) and gives the first the
    // focus. Opening does this; call it again after adding controls later.
    void applyTabOrder();
    QWidget *firstInTabOrder() const;

    // The window's control list: its controls in the order of creation
    // (the stacking order may differ: group boxes lie under what they frame).
    QList<Control *> controlList() const;

    // The widget that carries the window on the screen: the QMdiSubWindow of
    // a sheet, else the window itself.
    QWidget *host() const { return m_host ? m_host.data() : const_cast<Window *>(this); }
    void setHost(QWidget *host) { m_host = host; }

    // Runs onActivate() (for the frame's sheet handling).
    void raiseActivate();

    // The system's parentwindow: a sheet's frame, a response window's
    // opener (set by openResponse), else the window it was opened over, or
    // nullptr.
    Window *parentWindow() const { return m_parentWindow; }
    void setParentWindow(Window *w) { m_parentWindow = w; }

    bool isOpen() const { return m_open; }
    // True from the moment the window has agreed to close: its controls
    // raise no more events of their own then.
    bool isClosing() const { return m_closing; }

    // Position of the mouse pointer relative to the window, in layout units.
    int pointerX() const;
    int pointerY() const;

    // The default button (Enter anywhere in the window clicks it) and the
    // cancel button (Esc clicks it); the first control so marked.
    CommandButton *defaultButton() const;
    CommandButton *cancelButton() const;

    // Opening; used by the free functions below. Applies the design
    // properties, shows the window, sets the focus, then runs onOpen().
    void openWindow();

signals:
    void opened();
    void closed();

protected:
    virtual void onOpen() {}
    virtual void onActivate() {}
    virtual void onDeactivate() {}
    virtual bool onCloseQuery() { return false; }
    virtual void onClose() {}
    virtual void onTimer() {}
    virtual void onResize(int widthUnits, int heightUnits) {}
    // Runs on the top-level window a response window was opened over, once
    // that has closed and before openResponse returns. The frame raises its
    // active sheet's activation here, since its MDI area keeps the sheet
    // "active" through the modal window and reports no change.
    virtual void afterResponse() {}

    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    friend std::optional<QString> openResponse(Window *, const Parm &, QWidget *);
    void applyFlags();
    void centreOnScreen();

    WindowType m_type = WindowType::Main;
    int m_designWidth = 0;
    int m_designHeight = 0;
    bool m_resizable = false;
    bool m_centered = false;
    bool m_minBox = true;
    bool m_maxBox = true;
    bool m_controlMenu = true;
    bool m_maximized = false;
    bool m_open = false;
    bool m_closing = false;
    bool m_active = false;
    EventHandlers m_handlers;
    QTimer *m_timer = nullptr;
    QPointer<QWidget> m_host;
    QPointer<Window> m_parentWindow;
    std::optional<QString> m_returned;
    QEventLoop *m_loop = nullptr;
    QList<QPointer<QWidget>> m_created;
};

// Opens `w` as the kind its design says (a main, child or popup window, or
// an MDI frame) and returns once its onOpen() has run; `w` (or nullptr when
// it closed itself during onOpen) is returned.
Window *open(Window *w);
// The same, with a parameter in the message object.
Window *openWithParm(Window *w, const Parm &parm);

// Opens `w` as a response window (application-modal) with an optional
// parameter, runs a nested event loop while it is open and returns when it
// has closed: the text it handed back with closeWithReturn, or nothing when
// it closed otherwise.
std::optional<QString> openResponse(Window *w, const Parm &parm = Parm(), QWidget *parent = nullptr);

// The runtime's windows that are open now (top-level and sheets), in no
// particular order.
QList<Window *> openWindows();
// True when any of the runtime's top-level windows is open (the program's
// main loop runs only then).
bool hasOpenWindows();

} // namespace vr
