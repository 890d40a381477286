// SPDX-License-Identifier: MIT
#include "runtime/ui/Environment.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSysInfo>

namespace vr {

namespace {
// Answers a query about the platform from Qt's system and primary screen data, unless the
// file-wide switch here makes it fail before anything is read.
bool g_fails = false;
}

void setEnvironmentQueryFails(bool fails)
{
    g_fails = fails;
}

int getEnvironment(Environment &env)
{
    if (g_fails)
        return -1;
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return -1;
    env.osType = QSysInfo::productType();
    env.osVersion = QSysInfo::productVersion();
    env.cpuType = QSysInfo::currentCpuArchitecture();
    env.screenWidth = screen->geometry().width();
    env.screenHeight = screen->geometry().height();
    // Depths from 24 bits up give 16777216, so a depth of 32 never reaches the shift, where it
    // would overflow an int.
    env.numberOfColors = screen->depth() >= 24 ? 16777216 : (1 << screen->depth());
    env.majorRevision = kRuntimeMajorRevision;
    return 1;
}

} // namespace vr
