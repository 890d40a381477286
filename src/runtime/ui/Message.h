// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <variant>

namespace vr {

// The message object: carries the parameter of a window opened with one and
// the text a closing response window hands back.
//
// Opening with a parameter sets exactly one of the three fields and resets
// the others (empty text, 0, no object); the opened window's `open` handler
// reads it. closeWithReturn(text) sets stringParm to the text.
struct Message {
    QString stringParm;
    double doubleParm = 0;
    QPointer<QObject> powerObjectParm;
    // The result an event mapped to a system message hands back (0 unless a
    // handler sets one).
    long returnValue = 0;

    void clear()
    {
        stringParm.clear();
        doubleParm = 0;
        powerObjectParm.clear();
    }
};

// The application's message object. The application object installs its own
// with setMessage(); until then (and after setMessage(nullptr)) a private
// instance serves, so the runtime works in tests without an application.
Message &message();
void setMessage(Message *m);

// One window parameter: nothing, a text, a number or an object (a data view).
class Parm {
public:
    Parm() = default;
    Parm(const QString &text) : m_v(text) {}
    Parm(const char *utf8) : m_v(QString::fromUtf8(utf8)) {}
    Parm(double number) : m_v(number) {}
    Parm(int number) : m_v(static_cast<double>(number)) {}
    Parm(long long number) : m_v(static_cast<double>(number)) {}
    Parm(QObject *object) : m_v(QPointer<QObject>(object)) {}

    // Writes the parameter into `m` (see Message).
    void applyTo(Message &m) const;

private:
    std::variant<std::monostate, QString, double, QPointer<QObject>> m_v;
};

} // namespace vr
