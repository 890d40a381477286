// SPDX-License-Identifier: MIT
#pragma once

#include <QValidator>

namespace vr::control {

// Keeps what is typed into a number edit mask ("###,###.00") to its shape:
// digits, grouping commas in the integer part, one point when the mask has
// places, an optional leading '-'; no more integer digits than the mask has
// places (leading zeros not counted) and no more decimal places. Letters and
// other characters are refused as they are typed. The text is read as a
// value by vr::Format::parseMasked when it is accepted.
class NumberMaskValidator : public QValidator {
public:
    NumberMaskValidator(const QString &mask, QObject *parent = nullptr);

    State validate(QString &input, int &pos) const override;

    int integerPlaces() const { return m_integerPlaces; }
    int decimalPlaces() const { return m_decimalPlaces; }

private:
    int m_integerPlaces = 0;
    int m_decimalPlaces = 0;
    bool m_hasPoint = false;
};

} // namespace vr::control
