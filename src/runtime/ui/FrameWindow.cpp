// SPDX-License-Identifier: MIT
#include "runtime/ui/FrameWindow.h"

#include "runtime/ui/Events.h"
#include "runtime/ui/Units.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLayout>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStyle>
#include <algorithm>

namespace vr {

// Runs an MDI frame: a main window embedded as a child holds the workspace, and the MDI area in it
// shows the sheets. Sizes pass from the frame to this surface at once, and from the workspace to
// the MDI area through an event filter. Activation passes from the MDI area's signal through
// sheetActivated() to syncActive(), which compares the sheet with m_active and runs deactivate and
// activate. openSheet() holds that path back while a window opens, then calls syncActive() itself.
// A return from a modal or another window goes through reactivateSheet() instead.
FrameWindow::FrameWindow(QWidget *parent) : Window(parent)
{
    setWindowType(WindowType::MdiFrame);
    m_main = new QMainWindow(this);
    // QMainWindow makes itself a top-level window; here it is the frame's surface.
    m_main->setWindowFlags(Qt::Widget);
    m_workspace = new QWidget;
    m_workspace->setObjectName(QStringLiteral("workspace"));
    m_main->setCentralWidget(m_workspace);
    m_mdi = new QMdiArea(m_workspace);
    m_mdi->setObjectName(QStringLiteral("mdi_1"));
    m_mdi->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    m_workspace->installEventFilter(this);
    connect(m_mdi, &QMdiArea::subWindowActivated, this, &FrameWindow::sheetActivated);
}

FrameWindow::~FrameWindow() = default;

QMenuBar *FrameWindow::menuBar() const
{
    return m_main->menuBar();
}

void FrameWindow::setMdiAutoFill(bool on)
{
    m_autoFill = on;
    if (on)
        m_mdi->setGeometry(m_workspace->rect());
}

int FrameWindow::workspaceX() const
{
    return Units::fromPixelsX(m_workspace->mapTo(this, QPoint(0, 0)).x());
}

int FrameWindow::workspaceWidth() const
{
    return Units::fromPixelsX(m_workspace->width());
}

int FrameWindow::workspaceHeight() const
{
    return Units::fromPixelsY(m_workspace->height());
}

void FrameWindow::layoutSurface()
{
    // The surface is laid out at once rather than on the next layout
    // request, so that onResize() (run right after) reads the new work area.
    m_main->setGeometry(rect());
    if (QLayout *l = m_main->layout())
        l->setGeometry(m_main->rect());
    if (m_autoFill)
        m_mdi->setGeometry(m_workspace->rect());
}

void FrameWindow::resizeEvent(QResizeEvent *event)
{
    layoutSurface();
    Window::resizeEvent(event);
}

bool FrameWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The workspace can change size while the frame does not, as when a tool bar is hidden;
    // layoutSurface() does not run then.
    if (watched == m_workspace && event->type() == QEvent::Resize && m_autoFill)
        m_mdi->setGeometry(m_workspace->rect());
    return Window::eventFilter(watched, event);
}

bool FrameWindow::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::WindowBlocked:
        m_blocked = true;
        // Only the runtime's own modal windows (response windows) count;
        // a message box coming and going is no activation of a sheet.
        m_blockedByWindow = qobject_cast<Window *>(QApplication::activeModalWidget()) != nullptr;
        break;
    case QEvent::WindowUnblocked:
        m_blocked = false;
        if (m_blockedByWindow) {
            m_blockedByWindow = false;
            reactivateSheet();
        }
        break;
    case QEvent::WindowDeactivate:
        // Left for another window of its own (a card that is no response
        // window) or another program; a modal window is seen as unblocking.
        if (!m_blocked)
            m_leftUnblocked = true;
        break;
    case QEvent::WindowActivate:
        // Set only by an earlier deactivation, so the frame's first activation posts nothing.
        if (m_leftUnblocked) {
            m_leftUnblocked = false;
            reactivateSheet();
        }
        break;
    default:
        break;
    }
    return Window::event(event);
}

