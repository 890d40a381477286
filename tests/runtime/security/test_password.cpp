// SPDX-License-Identifier: MIT
#include "runtime/security/PasswordHash.h"

#include <QTest>
#include <sodium.h>

// Runs the vr password functions over three kinds of stored value: hashes they make themselves,
// plain text, and hashes made directly with libsodium in other formats. QtTest runs a slot once
// per row of the slot with the same name plus _data, so column names and types must agree with the
// QFETCH calls. Fresh hashes must verify and need no renewal; plain text and the older formats
// must still verify but ask for a new hash.
class TestPassword : public QObject {
    Q_OBJECT
private slots:
    void hashVerifies_data();
    void hashVerifies();
    void plainStoredPassword_data();
    void plainStoredPassword();
    void hashesAreSaltedAndMarked();
    void olderHashesVerifyAndAreRenewed_data();
    void olderHashesVerifyAndAreRenewed();
};

void TestPassword::hashVerifies_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("matches");
    QTest::newRow("same") << "kwt" << "kwt" << true;
    QTest::newRow("letter case differs") << "Secret" << "secret" << false;
    QTest::newRow("trailing blank differs") << "abc" << "abc " << false;
    QTest::newRow("chinese") << "密码123" << "密码123" << true;
    QTest::newRow("empty password") << "" << "" << true;
    QTest::newRow("empty typed") << "x" << "" << false;
}

void TestPassword::hashVerifies()
{
    QFETCH(QString, password);
    QFETCH(QString, typed);
    QFETCH(bool, matches);
    const QString hash = vr::hashPassword(password);
    QVERIFY(vr::isPasswordHash(hash));
    QCOMPARE(vr::verifyPassword(hash, typed), matches);
    // Were this true for a hash just made, a caller that renews on it would never come to an end.
    QVERIFY(!vr::passwordNeedsRehash(hash));
}

void TestPassword::plainStoredPassword_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("matches");
    QTest::newRow("equal") << "kwt" << "kwt" << true;
    QTest::newRow("case differs") << "KWT" << "kwt" << false;
    // Nothing is trimmed: the four stored characters differ from the three typed.
    QTest::newRow("stored with blank") << " kwt" << "kwt" << false;
    // Qt compares a null QString equal to an empty one, so a bare comparison would let an empty
    // password in here.
    QTest::newRow("null stored") << QString() << "" << false;
}

void TestPassword::plainStoredPassword()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, matches);
    QVERIFY(!vr::isPasswordHash(stored));
    QCOMPARE(vr::verifyPassword(stored, typed), matches);
    QVERIFY(vr::passwordNeedsRehash(stored));
}

void TestPassword::hashesAreSaltedAndMarked()
{
    const QString a = vr::hashPassword(QStringLiteral("same"));
    const QString b = vr::hashPassword(QStringLiteral("same"));
    QVERIFY(a.startsWith(QLatin1String("$argon2id$")));
    // Each hash carries its own random salt, so equal passwords must not give equal strings.
    QVERIFY(a != b);
    QVERIFY(a.size() <= 128);
    QVERIFY(!vr::verifyPassword(a.left(a.size() - 2), QStringLiteral("same")));
}

void TestPassword::olderHashesVerifyAndAreRenewed_data()
{
    QTest::addColumn<QString>("stored");
    QVERIFY(sodium_init() >= 0);
    char out[crypto_pwhash_STRBYTES] = {};
    // Length 3 leaves out the terminating zero of "old".
    QCOMPARE(crypto_pwhash_str_alg(out, "old", 3, crypto_pwhash_argon2i_OPSLIMIT_INTERACTIVE,
                                   crypto_pwhash_argon2i_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2I13),
             0);
    QTest::newRow("argon2i") << QString::fromLatin1(out);
    char scrypt[crypto_pwhash_scryptsalsa208sha256_STRBYTES] = {};
    QCOMPARE(crypto_pwhash_scryptsalsa208sha256_str(scrypt, "old", 3,
                                                    crypto_pwhash_scryptsalsa208sha256_OPSLIMIT_INTERACTIVE,
                                                    crypto_pwhash_scryptsalsa208sha256_MEMLIMIT_INTERACTIVE),
             0);
    QTest::newRow("scrypt") << QString::fromLatin1(scrypt);
}

void TestPassword::olderHashesVerifyAndAreRenewed()
{
    QFETCH(QString, stored);
    QVERIFY(vr::isPasswordHash(stored));
    QVERIFY(vr::verifyPassword(stored, QStringLiteral("old")));
    QVERIFY(!vr::verifyPassword(stored, QStringLiteral("Old")));
    // Typing the stored hash itself must fail; a plain text comparison would accept it.
    QVERIFY(!vr::verifyPassword(stored, stored));
    QVERIFY(vr::passwordNeedsRehash(stored));
}

QTEST_GUILESS_MAIN(TestPassword)
#include "test_password.moc"
