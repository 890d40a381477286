// SPDX-License-Identifier: MIT
#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <functional>

namespace vr {

// Runs `fn` after the current handler has returned: a queued call on the
// event loop, with `context` as its owner. When `context` is destroyed first,
// the call is dropped (a posted close of a window that is gone does nothing).
void post(QObject *context, std::function<void()> fn);

// Runs every posted call that is waiting (tests use it to let posted events
// happen deterministically).
void processPostedEvents();

// The handlers of one window or control, by event name ("clicked",
// "modified", "ue_refresh"). Names are matched without regard to case.
//
// trigger(): runs the handler at once; 1 when it ran, -1 when there is none.
// post():    queues it (see vr::post above) with `context` as owner; 1 when
//            queued, -1 when there is no handler. The handler is looked up
//            again when the call runs.
class EventHandlers {
public:
    void on(const QString &event, std::function<void()> handler);
    bool has(const QString &event) const;
    int trigger(const QString &event) const;
    int post(QObject *context, const QString &event) const;

private:
    QHash<QString, std::function<void()>> m_handlers;
};

} // namespace vr
