// SPDX-License-Identifier: MIT
#include "runtime/ui/Sheet.h"

#include "runtime/ui/Window.h"

#include <QCloseEvent>
#include <QEvent>
#include <QLayout>

namespace vr {

Sheet::Sheet(Window *window, SheetArrangement arrangement, QWidget *parent)
    : QMdiSubWindow(parent), m_window(window), m_watched(window), m_arrangement(arrangement)
{
    setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowType(WindowType::Sheet);
    if (arrangement == SheetArrangement::Layered) {
        setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);
    } else {
        Qt::WindowFlags flags = Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (window->hasMinimizeBox())
            flags |= Qt::WindowMinimizeButtonHint;
        if (window->hasMaximizeBox())
            flags |= Qt::WindowMaximizeButtonHint;
        setWindowFlags(flags);
    }
    setWidget(window);
    // setWidget() only hides the widget's own delete-on-close behind the
    // sub-window's: the window still deletes itself when it closes.
    window->setHost(this);
    setWindowTitle(window->windowTitle());
    setWindowIcon(window->windowIcon());
    setObjectName(window->objectName());
    window->installEventFilter(this);
    // Closing the window by itself (QWidget::close on it) takes the host along.
    connect(window, &Window::closed, this, [this] {
        if (isVisible())
            close();
    });
}

Sheet::~Sheet() = default;

void Sheet::fitToWindow()
{
    if (!m_window || m_fitting)
        return;
    m_fitting = true;
    if (QLayout *l = layout())
        l->activate();
    resize(m_window->size().grownBy(contentsMargins()));
    m_fitting = false;
}

bool Sheet::eventFilter(QObject *watched, QEvent *event)
{
    // Compared by address only: the window sends events here while it is
    // being destroyed, when it is no Window any more.
    if (watched == m_watched) {
        switch (event->type()) {
        case QEvent::Resize:
            if (!m_fitting && m_window->size() != size().shrunkBy(contentsMargins()))
                fitToWindow();
            break;
        case QEvent::WindowTitleChange:
            setWindowTitle(m_window->windowTitle());
            break;
        default:
            break;
        }
    }
    return QMdiSubWindow::eventFilter(watched, event);
}

Sheet *sheetOf(const Window *window)
{
    if (!window || window->windowType() != WindowType::Sheet)
        return nullptr;
    return qobject_cast<Sheet *>(window->host());
}

} // namespace vr
