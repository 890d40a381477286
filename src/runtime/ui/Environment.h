// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace vr {

// What the platform reports about itself (the system's `environment`).
struct Environment {
    QString osType;       // "linux", "windows", ...
    QString osVersion;    // as the platform reports it
    QString cpuType;      // "x86_64", ...
    int screenWidth = 0;  // pixels of the primary screen
    int screenHeight = 0;
    int numberOfColors = 0;
};

// Fills `env`; 1 on success, -1 when the platform cannot report (no screen).
int getEnvironment(Environment &env);

// For tests: makes every later getEnvironment() fail (-1) until switched off.
void setEnvironmentQueryFails(bool fails);

} // namespace vr
