#pragma once

#include <QString>
#include <optional>
#include <vector>

// The settings file: keys of named sections, names without regard to letter case, UTF-8.
// Nothing is kept between two accesses: every read loads the file, every write loads, changes
// and saves it at once. Any directory entry at the file's path that cannot be read as such text
// (a folder, an unreadable file, a link to nothing) raises an error on every access, so that
// neither a default nor a save takes its place.
class Settings {
  public:
    explicit Settings(const QString& fileName);
    QString fileName() const { return fileName_; }

    // The key's value, or nothing when the file or the key is missing.
    std::optional<QString> value(const QString& section, const QString& key) const;
    QString read(const QString& section, const QString& key, const QString& defaultValue) const;
    // A whole number; any other text raises an error naming it.
    int readInt(const QString& section, const QString& key, int defaultValue) const;
    struct Entry {
        QString section;
        QString key;
        QString value;
    };
    // Stores the values in one new file that replaces the old one whole. Raises an error when a
    // value is not storable or the file cannot be written; the file is then as it was.
    void write(const std::vector<Entry>& entries);
    void write(const QString& section, const QString& key, const QString& value);

    // Whether the value reads back exactly as written and can add no line to the file: no
    // control character, no space at either end.
    static bool storable(const QString& value);

    // "korvel_l.ini" in the program folder when there is any directory entry of that name there,
    // else the bare name (the file in the working directory).
    static QString locate(const QString& programDir);

  private:
    QString fileName_;
};
