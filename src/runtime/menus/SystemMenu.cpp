// SPDX-License-Identifier: MIT
#include "runtime/menus/SystemMenu.h"

#include "runtime/RuntimeTexts.h"

#include <QAction>
#include <QHash>
#include <QKeyEvent>
#include <QPointer>
#include <QShortcut>
#include <QWidget>
#include <QWindow>

namespace vr::menus {

namespace {

// Moves the window, or its right and bottom edges, with the arrow keys.
class KeyboardMoveSize : public QObject {
public:
    enum class Mode { Move, Size };

    // The object is not handed back: it is the window's child and deletes itself when the user
    // ends the move.
    static void start(QWidget *window, Mode mode)
    {
        new KeyboardMoveSize(window, mode);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only key presses sent to the window itself count; everything else goes its normal way.
        if (watched != m_window || event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        constexpr int kStep = 8;
        QPoint by;
        switch (key->key()) {
        case Qt::Key_Left: by = QPoint(-kStep, 0); break;
        case Qt::Key_Right: by = QPoint(kStep, 0); break;
        case Qt::Key_Up: by = QPoint(0, -kStep); break;
        case Qt::Key_Down: by = QPoint(0, kStep); break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            finish();
            return true;
        case Qt::Key_Escape:
            // Puts back position and size together, whichever of the two the keys were changing.
            m_window->setGeometry(m_start);
            finish();
            return true;
        default:
            // Other keys are swallowed, so that typing does not reach the window while the mode
            // lasts.
            return true;
        }
        // The same step serves both modes. Right adds 8 to x when moving; when sizing it turns a
        // window of 400 by 300 into 408 by 300 with its top-left corner in place.
        if (m_mode == Mode::Move)
            m_window->move(m_window->pos() + by);
        else
            m_window->resize(m_window->size() + QSize(by.x(), by.y()));
        return true;
    }

private:
    KeyboardMoveSize(QWidget *window, Mode mode)
        : QObject(window), m_window(window), m_mode(mode), m_start(window->geometry())
    {
        window->installEventFilter(this);
        // The filter watches the window alone, so the keyboard is grabbed to bring it the keys
        // that a focused child would otherwise get.
        window->grabKeyboard();
    }

    void finish()
    {
        m_window->releaseKeyboard();
        m_window->removeEventFilter(this);
        // finish runs inside this object's own eventFilter, so deletion has to wait for the event
        // loop. With the filter already removed, no further key arrives in between.
        deleteLater();
    }

    QWidget *m_window;
    Mode m_mode;
    QRect m_start;
};

void startMoveOrSize(QWidget *window, KeyboardMoveSize::Mode mode)
{
    // The native window can be null, and the window system may refuse the request; in both cases
    // the arrow keys take over. The pointer drags the same right and bottom edges that the keys
    // resize.
    QWindow *native = window->windowHandle();
    const bool byPointer = native
        && (mode == KeyboardMoveSize::Mode::Move ? native->startSystemMove()
                                                  : native->startSystemResize(Qt::RightEdge | Qt::BottomEdge));
    if (!byPointer)
        KeyboardMoveSize::start(window, mode);
}

class SystemMenu : public PopupMenu {
public:
    explicit SystemMenu(QWidget *window) : m_window(window)
    {
        setObjectName(QStringLiteral("vr_systemmenu"));
        setOwner(window);
        build();
    }

