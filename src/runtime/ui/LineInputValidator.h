// SPDX-License-Identifier: MIT
#pragma once

#include <QValidator>

namespace vr {

// What a single-line editor takes while it is typed into, pasted into or
// dropped on. A change is refused whole, never cut, when it would make the
// text longer than `limit` characters (vr::characterCount; 0: no limit), or,
// when `refuseControlCharacters`, put a control character other than the
// tab into it (vr::holdsControlCharacter). Qt's own limit of a line edit
// (maxLength) cuts a paste to fit, without a word; editors that use this
// one set no maxLength. Text set by code is not checked.
class LineInputValidator : public QValidator {
public:
    LineInputValidator(int limit, bool refuseControlCharacters, QObject *parent = nullptr);

    State validate(QString &input, int &pos) const override;

private:
    int m_limit;
    bool m_refuseControlCharacters;
};

} // namespace vr
