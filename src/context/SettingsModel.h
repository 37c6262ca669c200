#pragma once

#include <QString>
#include <array>

// The settings the parts of the main window read: the settings tab writes them from its boxes
// as they change (and the colour lists at the login and the save), everyone else reads them.
struct SettingsModel {
    QString firmName;     // the report variable "FirmName"
    QString firmAddress;  // "FirmAdr"
    // Template paths in the order of the templates table: transport summary, route sheet,
    // invoice, shift summary, TORG-12.
    std::array<QString, 5> templates;
    bool staff = true;       // "Вести учет персонала" as ticked now
    bool ingredient = true;  // "Вести учет ингридиентов" as ticked now
    // The in-memory colour lists of the order grid.
    QString YellowList, GreenList, BlueList;
};