    // Runs at construction and again on a revert. clear() deletes the old actions, so each kept
    // pointer has to be set anew here; the popup and its handle stay the same.
    void build()
    {
        clear();
        const auto item = [this](const QString &text, auto run) {
            QAction *a = addAction(QString());
            // The text is set through setItemText, not addAction, so that a tab in it splits off
            // the shortcut text.
            setItemText(a, text);
            connect(a, &QAction::triggered, this, [this, run] {
                if (m_window)
                    run(m_window.data());
            });
            return a;
        };
        m_restore = item(vr::text::systemMenuRestore(), [](QWidget *w) { w->showNormal(); });
        m_move = item(vr::text::systemMenuMove(),
                      [](QWidget *w) { startMoveOrSize(w, KeyboardMoveSize::Mode::Move); });
        m_size = item(vr::text::systemMenuSize(),
                      [](QWidget *w) { startMoveOrSize(w, KeyboardMoveSize::Mode::Size); });
        m_minimize = item(vr::text::systemMenuMinimize(), [](QWidget *w) { w->showMinimized(); });
        m_maximize = item(vr::text::systemMenuMaximize(), [](QWidget *w) { w->showMaximized(); });
        addSeparator();
        // No pointer is kept, as prepare never changes this item. close() sends a close event,
        // which the window may refuse.
        item(vr::text::systemMenuClose(), [](QWidget *w) { w->close(); });
    }

protected:
    // Brings the items up to date just before the init-menu message, so the window's handler
    // already finds the current states. For a maximised window restore is enabled, move, size and
    // maximise are grey, and minimise depends on the window's flag.
    void prepare() override
    {
        if (!m_window)
            return;
        const Qt::WindowStates state = m_window->windowState();
        const bool maximized = state & Qt::WindowMaximized;
        const bool minimized = state & Qt::WindowMinimized;
        const bool normal = !maximized && !minimized;
        const Qt::WindowFlags flags = m_window->windowFlags();
        m_restore->setEnabled(!normal);
        m_move->setEnabled(normal);
        // Equal minimum and maximum sizes mean a window of fixed size.
        m_size->setEnabled(normal && m_window->minimumSize() != m_window->maximumSize());
        m_minimize->setEnabled(!minimized && (flags & Qt::WindowMinimizeButtonHint));
        m_maximize->setEnabled(!maximized && (flags & Qt::WindowMaximizeButtonHint));
    }

private:
    QPointer<QWidget> m_window;
    QAction *m_restore = nullptr;
    QAction *m_move = nullptr;
    QAction *m_size = nullptr;
    QAction *m_minimize = nullptr;
    QAction *m_maximize = nullptr;
};

// The system menus, by window. A menu is no child of its window, so that it
// is none of the window's controls; it goes when the window goes.
QHash<const QWidget *, SystemMenu *> &systemMenus()
{
    static QHash<const QWidget *, SystemMenu *> menus;
    return menus;
}

// Looks up without creating; null when the window has no system menu yet.
SystemMenu *findSystemMenu(QWidget *window)
{
    return window ? systemMenus().value(window) : nullptr;
}

} // namespace

PopupMenu *systemMenuOf(QWidget *window)
{
    if (!window)
        return nullptr;
    if (SystemMenu *menu = findSystemMenu(window))
        return menu;
    auto *menu = new SystemMenu(window);
    systemMenus().insert(window, menu);
    // By the time destroyed is sent the widget part of the window is gone, so the pointer serves
    // only as a key. The entry must go too, or a new window at the same address would find a
    // deleted menu.
    QObject::connect(window, &QObject::destroyed, [window, menu] {
        systemMenus().remove(window);
        delete menu;
    });
    return menu;
}

Handle GetSystemMenu(Handle window, bool revert)
{
    QWidget *w = windowOf(window);
    if (!w)
        return 0;
    if (revert) {
        // A menu not made yet needs no revert, since its construction builds the usual items.
        if (SystemMenu *menu = findSystemMenu(w))
            menu->build();
        return 0;
    }
    return systemMenuOf(w)->handle();
}

void installSystemMenu(QWidget *window)
{
    if (!window)
        return;
    systemMenuOf(window);
    // Call this once per window: each call adds another shortcut with the same keys, and Qt treats
    // equal shortcuts as ambiguous and activates neither.
    auto *shortcut = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), window);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, window, [window] { showSystemMenu(window); });
}

void showSystemMenu(QWidget *window)
{
    PopupMenu *menu = systemMenuOf(window);
    if (!menu)
        return;
    menu->popup(window->mapToGlobal(QPoint(0, 0)));
    // Comes after popup, because opening refreshes the enabled states. In a normal window restore
    // is grey, so the highlight lands on move.
    for (QAction *a : menu->actions())
        if (a->isEnabled() && !a->isSeparator()) {
            menu->setActiveAction(a);
            break;
        }
}

} // namespace vr::menus
