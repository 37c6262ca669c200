/*
 * Each add raises its running count and throws through beyond once the count passes its
 * ReportBounds limit. The message starts with the source when one was given.
 */
#include "engine/ReportBounds.h"

#include "engine/ReportError.h"

void ReportTally::beyond(qint64 bound, const QString& what) const {
    const QString reason = QStringLiteral("отчёт больше %1 %2").arg(bound).arg(what);
    throw ReportError(source_.isEmpty() ? reason : source_ + QStringLiteral(": ") + reason);
}

void ReportTally::addPages(qint64 count) {
    pages_ += count;
    if (pages_ > ReportBounds::kMaxPages)
        beyond(ReportBounds::kMaxPages, QStringLiteral("страниц"));
}

void ReportTally::addItems(qint64 count) {
    items_ += count;
    if (items_ > ReportBounds::kMaxItems)
        beyond(ReportBounds::kMaxItems, QStringLiteral("объектов на страницах"));
}

void ReportTally::addCharacters(qint64 count) {
    // Checked before adding, so a failing count leaves the character total as it was.
    requireRoom(count);
    characters_ += count;
}

void ReportTally::requireRoom(qint64 characters) const {
    if (characters_ + characters > ReportBounds::kMaxCharacters)
        beyond(ReportBounds::kMaxCharacters, QStringLiteral("знаков текста"));
}
