/*
 * Binds each settings key to a field of this model through a table that keys() rebuilds on every
 * call, holding pointers into this object. load reads one moment's keys into their fields by kind,
 * take copies those fields from another model by table position, and save gathers each written
 * key's text, writes the file once, then takes the given values.
 */
#include "context/SettingsModel.h"

#include <algorithm>

#include "context/Settings.h"

namespace {

using S = Setting;
using K = SettingKind;
using R = ReadAt;
using W = WriteWhen;

// Section and key names in the table are plain ASCII literals.
QString latin1(const char* text) { return QString::fromLatin1(text); }

}  // namespace

// Only start-up keys with a default are preset. Paths wait for load, whose default adds the
// program folder. The password has no default and stays nothing. Login and never-read keys start
// empty.
SettingsModel::SettingsModel() {
    for (const Key& key : keys())
        if (key.readAt == ReadAt::StartUp && key.kind != SettingKind::Path && key.fallback)
            set(key, QString::fromUtf8(key.fallback));
}

// Both models' tables come from this one list, so take can pair them by index.
std::vector<SettingsModel::Key> SettingsModel::keys() {
    return {
        {S::DatabaseFile, "DB", "DataBaseName", nullptr, K::Text, R::Never, W::Always,
         &databaseFile},
        {S::Password, "User", "Passwd", nullptr, K::Stored, R::StartUp, W::Given, &password},
        {S::FirmName, "Firm", "NameFirm", "Наименование фирмы", K::Text, R::StartUp, W::Always,
         &firmName},
        {S::FirmAddress, "Firm", "AdressFirm", "Адрес", K::Text, R::StartUp, W::Always,
         &firmAddress},
        {S::TransportSummaryTemplate, "Forms", "svodz", "svodz.lrf", K::Path, R::StartUp, W::Always,
         &templates[0]},
        {S::RouteSheetTemplate, "Forms", "m_list", "m_list.lrf", K::Path, R::StartUp, W::Always,
         &templates[1]},
        {S::InvoiceTemplate, "Forms", "nakl", "naklA4.lrf", K::Path, R::StartUp, W::Always,
         &templates[2]},
        {S::ShiftSummaryTemplate, "Forms", "svods", "svods.lrf", K::Path, R::StartUp, W::Always,
         &templates[3]},
        {S::Torg12Template, "Forms", "torg12", "torg12.lrf", K::Path, R::StartUp, W::Always,
         &templates[4]},
        {S::Top, "items", "top", "0", K::Number, R::StartUp, W::Always, &top},
        {S::Left, "items", "left", "0", K::Number, R::StartUp, W::Always, &left},
        {S::Height, "items", "height", "731", K::Number, R::StartUp, W::Always, &height},
        {S::Width, "items", "width", "1019", K::Number, R::StartUp, W::Always, &width, "Width"},
        {S::Staff, "items", "personal", "1", K::Flag, R::StartUp, W::Always, &staff},
        {S::Ingredient, "items", "ingredient", "1", K::Flag, R::StartUp, W::Always, &ingredient},
        {S::YellowList, "ColColor", "spisok1", "0", K::Text, R::Login, W::Given, &YellowList},
        {S::GreenList, "ColColor", "spisok2", "0", K::Text, R::Login, W::Given, &GreenList},
        {S::BlueList, "ColColor", "spisok3", "0", K::Text, R::Login, W::Given, &BlueList},
    };
}

// Builds the whole table and returns the field of the first entry with that setting, a pointer
// into this model.
SettingsModel::Field SettingsModel::field(Setting setting) {
    const std::vector<Key> all = keys();
    const auto key =
        std::find_if(all.begin(), all.end(), [&](const Key& k) { return k.setting == setting; });
    return key->field;
}

// std::get throws std::bad_variant_access when the field is not a plain QString, e.g.
// text(Setting::Top) or text(Setting::Password).
QString& SettingsModel::text(Setting setting) { return *std::get<QString*>(field(setting)); }

bool& SettingsModel::flag(Setting setting) { return *std::get<bool*>(field(setting)); }

