// SPDX-License-Identifier: MIT
#include "runtime/ui/LineInputValidator.h"

#include "runtime/value/Text.h"

namespace vr {

// Judges the complete text as it would stand after a change, first by length, then by content.
LineInputValidator::LineInputValidator(int limit, bool refuseControlCharacters, QObject *parent)
    : QValidator(parent), m_limit(limit), m_refuseControlCharacters(refuseControlCharacters)
{
}

QValidator::State LineInputValidator::validate(QString &input, int &) const
{
    if (m_limit > 0 && characterCount(input) > m_limit)
        return Invalid;
    // There is no Intermediate answer, so a text is either taken at once or refused.
    if (m_refuseControlCharacters && holdsControlCharacter(input))
        return Invalid;
    return Acceptable;
}

} // namespace vr