// The conditions are tested when the queued call runs, so a sheet that closed or was replaced in
// the meantime gets no activate. syncActive() would not serve here: it returns early for a sheet
// that is still m_active.
void FrameWindow::reactivateSheet()
{
    post(this, [this] {
        if (m_active && m_active == m_mdi->activeSubWindow() && m_active->window() && m_active->window()->isOpen())
            m_active->window()->raiseActivate();
    });
}

void FrameWindow::closeEvent(QCloseEvent *event)
{
    // The list is taken before the first close, since closing changes the MDI area's own list.
    // Sheets closed before one refuses stay closed.
    const auto open = sheets();
    for (Window *w : open) {
        Sheet *s = sheetOf(w);
        if (s && !s->close()) {
            event->ignore();
            return;
        }
    }
    Window::closeEvent(event);
}

QPoint FrameWindow::placeFor(Sheet *sheet) const
{
    const QSize area = m_mdi->viewport()->size();
    const QSize size = sheet->size();
    switch (sheet->arrangement()) {
    case SheetArrangement::Layered:
        return QPoint(0, 0);
    case SheetArrangement::Original:
        // An area 800 wide and a sheet 600 wide give x = 100; a sheet larger than the area is held
        // at 0, so its top left corner stays visible.
        if (sheet->window() && sheet->window()->isCentered())
            return QPoint(std::max(0, (area.width() - size.width()) / 2),
                          std::max(0, (area.height() - size.height()) / 2));
        return QPoint(0, 0);
    case SheetArrangement::Cascaded:
        break;
    }
    if (!m_lastCascaded || !m_lastCascaded->isVisible())
        return QPoint(0, 0);
    const int step = m_mdi->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, m_lastCascaded);
    const QPoint next = m_lastCascaded->pos() + QPoint(step, step);
    // With a step of 24 and the last sheet at (48, 48), the next goes to (72, 72). If it is 300
    // wide in an area of 360, 372 exceeds the width and the cascade starts again at the origin.
    if (next.x() + size.width() > area.width() || next.y() + size.height() > area.height())
        return QPoint(0, 0);
    return next;
}

Window *FrameWindow::openSheet(Window *window, SheetArrangement arrangement, const Parm &parm)
{
    if (!window)
        return nullptr;
    // The window may close and be deleted while its open event runs, so the raw pointer is not
    // used after openWindow().
    QPointer<Window> guard(window);
    auto *sheet = new Sheet(window, arrangement);
    m_mdi->addSubWindow(sheet);

    if (arrangement == SheetArrangement::Layered) {
        // The window takes the whole MDI area once its design size has been
        // applied, before its open event runs.
        connect(window, &Window::opened, sheet, [this, sheet] {
            Window *w = sheet->window();
            const QSize area = m_mdi->viewport()->size();
            // Equal minimum and maximum sizes mark a fixed-size window, on which a plain resize()
            // would have no effect.
            if (w->minimumSize() == w->maximumSize())
                w->setFixedSize(area);
            else
                w->resize(area);
            sheet->fitToWindow();
            sheet->move(0, 0);
            lowerLayered();
        });
    } else {
        // The design size is applied and the host fitted to it first, because placeFor() reads the
        // host's size to centre or cascade it.
        if (window->designWidth() > 0 && window->designHeight() > 0)
            window->resize(Units::toPixelsX(window->designWidth()), Units::toPixelsY(window->designHeight()));
        sheet->fitToWindow();
        sheet->move(placeFor(sheet));
        connect(window, &Window::opened, sheet, [sheet] { sheet->fitToWindow(); });
        if (arrangement == SheetArrangement::Cascaded)
            m_lastCascaded = sheet;
    }

    parm.applyTo(message());
    // While this is above zero, sheetActivated() does not call syncActive(), so activate cannot
    // run before the open event has finished. It is a count because an open event may open another
    // sheet, whose return must not end the outer hold.
    ++m_opening;
    window->openWindow();
    --m_opening;
    if (!guard || !guard->isOpen())
        return nullptr;
    syncActive();
    return guard.data();
}

