// SPDX-License-Identifier: MIT
#include "runtime/ui/Window.h"

#include "runtime/ui/Accessibility.h"
#include "runtime/ui/CommandButton.h"
#include "runtime/ui/Control.h"
#include "runtime/ui/GroupBox.h"
#include "runtime/ui/Translations.h"
#include "runtime/ui/Units.h"

#include <QApplication>
#include <QChildEvent>
#include <QCloseEvent>
#include <QCursor>
#include <QEventLoop>
#include <QKeyEvent>
#include <QScreen>
#include <QSet>
#include <QTimer>
#include <algorithm>

namespace vr {

namespace {
// Runs the life of the runtime's windows, from construction, which enters them in this set, to
// destruction, which takes them out. open() and openResponse() both go through openWindow(), which
// applies the design properties, shows the window and then runs its open handlers; openResponse()
// also waits in a nested event loop. Closing arrives at closeEvent(), which asks the close query,
// runs the close handlers, emits closed() and ends that loop. m_open and m_closing mark these
// stages and keep activation and resize handlers quiet outside them.
QSet<Window *> &registry()
{
    static QSet<Window *> windows;
    return windows;
}

// Dynamic property in which applyTabOrder() keeps the focus policy a control had when first seen.
const char *kFocusPolicy = "vr_designFocusPolicy";
} // namespace

Window::Window(QWidget *parent) : QWidget(parent)
{
    installWindowAccessibility();
    installQtTranslations();
    registry().insert(this);
    setAttribute(Qt::WA_DeleteOnClose);
}

Window::~Window()
{
    registry().remove(this);
    // A window destroyed without a close event never emits closed(); quitting here still releases
    // the openResponse() waiting on it, which then returns no text.
    if (m_loop)
        m_loop->quit();
}

void Window::setTitle(const QString &title)
{
    setWindowTitle(title);
    if (m_host)
        m_host->setWindowTitle(title);
}

void Window::setDesignSize(int widthUnits, int heightUnits)
{
    m_designWidth = widthUnits;
    m_designHeight = heightUnits;
}

void Window::setBoxes(bool minimizeBox, bool maximizeBox, bool controlMenu)
{
    m_minBox = minimizeBox;
    m_maxBox = maximizeBox;
    m_controlMenu = controlMenu;
}

int Window::triggerEvent(const QString &event)
{
    // Names match in any case: "Open" runs onOpen(). A built-in name returns 1 whether or not the
    // virtual handler is overridden.
    const QString name = event.toLower();
    if (name == QLatin1String("open")) {
        onOpen();
    } else if (name == QLatin1String("activate")) {
        onActivate();
    } else if (name == QLatin1String("deactivate")) {
        onDeactivate();
    } else if (name == QLatin1String("timer")) {
        onTimer();
    } else if (name == QLatin1String("close")) {
        onClose();
    } else {
        return m_handlers.trigger(name);
    }
    return 1;
}

int Window::postEvent(const QString &event)
{
    // Must list the same names as the branches in triggerEvent(): a name missing here goes to
    // m_handlers and never reaches its virtual handler.
    static const QStringList builtIn = {QStringLiteral("open"), QStringLiteral("activate"),
                                        QStringLiteral("deactivate"), QStringLiteral("timer"),
                                        QStringLiteral("close")};
    const QString name = event.toLower();
    if (!builtIn.contains(name))
        return m_handlers.post(this, name);
    vr::post(this, [this, name] { triggerEvent(name); });
    return 1;
}

bool Window::closeWindow()
{
    // QWidget::close() returns false when the close event was ignored, which is how a refusing
    // close query gets back to the caller.
    QWidget *h = host();
    return h->close();
}

bool Window::closeWithReturn(const QString &text)
{
    // The text is stored before closing because closed() is emitted inside closeWindow(), and
    // openResponse() reads returnedText() at that moment. If the close is refused, the earlier
    // value comes back.
    const auto before = m_returned;
    m_returned = text;
    message().stringParm = text;
    if (closeWindow())
        return true;
    m_returned = before;
    return false;
}

void Window::timerStart(double seconds)
{
    if (seconds <= 0) {
        if (m_timer)
            m_timer->stop();
        return;
    }
    if (!m_timer) {
        m_timer = new QTimer(this);
        m_timer->setTimerType(Qt::CoarseTimer);
        connect(m_timer, &QTimer::timeout, this, [this] {
            onTimer();
            m_handlers.trigger(QStringLiteral("timer"));
        });
    }
    // At least 1 ms: 0.0004 s rounds to 0, and a zero interval would fire on every pass of the
    // event loop. Starting a running timer begins its interval anew.
    m_timer->start(qMax(1, qRound(seconds * 1000)));
}

double Window::timerInterval() const
{
    return (m_timer && m_timer->isActive()) ? m_timer->interval() / 1000.0 : 0;
}

// Splits the controls at any depth into those with a positive tab number, which are sorted and
// chained, and the rest, which lose only their Tab focus. It can run again, since it decides from
// the stored design policy and not from the one it set last time.
void Window::applyTabOrder()
{
    struct Entry {
        int order;
        int seq;
        QWidget *w;
    };
    QList<Entry> tabbed;
    int seq = 0;
    const auto children = findChildren<QWidget *>();
    for (QWidget *w : children) {
        Control *c = controlOf(w);
        if (!c)
            continue;
        if (qobject_cast<GroupBox *>(w))
            w->lower();
        // Without the stored value a second run would misjudge a control: a Tab-only policy
        // stripped below becomes NoFocus, and the control could not join the chain when given a
        // number later.
        QVariant design = w->property(kFocusPolicy);
        if (!design.isValid()) {
            design = static_cast<int>(w->focusPolicy());
            w->setProperty(kFocusPolicy, design);
        }
        const auto policy = static_cast<Qt::FocusPolicy>(design.toInt());
        if (c->tabIndex() > 0 && policy != Qt::NoFocus) {
            w->setFocusPolicy(Qt::StrongFocus);
            tabbed.append({c->tabIndex(), seq++, w});
        } else {
            // Out of the tab chain; a click may still focus an edit or button.
            w->setFocusPolicy(static_cast<Qt::FocusPolicy>(policy & ~Qt::TabFocus));
        }
    }
    // Stable, so controls sharing a number keep the order in which findChildren() returned them.
    std::stable_sort(tabbed.begin(), tabbed.end(), [](const Entry &a, const Entry &b) { return a.order < b.order; });
    // Links neighbours pairwise: numbers 10, 20, 30 give the links 10 to 20 and 20 to 30.
    for (int i = 1; i < tabbed.size(); ++i)
        QWidget::setTabOrder(tabbed.at(i - 1).w, tabbed.at(i).w);
}

QWidget *Window::firstInTabOrder() const
{
    QWidget *best = nullptr;
    int bestOrder = 0;
    const auto children = findChildren<QWidget *>();
    for (QWidget *w : children) {
        Control *c = controlOf(w);
        // isVisibleTo() asks whether the control would show once the window does, so the answer
        // also holds while the window is still hidden.
        if (!c || c->tabIndex() <= 0 || !w->isEnabled() || !w->isVisibleTo(const_cast<Window *>(this)))
            continue;
        if (!best || c->tabIndex() < bestOrder) {
            best = w;
            bestOrder = c->tabIndex();
        }
    }
    return best;
}

QList<Control *> Window::controlList() const
{
    QList<Control *> out;
    // Entries are tested when read: a deleted child has become null, and one moved to another
    // parent no longer counts.
    for (const auto &w : m_created)
        if (w && w->parentWidget() == this)
            if (Control *c = controlOf(w))
                out.append(c);
    return out;
}

bool Window::event(QEvent *event)
{
    if (event->type() == QEvent::ChildAdded) {
        // Recorded by pointer only: the child is still being constructed.
        QObject *child = static_cast<QChildEvent *>(event)->child();
        if (child->isWidgetType())
            m_created.append(QPointer<QWidget>(static_cast<QWidget *>(child)));
    }
    return QWidget::event(event);
}

// Unlike changeEvent() this does not test m_active, so the handlers run on every call, even for a
// sheet already marked active.
void Window::raiseActivate()
{
    m_active = true;
    onActivate();
    m_handlers.trigger(QStringLiteral("activate"));
}

int Window::pointerX() const
{
    return Units::fromPixelsX(mapFromGlobal(QCursor::pos()).x());
}

int Window::pointerY() const
{
    return Units::fromPixelsY(mapFromGlobal(QCursor::pos()).y());
}

// Hidden and disabled buttons are passed over, so the next button marked as default takes Enter
// while the first is disabled.
CommandButton *Window::defaultButton() const
{
    const auto buttons = findChildren<CommandButton *>();
    for (auto *b : buttons)
        if (b->isDefaultButton() && b->isVisible() && b->isEnabled())
            return b;
    return nullptr;
}

CommandButton *Window::cancelButton() const
{
    const auto buttons = findChildren<CommandButton *>();
    for (auto *b : buttons)
        if (b->isCancelButton() && b->isVisible() && b->isEnabled())
            return b;
    return nullptr;
}

void Window::applyFlags()
{
    if (m_type == WindowType::Sheet)
        return;
    Qt::WindowFlags flags = (m_type == WindowType::Response ? Qt::Dialog : Qt::Window);
    // CustomizeWindowHint drops the platform's default decorations, so just the title and the
    // boxes chosen below appear.
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (m_controlMenu)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (m_minBox)
        flags |= Qt::WindowMinimizeButtonHint;
    if (m_maxBox)
        flags |= Qt::WindowMaximizeButtonHint;
    // Changing the flags hides a visible window, so this has to come before openWindow() shows it.
    setWindowFlags(flags);
    if (m_type == WindowType::Response)
        setWindowModality(Qt::ApplicationModal);
}

void Window::centreOnScreen()
{
    QScreen *screen = nullptr;
    if (QWidget *p = parentWidget())
        screen = p->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Moves by the distance between the two centres: a screen centre of (960, 540) and a frame
    // centre of (400, 300) shift the window by (560, 240).
    const QRect area = screen->availableGeometry();
    // pos() is the frame's corner; once shown the frame's size is known.
    move(pos() + (area.center() - frameGeometry().center()));
}

void Window::openWindow()
{
    applyFlags();
    // A design size with a zero or negative side is ignored and the window keeps the size it has.
    if (m_designWidth > 0 && m_designHeight > 0) {
        const QSize px(Units::toPixelsX(m_designWidth), Units::toPixelsY(m_designHeight));
        // A fixed size would also stop the window from being maximized, so one that opens
        // maximized is only resized.
        if (m_resizable || m_maximized)
            resize(px);
        else
            setFixedSize(px);
    }
    applyTabOrder();
    if (m_centered && m_type != WindowType::Sheet)
        centreOnScreen();
    QWidget *h = host();
    if (m_maximized)
        h->showMaximized();
    else
        h->show();
    // The second centring corrects the first, which ran before the frame's size was known; the
    // first spares the user a visible jump across the screen.
    if (m_centered && m_type != WindowType::Sheet && !m_maximized)
        centreOnScreen();
    if (QWidget *first = firstInTabOrder())
        first->setFocus(Qt::OtherFocusReason);
    if (m_type != WindowType::Sheet)
        h->activateWindow();
    // Set only after showing, so that the resize and activation events caused by show() do not
    // reach the handlers ahead of onOpen().
    m_open = true;
    emit opened();
    onOpen();
    m_handlers.trigger(QStringLiteral("open"));
}

void Window::closeEvent(QCloseEvent *event)
{
    // A second close, for example from within onClose(), is accepted without running the query and
    // the handlers again.
    if (m_closing) {
        event->accept();
        return;
    }
    // The query comes before any state changes, so a refused close leaves the window, its timer
    // and its flags as they were.
    if (onCloseQuery()) {
        event->ignore();
        return;
    }
    m_closing = true;
    onClose();
    m_handlers.trigger(QStringLiteral("close"));
    if (m_timer)
        m_timer->stop();
    // Cleared before closed() is emitted, so its receivers already find the window not open. The
    // loop quits last, after openResponse() has taken the result from that signal.
    m_open = false;
    event->accept();
    emit closed();
    if (m_loop)
        m_loop->quit();
}

void Window::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || m_type == WindowType::Sheet || !m_open || m_closing)
        return;
    // m_active remembers what was last reported, so repeated activation changes with the same
    // outcome run no handler twice.
    if (isActiveWindow() && !m_active) {
        m_active = true;
        onActivate();
        m_handlers.trigger(QStringLiteral("activate"));
    } else if (!isActiveWindow() && m_active) {
        m_active = false;
        onDeactivate();
        m_handlers.trigger(QStringLiteral("deactivate"));
    }
}

