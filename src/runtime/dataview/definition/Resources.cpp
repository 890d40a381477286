// SPDX-License-Identifier: MIT
// The library velmora_resources carries the program's stored definitions and
// images as Qt resources (src/Resources.cmake); this file only gives the
// library a source of its own, so it exists before any resource does.
namespace vr {
int resourcesLibraryAnchor = 0;
} // namespace vr
