// SPDX-License-Identifier: MIT
#include "runtime/security/PasswordHash.h"

#include <QByteArray>
#include <sodium.h>

namespace vr {
namespace {

// Hashes and checks passwords through libsodium, and still accepts stored plain texts. The stored
// string's prefix picks the path: no known prefix means a text comparison, otherwise the matching
// libsodium verifier runs. Each entry that calls the library first asks sodiumReady, which
// initialises it once and keeps the result, even a failure, for the rest of the process.
bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

} // namespace

QString hashPassword(const QString &password)
{
    if (!sodiumReady())
        return QString();
    QByteArray bytes = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    const int rc = crypto_pwhash_str(out, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                                     crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE);
    // Wipes the UTF-8 copy before the result is looked at, so a failure clears it too; the
    // caller's string is untouched.
    sodium_memzero(bytes.data(), static_cast<size_t>(bytes.size()));
    if (rc != 0)
        return QString();
    return QString::fromLatin1(out);
}

bool isPasswordHash(const QString &stored)
{
    // Looks at the prefix only; a malformed hash passes here and fails in verification.
    return stored.startsWith(QLatin1String("$argon2id$")) || stored.startsWith(QLatin1String("$argon2i$"))
        || stored.startsWith(QLatin1String("$7$"));
}

bool verifyPassword(const QString &stored, const QString &typed)
{
    if (stored.isNull())
        return false;
    if (!isPasswordHash(stored)) {
        // A plain password from before hashing: the exact text decides.
        return stored == typed;
    }
    if (!sodiumReady())
        return false;
    const QByteArray hash = stored.toLatin1();
    // Leaves room for the terminating zero that the zero-filled buffer supplies.
    if (hash.size() >= crypto_pwhash_STRBYTES)
        return false;
    char str[crypto_pwhash_STRBYTES] = {};
    memcpy(str, hash.constData(), static_cast<size_t>(hash.size()));
    QByteArray bytes = typed.toUtf8();
    const auto length = static_cast<unsigned long long>(bytes.size());
    // crypto_pwhash_str_verify knows the argon2 strings only; scrypt has its own.
    const bool ok = stored.startsWith(QLatin1String("$7$"))
        ? crypto_pwhash_scryptsalsa208sha256_str_verify(str, bytes.constData(), length) == 0
        : crypto_pwhash_str_verify(str, bytes.constData(), length) == 0;
    sodium_memzero(bytes.data(), static_cast<size_t>(bytes.size()));
    return ok;
}

bool passwordNeedsRehash(const QString &stored)
{
    if (!isPasswordHash(stored) || !sodiumReady())
        return true;
    const QByteArray hash = stored.toLatin1();
    // Non-zero covers both differing limits and a string the function cannot read, such as
    // scrypt's "$7$", so those are reported for rehashing as well.
    return crypto_pwhash_str_needs_rehash(hash.constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0;
}

} // namespace vr