// Number uses toInt, so non-numeric text becomes 0 here, unlike readInt in read. For Flag, even
// empty text is on. Stored wraps the text, so it is no longer nothing.
void SettingsModel::set(const Key& key, const QString& text) {
    switch (key.kind) {
        case SettingKind::Text:
        case SettingKind::Path:
            *std::get<QString*>(key.field) = text;
            return;
        case SettingKind::Number:
            *std::get<int*>(key.field) = text.toInt();
            return;
        case SettingKind::Flag:
            *std::get<bool*>(key.field) = text != QLatin1String("0");
            return;
        case SettingKind::Stored:
            *std::get<std::optional<QString>*>(key.field) = text;
            return;
    }
}

// The name looked up is readAs when set. A missing Path key defaults to the program folder plus
// the file name, e.g. "D:/prog/" and "svodz.lrf" give "D:/prog/svodz.lrf". A Number key that is
// not a whole number throws from readInt.
void SettingsModel::read(const Settings& file, const Key& key, const QString& programDir) {
    const QString section = latin1(key.section);
    const QString name = latin1(key.readAs ? key.readAs : key.name);
    const QString fallback = QString::fromUtf8(key.fallback);
    switch (key.kind) {
        case SettingKind::Text:
        case SettingKind::Flag:
            set(key, file.read(section, name, fallback));
            return;
        case SettingKind::Path:
            set(key, file.read(section, name, programDir + fallback));
            return;
        case SettingKind::Number:
            *std::get<int*>(key.field) = file.readInt(section, name, fallback.toInt());
            return;
        case SettingKind::Stored:
            *std::get<std::optional<QString>*>(key.field) = file.value(section, name);
            return;
    }
}

// Keys of other moments are left untouched; an empty applied function is not called.
void SettingsModel::load(const Settings& file, ReadAt when, const QString& programDir,
                         const std::function<void(Setting)>& applied) {
    for (const Key& key : keys()) {
        if (key.readAt != when) continue;
        read(file, key, programDir);
        if (applied) applied(key.setting);
    }
}

// std::visit picks the field's pointer type, and std::get reads the same type from the other
// model's entry at the same index.
void SettingsModel::take(SettingsModel other, ReadAt when) {
    const std::vector<Key> mine = keys();
    const std::vector<Key> theirs = other.keys();
    for (size_t i = 0; i < mine.size(); ++i)
        if (mine[i].readAt == when)
            std::visit([&](auto* to) { *to = *std::get<decltype(to)>(theirs[i].field); },
                       mine[i].field);
}

// A Given key is written only from the map, e.g. Password missing from given yields nothing, so
// the file keeps its stored value. Other keys convert their field, and an Always Stored key
// holding nothing is skipped.
std::optional<QString> SettingsModel::written(const Key& key,
                                              const std::map<Setting, QString>& given) {
    if (key.write == WriteWhen::Given) {
        const auto value = given.find(key.setting);
        if (value == given.end()) return std::nullopt;
        return value->second;
    }
    switch (key.kind) {
        case SettingKind::Text:
        case SettingKind::Path:
            return *std::get<QString*>(key.field);
        case SettingKind::Number:
            return QString::number(*std::get<int*>(key.field));
        case SettingKind::Flag:
            return QLatin1String(*std::get<bool*>(key.field) ? "1" : "0");
        case SettingKind::Stored:
            return *std::get<std::optional<QString>*>(key.field);
    }
    return std::nullopt;
}

// Entries use key.name, never readAs, so Width is saved as "width". The map reaches the model only
// after file.write returns, so a throwing write changes neither.
void SettingsModel::save(Settings& file, const std::map<Setting, QString>& given) {
    const std::vector<Key> all = keys();
    std::vector<Settings::Entry> entries;
    for (const Key& key : all)
        if (const std::optional<QString> text = written(key, given))
            entries.push_back({latin1(key.section), latin1(key.name), *text});
    file.write(entries);
    for (const Key& key : all)
        if (key.write == WriteWhen::Given && given.contains(key.setting))
            set(key, given.at(key.setting));
}
