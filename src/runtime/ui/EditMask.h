// SPDX-License-Identifier: MIT
#pragma once

#include "runtime/ui/SingleLineEdit.h"
#include "runtime/value/Value.h"

#include <optional>

class QAbstractButton;
class QTimer;

namespace vr {

// Edit mask (`em_`): a single-line edit that takes text of one shape.
//
// The mask decides the kind, and vr::Format what the edit takes
// (Format::typing while it is typed, Format::parseMasked for its value):
//   "####", "##"           Numeric: up to that many digits; no sign
//   "###,###.00"           Decimal: digits with the mask's places; shown
//                          grouped as the mask says once the edit is left
//                          (any number mask with a point or grouping)
//   "yyyy-mm-dd"           Date, "hh:mm:ss" Time, "yyyy-mm-dd hh:mm:ss" DateTime
//                          (any mask of date or time codes): fixed positions
//                          (Format::maskPlaces), blanks where nothing is typed
//   anything else          String: '#' a digit, '!' upper-cased, '^'
//                          lower-cased, 'a' a letter or digit, 'x' any
//                          character, other characters literal
// A spin edit (setSpin) shows spin buttons at its right edge, an up arrow
// over a down arrow, as a spin control does; the text stays clear of them.
// A press on a button steps once, and held down it repeats. Up/Down and the
// wheel step the same way:
//   Numeric, Decimal  the value by the increment; at the range's ends it stops
//                     (clamps, as the system's spin control does: no wrapping).
//                     An empty edit or one that holds no number steps from 0
//                     into the range. Without a range (maximum not above
//                     minimum) there are no ends.
//   Time              the section that holds the cursor (hours, minutes or
//                     seconds; a cursor at a section's end still counts for
//                     that section) by the increment, clamped to 0..23 or
//                     0..59; the other sections keep their values; blank
//                     positions read as 0, so a stepped time is always whole.
//                     The cursor stays in its section.
//   other kinds       do not step.
// A button whose direction is at its end is disabled. A step is the user's
// change: `modified` follows on Enter or focus loss, once, as for typing. A
// read-only edit does not step. Pointer moves over the buttons are the edit's
// own (its mouse events and event filters see them), so the buttons count as
// part of the box. Assistive tools see the buttons as the edit's children,
// push buttons "增加" and "减少", whose press action steps.
// `modified` follows the single-line edit's rules.
class EditMask : public SingleLineEdit {
    Q_OBJECT
public:
    enum class Kind { String, Numeric, Decimal, Date, Time, DateTime };

    explicit EditMask(QWidget *parent = nullptr);

    void setMask(const QString &mask);
    const QString &mask() const { return m_mask; }
    Kind kind() const { return m_kind; }

    void setSpin(bool on);
    // Range and increment of a spin edit (whole numbers, as the masks that
    // spin here are years, months and counts).
    void setSpinRange(long long minimum, long long maximum);
    void setSpinIncrement(long long step) { m_step = step; }
    long long spinMinimum() const { return m_min; }
    long long spinMaximum() const { return m_max; }

    // The text as shown, without the blanks of unfilled positions.
    QString text() const;
    void setText(const QString &text);
    // The text read by the mask (vr::Format::parseMasked): a null value for
    // an empty edit, a Long or an exact Decimal at the mask's places for a
    // number mask, a date or time; nothing when the text does not fit.
    std::optional<Value> value() const;
    // Shows `v` as the mask does ("###,###.00": 1234.5 as "1,234.50").
    void setValue(const Value &v);

    // Steps a spin edit as the user does (Up: +1 step, Down: -1 step).
    void stepBy(int steps);

    // The spin buttons, nullptr while the edit does not spin. They take no
    // mouse events themselves (the edit does); their click() steps.
    QAbstractButton *spinUpButton() const;
    QAbstractButton *spinDownButton() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    class SpinButton;

    QString shown(const QString &raw) const;
    bool canStep(int direction) const;
    void stepTime(int steps);
    int timeSection() const;
    void layoutSpinButtons();
    void updateSpinButtons();
    // +1 over the up button, -1 over the down button, 0 elsewhere.
    int spinButtonAt(const QPoint &pos) const;
    void pressSpin(int direction);
    void releaseSpin();
    void repeatSpin();

    QString m_mask;
    Kind m_kind = Kind::String;
    bool m_spin = false;
    long long m_min = 0;
    long long m_max = 0;
    long long m_step = 1;
    SpinButton *m_up = nullptr;
    SpinButton *m_down = nullptr;
    QTimer *m_repeat = nullptr;
    int m_pressed = 0;  // direction of the button held down, 0 for none
};

} // namespace vr
