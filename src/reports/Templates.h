#pragma once

#include <cstddef>

// The five report templates: the settings key of section "Forms" that holds the path, the path
// box and tick box on the settings tab with the caption beside them, the default file in the
// program folder and the paper's own name (its heading), which titles its preview and files.
struct TemplateFile {
    const char* key;
    const char* edit;
    const char* tick;
    const char* caption;  // UTF-8
    const char* file;
    const char* title;  // UTF-8
};

// The papers in the order of the templates table.
enum Paper : size_t { kTransportSummary, kRouteSheet, kInvoice, kShiftSummary, kTorg12 };

inline constexpr TemplateFile kTemplates[] = {
    {"svodz", "Edit8", "chbx_1", "Сводная транспорта", "svodz.lrf", "Сводная по транспорту"},
    {"m_list", "Edit9", "chbx_2", "Маршрутный лист", "m_list.lrf", "Маршрутный лист"},
    {"nakl", "Edit10", "chbx_3", "Накладная", "naklA4.lrf", "Накладная"},
    {"svods", "Edit11", "chbx_4", "Сводная смены", "svods.lrf", "Итого за смену"},
    {"torg12", "Edit12", "chbx_5", "Торг 12", "torg12.lrf", "Товарная накладная"},
};
