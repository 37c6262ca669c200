#pragma once

// The five report templates: the settings key of section "Forms" that holds the path, the path
// box and tick box on the settings tab with the caption beside them, and the default file in the
// program folder.
struct TemplateFile {
    const char* key;
    const char* edit;
    const char* tick;
    const char* caption;  // UTF-8
    const char* file;
};

// The templates' places in the table below.
enum TemplateIndex { kTransportSummary, kRouteSheet, kInvoice, kShiftSummary, kTorg12 };

inline constexpr TemplateFile kTemplates[] = {
    {"svodz", "Edit8", "chbx_1", "Сводная транспорта", "svodz.lrf"},  // transport summary
    {"m_list", "Edit9", "chbx_2", "Маршрутный лист", "m_list.lrf"},   // route sheet
    {"nakl", "Edit10", "chbx_3", "Накладная", "naklA4.lrf"},          // plain invoice
    {"svods", "Edit11", "chbx_4", "Сводная смены", "svods.lrf"},      // shift summary
    {"torg12", "Edit12", "chbx_5", "Торг 12", "torg12.lrf"},          // TORG-12 invoice
};
