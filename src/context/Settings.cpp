#include "context/Settings.h"

#include <QFile>
#include <QStringDecoder>
// Only the narrow class is used, compiled here: UTF-8 bytes pass through unchanged.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <stdexcept>

#include "context/ProgramDir.h"
#include "data/WholeFile.h"

namespace {

// Far more than any settings file holds; a larger file is not read into memory.
constexpr qint64 kMaxFileSize = 16 << 20;

std::runtime_error cannotRead(const QString& fileName, const QString& reason) {
    return std::runtime_error(QStringLiteral("Не удается прочитать файл настроек \"%1\": %2")
                                  .arg(fileName, reason)
                                  .toStdString());
}

// UTF-8 text without control characters other than tab and line ends.
bool isSettingsText(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    if (utf8.hasError()) return false;
    for (const QChar ch : text)
        if ((ch < QLatin1Char(' ') && ch != QLatin1Char('\t') && ch != QLatin1Char('\n') &&
             ch != QLatin1Char('\r')) ||
            ch == QChar(0x7f))
            return false;
    return true;
}

// The file's bytes, or nothing when there is no such entry. Any other failure raises an error:
// an entry that is there but cannot be read (a dangling link, a pipe) must not read as a missing
// file.
std::optional<QByteArray> readSettingsFile(const QString& fileName) {
    FileBytes file = readWholeFile(fileName, kMaxFileSize);
    if (file.missing) return std::nullopt;
    if (file.failure.isEmpty() && !isSettingsText(file.bytes))
        file.failure = QStringLiteral("это не текст в кодировке UTF-8");
    if (!file.failure.isEmpty()) throw cannotRead(fileName, file.failure);
    return file.bytes;
}

class Ini {
  public:
    explicit Ini(const QString& fileName) {
        ini_.SetUnicode(true);
        const std::optional<QByteArray> bytes = readSettingsFile(fileName);
        if (bytes && ini_.LoadData(bytes->constData(), size_t(bytes->size())) != SI_OK)
            throw cannotRead(fileName, QStringLiteral("ошибка чтения"));
    }

    std::optional<QString> value(const QString& section, const QString& key) const {
        const char* v = ini_.GetValue(section.toUtf8().constData(), key.toUtf8().constData());
        if (!v) return std::nullopt;
        return QString::fromUtf8(v);
    }

    void set(const QString& section, const QString& key, const QString& value) {
        ini_.SetValue(section.toUtf8().constData(), key.toUtf8().constData(),
                      value.toUtf8().constData());
    }

    // Replaces the file as a whole, so that a failure leaves the old file as it was. Returns the
    // reason of a failure, empty on success.
    QString save(const QString& fileName) const {
        std::string text;
        if (ini_.Save(text) != SI_OK) return QStringLiteral("ошибка записи");
        // A key before the first section may start with a byte order mark; written first, it
        // would be taken for the file's own mark and lost. The file then gets a mark of its own.
        if (text.starts_with(SI_UTF8_SIGNATURE)) text.insert(0, SI_UTF8_SIGNATURE);
        return writeWholeFile(fileName, QByteArray::fromStdString(text));
    }

  private:
    CSimpleIniA ini_{/*isUtf8=*/true, /*multiKey=*/false, /*multiLine=*/false};
};

}  // namespace

Settings::Settings(const QString& fileName) : fileName_(fileName) {}

QString Settings::locate(const QString& programDir) {
    const QString inProgramDir = programDir + kSettingsFile;
    return hasEntry(inProgramDir) ? inProgramDir : kSettingsFile;
}

std::optional<QString> Settings::value(const QString& section, const QString& key) const {
    return Ini(fileName_).value(section, key);
}

QString Settings::read(const QString& section, const QString& key,
                       const QString& defaultValue) const {
    return value(section, key).value_or(defaultValue);
}

int Settings::readInt(const QString& section, const QString& key, int defaultValue) const {
    const auto text = value(section, key);
    if (!text) return defaultValue;
    bool ok = false;
    const int n = text->trimmed().toInt(&ok);
    if (!ok)
        throw std::runtime_error(QStringLiteral("\"%1\" не является целым числом ([%2] %3)")
                                     .arg(*text, section, key)
                                     .toStdString());
    return n;
}

// The reader trims spaces at both ends of a value and ends it at a line break; a lone
// surrogate does not survive UTF-8.
bool Settings::storable(const QString& value) {
    if (value.startsWith(QLatin1Char(' ')) || value.endsWith(QLatin1Char(' '))) return false;
    for (const QChar ch : value)
        if (ch.category() == QChar::Other_Control) return false;
    return QString::fromUtf8(value.toUtf8()) == value;
}

void Settings::write(const QString& section, const QString& key, const QString& value) {
    write({{section, key, value}});
}

void Settings::write(const std::vector<Entry>& entries) {
    for (const Entry& entry : entries)
        if (!storable(entry.value))
            throw std::runtime_error(
                QStringLiteral("Значение [%1] %2 нельзя сохранить в файле \"%3\" так, чтобы оно "
                               "читалось как введено")
                    .arg(entry.section, entry.key, fileName_)
                    .toStdString());
    Ini ini(fileName_);
    for (const Entry& entry : entries) ini.set(entry.section, entry.key, entry.value);
    const QString failure = ini.save(fileName_);
    if (!failure.isEmpty())
        throw std::runtime_error(QStringLiteral("Не удается записать файл \"%1\": %2")
                                     .arg(fileName_, failure)
                                     .toStdString());
}
