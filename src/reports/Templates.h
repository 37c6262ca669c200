#pragma once

#include <cstddef>

// The five report templates: the path box and tick box on the settings tab with the caption
// beside them, and the paper's own name (its heading), which titles its preview and files. The
// settings keep their paths in the same order.
struct TemplateFile {
    const char* edit;
    const char* tick;
    const char* caption;  // UTF-8
    const char* title;    // UTF-8
};

// The papers in the order of the templates table.
enum Paper : size_t { kTransportSummary, kRouteSheet, kInvoice, kShiftSummary, kTorg12 };

inline constexpr TemplateFile kTemplates[] = {
    {"Edit8", "chbx_1", "Сводная транспорта", "Сводная по транспорту"},
    {"Edit9", "chbx_2", "Маршрутный лист", "Маршрутный лист"},
    {"Edit10", "chbx_3", "Накладная", "Накладная"},
    {"Edit11", "chbx_4", "Сводная смены", "Итого за смену"},
    {"Edit12", "chbx_5", "Торг 12", "Товарная накладная"},
};