Window *FrameWindow::activeSheet() const
{
    auto *s = qobject_cast<Sheet *>(m_mdi->activeSubWindow());
    return s ? s->window() : nullptr;
}

QList<Window *> FrameWindow::sheets() const
{
    QList<Window *> out;
    const auto subs = m_mdi->subWindowList(QMdiArea::StackingOrder);
    // StackingOrder lists the bottom window first, so walking it backwards puts the frontmost
    // sheet first.
    for (auto it = subs.crbegin(); it != subs.crend(); ++it) {
        auto *s = qobject_cast<Sheet *>(*it);
        if (s && s->window() && s->window()->isOpen())
            out.append(s->window());
    }
    return out;
}

Window *FrameWindow::getFirstSheet() const
{
    const auto all = sheets();
    return all.isEmpty() ? nullptr : all.first();
}

Window *FrameWindow::getNextSheet(const Window *sheet) const
{
    const auto all = sheets();
    const auto i = all.indexOf(const_cast<Window *>(sheet));
    return (i < 0 || i + 1 >= all.size()) ? nullptr : all.at(i + 1);
}

int FrameWindow::moveSheet(Window *sheet, int x, int y)
{
    // The second test turns away a sheet that belongs to another frame's MDI area.
    Sheet *s = sheetOf(sheet);
    if (!s || s->mdiArea() != m_mdi)
        return -1;
    s->move(Units::toPixelsX(x), Units::toPixelsY(y));
    return 1;
}

int FrameWindow::resizeSheet(Window *sheet, int widthUnits, int heightUnits)
{
    Sheet *s = sheetOf(sheet);
    if (!s || s->mdiArea() != m_mdi)
        return -1;
    const QSize px(Units::toPixelsX(widthUnits), Units::toPixelsY(heightUnits));
    if (sheet->minimumSize() == sheet->maximumSize())
        sheet->setFixedSize(px);
    else
        sheet->resize(px);
    s->fitToWindow();
    return 1;
}

void FrameWindow::lowerLayered()
{
    const auto subs = m_mdi->subWindowList();
    for (QMdiSubWindow *sub : subs) {
        auto *s = qobject_cast<Sheet *>(sub);
        if (s && s->arrangement() == SheetArrangement::Layered)
            s->lower();
    }
}

void FrameWindow::sheetActivated(QMdiSubWindow *)
{
    if (m_opening > 0) {
        lowerLayered();
        return;
    }
    syncActive();
}

void FrameWindow::syncActive()
{
    auto *s = qobject_cast<Sheet *>(m_mdi->activeSubWindow());
    if (!s) {
        // With sheets still open, m_active is kept although the MDI area reports none active, so
        // the same sheet coming back is not taken for a switch.
        if (sheets().isEmpty())
            m_active = nullptr;
        return;
    }
    lowerLayered();
    if (s->arrangement() == SheetArrangement::Layered) {
        // A layered sheet stays behind: the frontmost other sheet is the
        // active one while there is any.
        for (Window *w : sheets()) {
            Sheet *other = sheetOf(w);
            if (other && other->arrangement() != SheetArrangement::Layered) {
                // This comes back through sheetActivated() for the other sheet; going on here
                // would record the layered one as m_active.
                m_mdi->setActiveSubWindow(other);
                return;
            }
        }
    }
    if (s == m_active)
        return;
    QPointer<Sheet> previous = m_active;
    // Recorded before the deactivate handler runs, because that handler may switch or close sheets
    // itself. If it does, m_active no longer equals s, and the test below stops before s, possibly
    // deleted by then, is dereferenced.
    m_active = s;
    if (previous && previous->window() && previous->window()->isOpen())
        previous->window()->triggerEvent(QStringLiteral("deactivate"));
    if (m_active == s && s->window() && s->window()->isOpen())
        s->window()->raiseActivate();
}

} // namespace vr
