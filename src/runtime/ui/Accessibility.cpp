// SPDX-License-Identifier: MIT
#include "runtime/ui/Accessibility.h"

#include "runtime/RuntimeTexts.h"
#include "runtime/ui/ComboBoxAccessible.h"
#include "runtime/ui/DropDownListBox.h"
#include "runtime/ui/FrameWindow.h"
#include "runtime/ui/Sheet.h"
#include "runtime/ui/Window.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace vr {

namespace {

// Tells assistive tools what the program's own windows, sheets and tool bars are, where Qt's
// default description does not fit. One factory, installed once, picks an interface by class name,
// or by object name for a tool bar's extension button, and leaves the rest to Qt. The interfaces
// keep no state of their own: each answer is read from the live widget when asked. For sheets and
// tool bars the child count, the child at an index and the index of a child must agree, as clients
// walk the tree with all three.
const char *const kToolBarExtension = "qt_toolbar_ext_button";

class WindowAccessible : public QAccessibleWidget {
public:
    explicit WindowAccessible(Window *w) : QAccessibleWidget(w, QAccessible::Window) {}

    // The role is worked out at each call, so it follows the widget: Client while it is embedded,
    // Dialog for a top-level response window, Window for any other.
    QAccessible::Role role() const override
    {
        const auto *w = static_cast<const Window *>(widget());
        if (!w->isWindow())
            return QAccessible::Client; // a sheet's window: its host is the window
        return w->windowType() == WindowType::Response ? QAccessible::Dialog : QAccessible::Window;
    }
};

class SheetAccessible : public QAccessibleWidget {
public:
    explicit SheetAccessible(Sheet *s) : QAccessibleWidget(s, QAccessible::Window) {}

    Sheet *sheet() const { return static_cast<Sheet *>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return sheet()->windowTitle();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        const QMdiArea *area = sheet()->mdiArea();
        // The area keeps its active sheet even while the program is in the background, so the
        // top-level window has to be active as well.
        s.active = area && area->activeSubWindow() == sheet() && area->window()->isActiveWindow();
        // With no focus widget at all, isAncestorOf gets null and answers false.
        s.focused = sheet()->isAncestorOf(QApplication::focusWidget());
        s.focusable = true;
        s.movable = true;
        return s;
    }

    // Its one child is the hosted window.
    int childCount() const override { return sheet()->widget() ? 1 : 0; }
    QAccessibleInterface *child(int index) const override
    {
        return index == 0 && sheet()->widget() ? QAccessible::queryAccessibleInterface(sheet()->widget()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Compares the underlying widgets, not the interface pointers.
        return child && sheet()->widget() && child->object() == sheet()->widget() ? 0 : -1;
    }

    QStringList actionNames() const override { return {setFocusAction()}; }
    void doAction(const QString &name) override
    {
        if (name != setFocusAction() || !sheet()->isEnabled())
            return;
        // Goes through the area, so that activeSubWindow, which state() reads, changes along with
        // it.
        if (QMdiArea *area = sheet()->mdiArea())
            area->setActiveSubWindow(sheet());
    }
};

bool isExtension(const QObject *o)
{
    // The name is the one Qt gives the button inside its tool bar. The cast guards the static_cast
    // to QToolButton in the factory against another kind of object with that name.
    return o->objectName() == QLatin1String(kToolBarExtension) && qobject_cast<const QToolButton *>(o);
}

// The tool bar's buttons; its extension button only while it is shown (the
// tool bar lays it out, hidden and of no size, while every button fits).
class ToolBarAccessible : public QAccessibleWidget {
public:
    explicit ToolBarAccessible(QToolBar *bar) : QAccessibleWidget(bar, QAccessible::ToolBar) {}

    // Named by its title, as Qt's own tool bar is.
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return widget()->windowTitle();
        return QAccessibleWidget::text(t);
    }

    // The one source for the count, the children and their indices, rebuilt at each call in the
    // order of the bar's child objects. An index holds only until the children or the extension
    // button's visibility change.
    QList<QWidget *> shown() const
    {
        QList<QWidget *> out;
        for (QObject *o : widget()->children()) {
            auto *w = qobject_cast<QWidget *>(o);
            // isHidden asks about the button's own flag, so a shown extension button still counts
            // while the whole bar is out of sight. Separate windows and menus among the children
            // are left out.
            if (!w || w->isWindow() || qobject_cast<QMenu *>(w) || (isExtension(w) && w->isHidden()))
                continue;
            out.append(w);
        }
        return out;
    }
    int childCount() const override { return int(shown().size()); }
    QAccessibleInterface *child(int index) const override
    {
        const auto list = shown();
        return index >= 0 && index < list.size() ? QAccessible::queryAccessibleInterface(list.at(index)) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // An object that is no widget casts to null, which the list never holds, so the answer is
        // -1.
        return child ? int(shown().indexOf(qobject_cast<QWidget *>(child->object()))) : -1;
    }
};

// The extension button: a push button named by what it does (Qt's own is
// an unnamed check box).
class ToolBarExtensionAccessible : public QAccessibleWidget {
public:
    explicit ToolBarExtensionAccessible(QToolButton *b) : QAccessibleWidget(b, QAccessible::Button) {}

    QToolButton *button() const { return static_cast<QToolButton *>(widget()); }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return text::toolBarMoreButtons();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // Marked as checkable so that clients can read from the checked state whether the button
        // is down.
        s.checkable = true;
        s.checked = button()->isChecked();
        return s;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &name) override
    {
        // click() acts as a user's click would, signals included.
        if (name == pressAction() && button()->isEnabled())
            button()->click();
    }
};

// Qt calls this with the object's own class name first and then with those of its base classes,
// until an interface comes back. A class derived from Window is therefore caught when its base is
// tried, and the static_casts rely on the name that matched.
QAccessibleInterface *factory(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String("vr::Window"))
        return new WindowAccessible(static_cast<Window *>(object));
    if (className == QLatin1String("vr::Sheet"))
        return new SheetAccessible(static_cast<Sheet *>(object));
    // Only a main window placed directly in a FrameWindow is the client area; any other keeps Qt's
    // description.
    if (className == QLatin1String("QMainWindow") && qobject_cast<FrameWindow *>(object->parent()))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Client);
    if (className == QLatin1String("vr::DropDownListBox"))
        return new ComboBoxAccessible(static_cast<DropDownListBox *>(object));
    if (className == QLatin1String("QToolBar"))
        return new ToolBarAccessible(static_cast<QToolBar *>(object));
    // Tested by object, not by class name, so it already matches at the button's own class, before
    // Qt's description of a tool button is reached.
    if (isExtension(object))
        return new ToolBarExtensionAccessible(static_cast<QToolButton *>(object));
    // Null lets Qt go on with its other factories and the base classes.
    return nullptr;
}

} // namespace

void installWindowAccessibility()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(factory);
}

} // namespace vr
