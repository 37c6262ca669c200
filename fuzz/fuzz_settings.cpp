// The settings reader: a settings file of any content, one key read, then another key written.
// Input: the section's name on the first line, the key's on the second, the file after them.
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <stdexcept>

#include "Check.h"
#include "context/Settings.h"

namespace {

const QString kProbeSection = QStringLiteral("korvel-fuzz");
const QString kProbeKey = QStringLiteral("probe");

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

template <typename F>
bool fails(F&& access) {
    try {
        access();
    } catch (const std::runtime_error&) {
        return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype first = input.indexOf('\n');
    const qsizetype second = first < 0 ? -1 : input.indexOf('\n', first + 1);
    if (second < 0) return 0;
    const QString section = QString::fromUtf8(input.left(first));
    const QString key = QString::fromUtf8(input.mid(first + 1, second - first - 1));
    const QByteArray content = input.mid(second + 1);

    const QString path = dir.filePath(QStringLiteral("korvel_l.ini"));
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
               file.write(content) == content.size());
    file.close();

    Settings ini(path);
    std::optional<QString> value;
    try {
        value = ini.value(section, key);
    } catch (const std::runtime_error&) {
        // A file that does not read as settings: every access fails and the file stays.
        FUZZ_CHECK(fails([&] { ini.readInt(section, key, 7); }));
        FUZZ_CHECK(fails([&] { ini.write(kProbeSection, kProbeKey, QStringLiteral("1")); }));
        FUZZ_CHECK(fileBytes(path) == content);
        return 0;
    }
    try {
        const int number = ini.readInt(section, key, 7);
        FUZZ_CHECK(value || number == 7);
    } catch (const std::runtime_error&) {
        FUZZ_CHECK(value.has_value());
    }

    // Writing another key keeps every stored value; a file that cannot be read stays as it is.
    try {
        ini.write(kProbeSection, kProbeKey, QStringLiteral("1"));
    } catch (const std::runtime_error&) {
        FUZZ_CHECK(fileBytes(path) == content);
        return 0;
    }
    FUZZ_CHECK(ini.value(kProbeSection, kProbeKey) == QStringLiteral("1"));
    const bool probed = section.compare(kProbeSection, Qt::CaseInsensitive) == 0 &&
                        key.compare(kProbeKey, Qt::CaseInsensitive) == 0;
    if (!probed) FUZZ_CHECK(ini.value(section, key) == value);
    return 0;
}
