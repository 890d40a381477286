// SPDX-License-Identifier: MIT
#include "runtime/dataview/control/NumberMaskValidator.h"

#include "runtime/value/Format.h"

namespace vr::control {

// Maps the answer of Format::typing for the text and the mask to a validator state; partial text
// stays allowed, so a number can be typed key by key.
NumberMaskValidator::NumberMaskValidator(const QString &mask, QObject *parent) : QValidator(parent), m_mask(mask)
{
}

QValidator::State NumberMaskValidator::validate(QString &input, int &) const
{
    switch (Format::typing(input, m_mask)) {
    case Format::Typing::Refused: return Invalid;
    case Format::Typing::Partial: return Intermediate;
    case Format::Typing::Complete: return Acceptable;
    }
    return Invalid;
}

} // namespace vr::control
