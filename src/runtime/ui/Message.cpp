// SPDX-License-Identifier: MIT
#include "runtime/ui/Message.h"

namespace vr {

namespace {
// Keeps the current message object and writes window parameters into one.
Message *g_installed = nullptr;
Message &fallback()
{
    static Message m;
    return m;
}
} // namespace

Message &message()
{
    return g_installed ? *g_installed : fallback();
}

void setMessage(Message *m)
{
    g_installed = m;
}

void Parm::applyTo(Message &m) const
{
    // Clearing first lets an empty Parm, which matches no branch below, still reset the three
    // parameter fields; returnValue keeps its value.
    m.clear();
    if (const auto *s = std::get_if<QString>(&m_v))
        m.stringParm = *s;
    else if (const auto *d = std::get_if<double>(&m_v))
        m.doubleParm = *d;
    else if (const auto *o = std::get_if<QPointer<QObject>>(&m_v))
        m.powerObjectParm = *o;
}

} // namespace vr