void Window::keyPressEvent(QKeyEvent *event)
{
    // The Enter key of the number pad carries KeypadModifier, so it is let through beside the
    // unmodified keys. Keys with Shift, Ctrl or Alt go on to QWidget.
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            if (CommandButton *b = defaultButton()) {
                event->accept();
                b->click();
                return;
            }
        } else if (event->key() == Qt::Key_Escape) {
            if (CommandButton *b = cancelButton()) {
                event->accept();
                b->click();
                return;
            }
        }
    }
    QWidget::keyPressEvent(event);
}

void Window::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_open && !m_closing)
        onResize(Units::fromPixelsX(width()), Units::fromPixelsY(height()));
}

Window *open(Window *w)
{
    if (!w)
        return nullptr;
    // Becomes null if the window is destroyed while openWindow() runs, so the caller gets no
    // dangling pointer.
    QPointer<Window> guard(w);
    w->openWindow();
    return guard.data();
}

Window *openWithParm(Window *w, const Parm &parm)
{
    // Written before opening, so that onOpen() finds the parameter in the message object.
    parm.applyTo(message());
    return open(w);
}

std::optional<QString> openResponse(Window *w, const Parm &parm, QWidget *parent)
{
    if (!w)
        return std::nullopt;
    parm.applyTo(message());
    w->setWindowType(WindowType::Response);
    if (!parent) {
        // A response window that has just closed can still be the active
        // window until its deletion runs: never open over a hidden one, or
        // the new window would be deleted together with it.
        parent = QApplication::activeModalWidget();
        if (!parent || !parent->isVisible())
            parent = QApplication::activeWindow();
        if (parent && !parent->isVisible())
            parent = nullptr;
    }
    // A window that already has a parent keeps it; otherwise it is attached to the top-level
    // window, not to the control or sheet passed in.
    if (parent && parent != w && !w->parentWidget())
        w->setParent(parent->window(), w->windowFlags());
    QPointer<Window> opener;
    for (QWidget *p = parent; p && !opener; p = p->parentWidget())
        opener = qobject_cast<Window *>(p);
    if (opener && !w->parentWindow())
        w->setParentWindow(opener);
    // `opener` is the nearest Window up the parent chain, `over` the top-level one: called from a
    // sheet, they are the sheet and its frame. Both are QPointers, as either may go while the
    // nested loop runs.
    QPointer<Window> over = parent ? qobject_cast<Window *>(parent->window()) : nullptr;

    QPointer<Window> guard(w);
    std::optional<QString> result;
    bool done = false;
    QEventLoop loop;
    w->m_loop = &loop;
    QObject::connect(w, &Window::closed, &loop, [&] {
        done = true;
        result = guard ? guard->returnedText() : std::nullopt;
    });
    w->openWindow();
    // The window may have closed during onOpen(). A quit() before exec() has no effect, so
    // entering the loop then would wait with nothing left to end it.
    if (!done && guard && guard->isOpen())
        loop.exec(QEventLoop::DialogExec);
    // `loop` lives on this stack frame; the window may outlive it until its deferred deletion and
    // must not quit it then.
    if (guard)
        guard->m_loop = nullptr;
    if (over)
        over->afterResponse();
    return result;
}

QList<Window *> openWindows()
{
    QList<Window *> out;
    for (Window *w : registry())
        if (w->isOpen())
            out.append(w);
    return out;
}

bool hasOpenWindows()
{
    // Sheets and hidden windows do not count, so they alone do not keep the program running.
    for (Window *w : registry())
        if (w->isOpen() && w->windowType() != WindowType::Sheet && w->isVisible())
            return true;
    return false;
}

} // namespace vr
