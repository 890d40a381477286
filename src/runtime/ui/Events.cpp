// SPDX-License-Identifier: MIT
#include "runtime/ui/Events.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

namespace vr {

void post(QObject *context, std::function<void()> fn)
{
    if (!context)
        return;
    // The queued call is owned by the context's event queue: deleting the
    // context deletes the pending call with it.
    QMetaObject::invokeMethod(context, std::move(fn), Qt::QueuedConnection);
}

void processPostedEvents()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void EventHandlers::on(const QString &event, std::function<void()> handler)
{
    m_handlers.insert(event.toLower(), std::move(handler));
}

bool EventHandlers::has(const QString &event) const
{
    return m_handlers.contains(event.toLower());
}

int EventHandlers::trigger(const QString &event) const
{
    const auto found = m_handlers.constFind(event.toLower());
    if (found == m_handlers.constEnd() || !found.value())
        return -1;
    // A copy: the handler may replace itself while it runs.
    const auto fn = found.value();
    fn();
    return 1;
}

int EventHandlers::post(QObject *context, const QString &event) const
{
    if (!has(event))
        return -1;
    const QString name = event.toLower();
    const EventHandlers *self = this;
    // `self` lives inside `context` (a window or control), so it is valid
    // whenever the queued call still runs.
    vr::post(context, [self, name] { self->trigger(name); });
    return 1;
}

} // namespace vr
