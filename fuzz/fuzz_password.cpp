// The reader of a stored password in the legacy scrambled form, and the plain password compare.
#include <cstdint>

#include "Check.h"
#include "app/Password.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // Any text survives scrambling and back.
    FUZZ_CHECK(UnCryptString(CryptString(bytes)) == bytes);
    // A stored text either unscrambles back to itself or fails with the one documented error.
    try {
        const QByteArray plain = UnCryptString(bytes);
        FUZZ_CHECK(bytes.startsWith("Crypted") && CryptString(plain) == bytes);
    } catch (const ECryptError&) {
        FUZZ_CHECK(!bytes.startsWith("Crypted"));
    }
    // A plain stored password matches itself and not a longer text (a hash is checked by
    // libsodium, too slow by design to fuzz here).
    const QString stored = QString::fromUtf8(bytes);
    if (!isPasswordHash(stored)) {
        FUZZ_CHECK(passwordMatches(stored, stored));
        FUZZ_CHECK(!passwordMatches(stored + QLatin1Char('x'), stored));
    }
    FUZZ_CHECK(!passwordMatches(stored, std::nullopt));
    return 0;
}
