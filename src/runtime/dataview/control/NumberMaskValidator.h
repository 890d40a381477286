// SPDX-License-Identifier: MIT
#pragma once

#include <QValidator>

namespace vr::control {

// Keeps what is typed into a number edit mask ("###,###.00") to what the mask
// accepts while typing, as vr::Format::typing says: digits, grouping commas
// and a point where the mask has them, no sign, no more integer digits and
// places than the mask has. The text is read as a value by
// vr::Format::parseMasked when it is accepted.
class NumberMaskValidator : public QValidator {
public:
    NumberMaskValidator(const QString &mask, QObject *parent = nullptr);

    State validate(QString &input, int &pos) const override;

private:
    QString m_mask;
};

} // namespace vr::control
