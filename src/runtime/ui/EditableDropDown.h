// SPDX-License-Identifier: MIT
#pragma once

class QComboBox;

namespace vr {

// What every drop-down the user may type into gets, whichever control shows
// it (a drop-down list box, a data view's drop-down editor). Call it once the
// combo box is editable; a combo box that takes no typing is left alone.
//
// - A typed text stays as typed until the user picks an entry. Qt's editable
//   combo box completes what is typed with the first entry that begins with
//   it, letter case ignored, and Enter or a focus loss then takes that entry:
//   "1" became "12". It gets no completion at all.
// - An entry stands for the typed text only when its text is the same,
//   letter case included ("a_b" is not the entry "A_b"): without a completer
//   the combo box compares case-sensitively.
// - Enter adds no entry to the list.
// - Its open list has rows as high as the list of a drop-down that takes no
//   typing. The style draws that list's rows as menu items (the font's
//   height and a margin); an editable one's rows would be only the font's
//   height, the glyphs touching the highlight.
void keepTypedText(QComboBox *combo);

} // namespace vr
