#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <stdexcept>

// A settings password that is in none of the known forms.
class ECryptError : public std::runtime_error {
  public:
    ECryptError() : std::runtime_error("UnCryptString failed") {}
};

// The scrambled form: "Crypted" followed by the text's bytes, each combined by exclusive or with
// one mask on odd positions and another on even ones.
QByteArray CryptString(const QByteArray& text);
// Back from the scrambled form; raises ECryptError for any other text.
QByteArray UnCryptString(const QByteArray& text);

// The salted one-way hash of a password (Argon2id), as one line of text naming its scheme.
QString hashPassword(const QString& password);
// A hash in our scheme whose memory and passes are within reach; any other text is no hash.
bool isPasswordHash(const QString& text);

// Whether the typed text is the login password, which is either plain (compared byte for byte)
// or a hash. No login password matches nothing.
bool passwordMatches(const QString& typed, const std::optional<QString>& loginPassword);

// The default password of the installation: the first line of "korvel_default_password" in the
// program folder; nothing when the file is missing or empty.
std::optional<QString> defaultPassword(const QString& programDir);
