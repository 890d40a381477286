// SPDX-License-Identifier: MIT
#pragma once

#include <QtGlobal>

// The owner-drawn menu renderer. It has no window of its own; the
// application holds its one instance (inv_supermenu) and the frame sets its
// styles and registers itself with it.
class nvo_supermenu_class {
public:
    nvo_supermenu_class();
    ~nvo_supermenu_class();
    nvo_supermenu_class(const nvo_supermenu_class &) = delete;
    nvo_supermenu_class &operator=(const nvo_supermenu_class &) = delete;

    // Style of highlighted items (1 to 11).
    qint16 menustyle = 1;
    // Background style of items that are not highlighted (0 to 4).
    qint16 menubkstyle = 0;
    // RGB colours at which the gradients end and start (0 until set).
    qint32 color_end = 0;
    qint32 color_start = 0;
};
