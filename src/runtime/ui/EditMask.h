// SPDX-License-Identifier: MIT
#pragma once

#include "runtime/ui/SingleLineEdit.h"
#include "runtime/value/Value.h"

#include <optional>

namespace vr {

// Edit mask (`em_`): a single-line edit that takes text of one shape.
//
// The mask decides the kind:
//   "####", "##"           Numeric: up to that many digits (a leading '-'
//                          allowed when the range allows it)
//   "###,###.00"           Decimal: digits with the mask's places; shown
//                          grouped as the mask says once the edit is left
//   "yyyy-mm-dd"           Date, "hh:mm:ss" Time, "yyyy-mm-dd hh:mm:ss" DateTime:
//                          fixed positions, blanks where nothing is typed
//   anything else          String: '#' a digit, '!' an upper-case letter,
//                          'a' a letter or digit, 'x' any character,
//                          other characters literal
// A spin edit (setSpin) steps a Numeric or Decimal value with Up/Down or the
// wheel by the increment, within the range; stepping counts as a change.
// `modified` follows the single-line edit's rules.
class EditMask : public SingleLineEdit {
    Q_OBJECT
public:
    enum class Kind { String, Numeric, Decimal, Date, Time, DateTime };

    explicit EditMask(QWidget *parent = nullptr);

    void setMask(const QString &mask);
    const QString &mask() const { return m_mask; }
    Kind kind() const { return m_kind; }

    void setSpin(bool on) { m_spin = on; }
    bool isSpin() const { return m_spin; }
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

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QString shown(const QString &raw) const;

    QString m_mask;
    Kind m_kind = Kind::String;
    int m_places = 0;
    bool m_spin = false;
    long long m_min = 0;
    long long m_max = 0;
    long long m_step = 1;
};

} // namespace vr
