#pragma once

#include <QString>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <variant>
#include <vector>

class Settings;

// The keys of the settings file, in the order the file is written.
enum class Setting {
    DatabaseFile,
    Password,
    FirmName,
    FirmAddress,
    TransportSummaryTemplate,
    RouteSheetTemplate,
    InvoiceTemplate,
    ShiftSummaryTemplate,
    Torg12Template,
    Top,
    Left,
    Height,
    Width,
    Staff,
    Ingredient,
    YellowList,
    GreenList,
    BlueList,
};

// When a key is read: at start-up, at the login, or never (it is only written).
enum class ReadAt { StartUp, Login, Never };

// How a key's text is taken and given back.
enum class SettingKind {
    Text,    // as it is
    Path,    // as it is; the default names a file in the program folder
    Number,  // a whole number; any other text fails the read
    Flag,    // "0" is off, any other text on; written "1" or "0"
    Stored,  // as it is, and nothing when missing: no default
};

// Whether a save writes a key always, or only when it is given a value for it (a new password,
// a colour list whose check list has items); a key not written keeps its stored value.
enum class WriteWhen { Always, Given };

// The settings the parts of the main window read, and the one table of their keys in the file.
// It starts with the defaults of the start-up keys. The settings tab's boxes keep their values
// here as they change; the main window applies what a load reads, key by key.
struct SettingsModel {
    SettingsModel();

    QString databaseFile;
    std::optional<QString> password;  // as stored: plain, scrambled or hashed
    QString firmName;                 // the report variable "FirmName"
    QString firmAddress;              // "FirmAdr"
    // Template paths in the order of the templates table: transport summary, route sheet,
    // invoice, shift summary, TORG-12.
    std::array<QString, 5> templates;
    // The main window's place and size.
    int top, left, height, width;
    bool staff;       // "Вести учет персонала"
    bool ingredient;  // "Вести учет ингридиентов"
    // The in-memory colour lists of the order grid; empty until the login reads them.
    QString YellowList, GreenList, BlueList;

    // The field of a text key, of a flag key.
    QString& text(Setting setting);
    bool& flag(Setting setting);

    // Reads the keys of the moment in table order. Each is in the model before `applied` is
    // called with it, so that it takes effect before the next is read. A key that cannot be
    // read raises an error; the keys after it are then as they were.
    void load(const Settings& file, ReadAt when, const QString& programDir,
              const std::function<void(Setting)>& applied = {});
    // Takes the keys of the moment from another model.
    void take(SettingsModel other, ReadAt when);
    // Stores the keys in one new file, in table order; a key written when given only when
    // `given` holds its text, which the model takes once the file is written. Raises an error
    // when the file cannot be written; the file and the model are then as they were.
    void save(Settings& file, const std::map<Setting, QString>& given = {});

  private:
    using Field = std::variant<QString*, std::optional<QString>*, int*, bool*>;
    // A key of the file and the field it is read into and written from.
    struct Key {
        Setting setting;
        const char* section;
        const char* name;      // as written
        const char* fallback;  // the default text; none for a stored key
        SettingKind kind;
        ReadAt readAt;
        WriteWhen write;
        Field field;
        // As read, when spelled otherwise. The file's names match in any letter case, so it
        // differs from the written name only in the case of its letters.
        const char* readAs = nullptr;
    };
    // Every key in file order, bound to this model's fields.
    std::vector<Key> keys();

    Field field(Setting setting);
    // Sets a field from its text in the file.
    static void set(const Key& key, const QString& text);
    static void read(const Settings& file, const Key& key, const QString& programDir);
    // The text a save writes, nothing when the key is not written.
    static std::optional<QString> written(const Key& key, const std::map<Setting, QString>& given);
};
