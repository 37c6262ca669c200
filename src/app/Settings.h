#pragma once

#include <QString>

// The settings file: single keys of named sections, names without regard to letter case, UTF-8;
// every write goes to the file at once.
class Settings {
public:
    explicit Settings(const QString& fileName);
    QString fileName() const { return fileName_; }
    QString read(const QString& section, const QString& key, const QString& defaultValue) const;
    void write(const QString& section, const QString& key, const QString& value);

private:
    QString fileName_;
};
