// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace vr {

// The run-time layer's major revision (it names the module of the stock
// pictures).
inline constexpr int kRuntimeMajorRevision = 1;

// What the platform reports about itself (the system's `environment`).
struct Environment {
    QString osType;       // "linux", "windows", ...
    QString osVersion;    // as the platform reports it
    QString cpuType;      // "x86_64", ...
    int screenWidth = 0;  // pixels of the primary screen
    int screenHeight = 0;
    int numberOfColors = 0;
    int majorRevision = 0; // the run-time layer's, kRuntimeMajorRevision
};

// Fills `env`; 1 on success, -1 when the platform cannot report (no screen).
int getEnvironment(Environment &env);

// For tests: makes every later getEnvironment() fail (-1) until switched off.
void setEnvironmentQueryFails(bool fails);

} // namespace vr
