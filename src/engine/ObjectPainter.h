#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <optional>

#include "engine/Template.h"

class QPainter;

// How the objects of a template look on paper, the same on printed pages, in the preview and in
// the designer. The painter measures in hundredths of a millimetre.

// The font of a text object, sized in drawing units.
QFont objectFont(const ReportObject& o);

// How a text stands in the width of a text object that is not turned: on one line no wider than
// the object, which the painter lays out alone, or on the lines a layout breaks it into (at word
// ends, and within a word longer than a line, when it wraps); their height in drawing units.
struct TextLines {
    bool oneLine = true;
    double height = 0;
};
TextLines measureLines(const ReportObject& o, const QString& text, const QFont& font);

// Draws an object in its box (mm). A text object shows `text` in `font` (its objectFont), on the
// `lines` measured for it when given; a valid `highlight` is laid over its fill.
void drawObject(QPainter& painter, const ReportObject& o, const QRectF& box, const QString& text,
                const QFont& font, const QColor& highlight = QColor(),
                const std::optional<TextLines>& lines = std::nullopt);

// The height (mm) a text object needs to show a text whole that stands on `lines`: their height
// and the space kept above and below them.
double neededHeight(const TextLines& lines);
// Where the lines of `text` stand when the object is drawn in `box` (mm); beyond the box, less
// the space kept at its sides, is what the box cuts off.
QRectF textBounds(const ReportObject& o, const QRectF& box, const QString& text, const QFont& font);
// The part of a text object's box that shows its text (mm).
QRectF textArea(const ReportObject& o, const QRectF& box);

// Scales a painter on a device of the given resolution to hundredths of a millimetre.
void scaleToHundredthsOfMm(QPainter& painter, double dpiX, double dpiY);
