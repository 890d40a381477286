// SPDX-License-Identifier: MIT
#include "runtime/dataview/control/NumberMaskValidator.h"

namespace vr::control {

NumberMaskValidator::NumberMaskValidator(const QString &mask, QObject *parent) : QValidator(parent)
{
    bool afterPoint = false;
    for (const QChar c : mask) {
        if (c == QLatin1Char('.')) {
            afterPoint = true;
            m_hasPoint = true;
        } else if (c == QLatin1Char('#') || c == QLatin1Char('0')) {
            ++(afterPoint ? m_decimalPlaces : m_integerPlaces);
        }
    }
}

QValidator::State NumberMaskValidator::validate(QString &input, int &) const
{
    const QString s = input.trimmed();
    if (s.isEmpty())
        return Acceptable; // an emptied box is "no value"
    int integerDigits = 0;
    int decimals = 0;
    bool seenPoint = false;
    bool significant = false;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c == QLatin1Char('-') && i == 0)
            continue;
        if (c == QLatin1Char('.')) {
            if (seenPoint || !m_hasPoint)
                return Invalid;
            seenPoint = true;
            continue;
        }
        if (c == QLatin1Char(',')) {
            if (seenPoint)
                return Invalid;
            continue;
        }
        if (!c.isDigit() || c.unicode() > 127)
            return Invalid;
        if (seenPoint) {
            if (++decimals > m_decimalPlaces)
                return Invalid;
        } else {
            if (c != QLatin1Char('0'))
                significant = true;
            if (significant && ++integerDigits > m_integerPlaces)
                return Invalid;
        }
    }
    if (s == QLatin1String("-"))
        return Intermediate;
    return Acceptable;
}

} // namespace vr::control
