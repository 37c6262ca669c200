/*
 * Provides the scrambled "Crypted" form of settings text, Argon2 hashing through libsodium, the
 * check of a typed password against a stored plain or hashed one, and the reading of the
 * installation's default password file. isPasswordHash decides which comparison passwordMatches
 * makes, and every libsodium call is preceded by initSodium.
 */
#include "app/Password.h"

#include <sodium.h>

#include <QFile>
#include <QRegularExpression>

#include "context/ProgramDir.h"

namespace {

const QByteArray kMarker = QByteArrayLiteral("Crypted");
constexpr char kOddMask = 0x05;
constexpr char kEvenMask = 0x0A;

// Positions counted from 1: index 0 is an odd position.
QByteArray scramble(QByteArray bytes) {
    // Each index gets the same mask in both directions, so scrambling a scrambled text restores
    // it; UnCryptString relies on this.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(bytes[i] ^ (i % 2 ? kEvenMask : kOddMask));
    return bytes;
}

// Our hashes cost 64 MiB and two passes; a stored hash may ask for up to four times either.
// Checking one that asks for more would freeze the login for minutes or take gigabytes.
constexpr quint64 kMaxMemoryKiB = 4 * crypto_pwhash_MEMLIMIT_INTERACTIVE / 1024;
constexpr quint64 kMaxPasses = 4 * crypto_pwhash_OPSLIMIT_INTERACTIVE;

void initSodium() {
    // The static runs sodium_init only once; if it failed, every later call throws again instead
    // of using the library.
    static const bool ready = sodium_init() >= 0;
    if (!ready) throw std::runtime_error("libsodium could not be initialised");
}

}  // namespace

QByteArray CryptString(const QByteArray& text) { return kMarker + scramble(text); }

QByteArray UnCryptString(const QByteArray& text) {
    if (!text.startsWith(kMarker)) throw ECryptError();
    return scramble(text.mid(kMarker.size()));
}

QString hashPassword(const QString& password) {
    initSodium();
    const QByteArray bytes = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, bytes.constData(), bytes.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("password hashing ran out of memory");
    // fromLatin1 suits the library's output, which is ASCII text ended by a terminator.
    return QString::fromLatin1(out);
}

bool isPasswordHash(const QString& text) {
    static const QRegularExpression form(QStringLiteral(
        R"(^\$argon2id?\$v=19\$m=(\d{1,10}),t=(\d{1,10}),p=\d{1,3}\$[A-Za-z0-9+/]+\$[A-Za-z0-9+/]+\z)"));
    const QRegularExpressionMatch match = form.match(text);
    // Ten digits at most keep toULongLong from overflowing; with kMaxMemoryKiB at 262144, a hash
    // with m=262144 is accepted and one with m=262145 is refused.
    return match.hasMatch() && match.captured(1).toULongLong() <= kMaxMemoryKiB &&
           match.captured(2).toULongLong() <= kMaxPasses;
}

bool passwordMatches(const QString& typed, const std::optional<QString>& loginPassword) {
    if (!loginPassword) return false;
    const QByteArray bytes = typed.toUtf8();
    if (!isPasswordHash(*loginPassword)) return bytes == loginPassword->toUtf8();
    initSodium();
    const QByteArray hash = loginPassword->toLatin1();
    // A libsodium hash string fits crypto_pwhash_STRBYTES bytes with its terminator, so a longer
    // text is refused before it reaches the verifier.
    if (hash.size() >= crypto_pwhash_STRBYTES) return false;
    return crypto_pwhash_str_verify(hash.constData(), bytes.constData(), bytes.size()) == 0;
}

std::optional<QString> defaultPassword(const QString& programDir) {
    QFile file(programDir + kDefaultPasswordFile);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray line = file.readLine();
    while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
    if (line.isEmpty()) return std::nullopt;
    return QString::fromUtf8(line);
}
