// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace vr {

// Password hashing with libsodium's argon2id (crypto_pwhash_str, interactive
// limits). The hash string is self-describing ("$argon2id$v=19$m=...") and
// at most 128 characters. Nothing here logs or keeps a password.

// A new salted hash of `password` (its UTF-8 bytes); empty when libsodium
// cannot work (out of memory).
QString hashPassword(const QString &password);

// True when `stored` is a libsodium password hash string ("$argon2id$",
// "$argon2i$", "$7$" scrypt), false for anything else (a plain password).
bool isPasswordHash(const QString &stored);

// True when `typed` is the password of `stored`: for a hash, by libsodium's
// verification; for a stored plain password (rows from before hashing), by
// exact, case-sensitive comparison of the texts. A null or empty `stored`
// never matches a non-empty typed password; empty matches empty only as plain.
bool verifyPassword(const QString &stored, const QString &typed);

// True when `stored` should be replaced by hashPassword(typed) after a
// successful verification: a plain password, or a hash with weaker limits.
bool passwordNeedsRehash(const QString &stored);

} // namespace vr
