/*
 * Tests the password helpers. CryptString and UnCryptString turn text into a prefixed scrambled
 * form and back, and UnCryptString throws ECryptError on any other text. hashPassword makes salted
 * argon2id strings, which isPasswordHash and passwordMatches check. Plain stored text is compared
 * byte for byte, and defaultPassword reads the first line of a file in a given folder.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "app/Password.h"

// The scrambled form is the 7-byte prefix "Crypted" followed by a body of the same length as the
// input. For example, "Baker-1" (7 bytes) becomes 14 bytes, and the empty text becomes just the
// prefix.
TEST(Password, ScrambledFormRoundTrips) {
    for (const QByteArray& text : {QByteArray(), QByteArray("a"), QByteArray("Baker-1"),
                                   QString::fromUtf8("Пароль 2024").toUtf8()}) {
        const QByteArray scrambled = CryptString(text);
        EXPECT_EQ(scrambled.size(), text.size() + 7);
        EXPECT_TRUE(scrambled.startsWith("Crypted"));
        if (!text.isEmpty()) {
            // The body must differ from the input whenever there is something to scramble.
            EXPECT_NE(scrambled.mid(7), text);
        }
        EXPECT_EQ(UnCryptString(scrambled), text);
    }
    EXPECT_EQ(UnCryptString("Crypted"), QByteArray());
}

// Two equal bytes come out different, so adjacent positions are not masked the same way.
TEST(Password, OddAndEvenPositionsUseDifferentMasks) {
    const QByteArray scrambled = CryptString("aa").mid(7);
    EXPECT_NE(scrambled[0], scrambled[1]);
}

TEST(Password, TextsInNoScrambledFormFail) {
    // The empty text and "Crypte" are too short to carry the prefix, "crypted123" differs only in
    // letter case, and a hash string is not a scrambled form either.
    for (const char* text : {"", "Crypte", "crypted123", "plain", "$argon2id$x"}) {
        try {
            UnCryptString(text);
            // Reached only when UnCryptString returned instead of throwing.
            ADD_FAILURE() << text;
        } catch (const ECryptError& e) {
            EXPECT_STREQ(e.what(), "UnCryptString failed");
        }
    }
}

TEST(Password, HashNamesItsSchemeAndChecksTheTypedText) {
    const QString hash = hashPassword(QStringLiteral("Хлеб-7"));
    EXPECT_TRUE(hash.startsWith(QLatin1String("$argon2id$")));
    EXPECT_FALSE(hash.startsWith(QLatin1String("Crypted")));
    EXPECT_TRUE(isPasswordHash(hash));
    // Two hashes of the same text differ, which shows each one carries its own salt.
    EXPECT_NE(hashPassword(QStringLiteral("Хлеб-7")), hash);  // salted
    EXPECT_TRUE(passwordMatches(QStringLiteral("Хлеб-7"), hash));
    EXPECT_FALSE(passwordMatches(QStringLiteral("хлеб-7"), hash));
    EXPECT_FALSE(passwordMatches(QString(), hash));
    // A malformed hash string is a mismatch, not an exception.
    EXPECT_FALSE(passwordMatches(QStringLiteral("Хлеб-7"), QStringLiteral("$argon2id$broken")));
}

TEST(Password, PlainPasswordsCompareByteForByte) {
    EXPECT_TRUE(passwordMatches(QStringLiteral("Baker-1"), QStringLiteral("Baker-1")));
    EXPECT_FALSE(passwordMatches(QStringLiteral("baker-1"), QStringLiteral("Baker-1")));
    EXPECT_FALSE(passwordMatches(QStringLiteral("Baker-1 "), QStringLiteral("Baker-1")));
    // An empty typed text matches an empty stored one, but nothing matches a missing stored value
    // (nullopt).
    EXPECT_TRUE(passwordMatches(QString(), QString()));
    EXPECT_FALSE(passwordMatches(QString(), std::nullopt));
    EXPECT_FALSE(passwordMatches(QStringLiteral("x"), std::nullopt));
}

// The folder path ends with '/', because defaultPassword is given it with the file name appended.
TEST(Password, DefaultComesFromTheFileBesideTheProgram) {
    QTemporaryDir dir;
    const QString folder = dir.path() + '/';
    EXPECT_EQ(defaultPassword(folder), std::nullopt);
    QFile f(folder + "korvel_default_password");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Тесто 1\r\nsecond line\n");
    f.close();
    // Only the first line counts, and its CRLF ending is removed.
    EXPECT_EQ(defaultPassword(folder), QStringLiteral("Тесто 1"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("\n");
    f.close();
    // An empty first line means there is no default, the same as a missing file.
    EXPECT_EQ(defaultPassword(folder), std::nullopt);
}

// A hash is verified at its own cost; one that asks for far more memory or passes than ours
// would freeze the login, so it counts as no known form.
TEST(Password, HashesCostingFarMoreThanOursAreNoKnownForm) {
    const QString ours = hashPassword(QStringLiteral("Хлеб-7"));
    // Our own hashes use m=65536, t=2, p=1, and the cases below are written relative to these
    // numbers.
    ASSERT_TRUE(ours.contains(QLatin1String("$m=65536,t=2,p=1$")));
    struct Case {
        const char* params;
        bool known;
    };
    // Memory up to 262144 (4 x 65536) and passes up to 8 (4 x 2) still count as known. One step
    // above either limit, a number that overflows, or an extra parameter makes the hash count as
    // no known form.
    for (const Case& c :
         {Case{"m=262144,t=8,p=1", true}, Case{"m=8,t=1,p=1", true},
          Case{"m=262145,t=2,p=1", false}, Case{"m=4194304,t=2,p=1", false},
          Case{"m=65536,t=9,p=1", false}, Case{"m=65536,t=4294967295,p=1", false},
          Case{"m=99999999999999999999,t=2,p=1", false}, Case{"m=65536,t=2,p=1,x=1", false}}) {
        // Keeps our salt and digest and swaps only the parameter part, so the parameters are the
        // only thing that changes.
        const QString hash =
            QString(ours).replace(QLatin1String("m=65536,t=2,p=1"), QLatin1String(c.params));
        EXPECT_EQ(isPasswordHash(hash), c.known) << c.params;
    }
}
