#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

#include "engine/Template.h"

class QPainter;

// How the objects of a template look on paper, the same on printed pages, in the preview and in
// the designer. The painter measures in hundredths of a millimetre.

// The font of a text object, sized in drawing units.
QFont objectFont(const ReportObject& o);

// Draws an object in its box (mm). A text object shows `text` in `font` (its objectFont); a valid
// `highlight` is laid over its fill.
void drawObject(QPainter& painter, const ReportObject& o, const QRectF& box, const QString& text,
                const QFont& font, const QColor& highlight = QColor());

// Scales a painter on a device of the given resolution to hundredths of a millimetre.
void scaleToHundredthsOfMm(QPainter& painter, double dpiX, double dpiY);
