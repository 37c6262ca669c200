/*
 * Matches the source text byte for byte, ignoring context, disambiguation and count; an empty
 * result keeps the source caption.
 */
#include "app/DialogButtons.h"

#include <cstring>

QString TranslateDialogButtons::translate(const char*, const char* sourceText, const char*,
                                          int) const {
    // A null text is treated like any unmatched text.
    if (!sourceText) return {};
    if (std::strcmp(sourceText, "&Yes") == 0) return QStringLiteral("&Да");
    if (std::strcmp(sourceText, "&No") == 0) return QStringLiteral("&Нет");
    if (std::strcmp(sourceText, "Cancel") == 0) return QStringLiteral("Отмена");
    return {};
}
