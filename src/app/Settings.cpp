#include "app/Settings.h"

#include <QFile>
#include <QSaveFile>
// Only the narrow class is used, compiled here: UTF-8 bytes pass through unchanged.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <stdexcept>

#include "app/ProgramDir.h"

namespace {

class Ini {
  public:
    explicit Ini(const QString& fileName) {
        ini_.SetUnicode(true);
        // A missing file reads as empty; one that exists but cannot be read must not be
        // overwritten by a save.
        readable_ = ini_.LoadFile(QFile::encodeName(fileName).constData()) == SI_OK ||
                    !QFile::exists(fileName);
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

    // Replaces the file as a whole, so that a failed save leaves the old file as it was.
    bool save(const QString& fileName) {
        std::string text;
        if (!readable_ || ini_.Save(text) != SI_OK) return false;
        QSaveFile file(fileName);
        return file.open(QIODevice::WriteOnly) &&
               file.write(text.data(), qint64(text.size())) == qint64(text.size()) && file.commit();
    }

  private:
    bool readable_ = false;
    CSimpleIniA ini_{/*isUtf8=*/true, /*multiKey=*/false, /*multiLine=*/false};
};

}  // namespace

Settings::Settings(const QString& fileName) : fileName_(fileName) {}

QString Settings::locate(const QString& programDir) {
    const QString inProgramDir = programDir + kSettingsFile;
    return QFile::exists(inProgramDir) ? inProgramDir : kSettingsFile;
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

void Settings::write(const QString& section, const QString& key, const QString& value) {
    Ini ini(fileName_);
    ini.set(section, key, value);
    if (!ini.save(fileName_))
        throw std::runtime_error(
            QStringLiteral("Не удается записать файл \"%1\"").arg(fileName_).toStdString());
}
