/*
 * Converts between design coordinates and Qt geometry by shifting by the parent's client origin.
 * The single-value setters read the current bounds and rewrite one part.
 */
#include "widgets/Bounds.h"

#include <QGroupBox>

namespace {

// Where the parent's client area begins: a group box's lies below its caption.
QPoint clientOrigin(const QWidget* w) {
    // Only a direct QGroupBox parent shifts the origin.
    return qobject_cast<const QGroupBox*>(w->parentWidget()) ? QPoint(2, 16) : QPoint(0, 0);
}

}  // namespace

void setBounds(QWidget* w, int left, int top, int width, int height) {
    // Example: left 8, top 10 inside a group box puts the widget's geometry at (10, 26).
    w->setGeometry(QRect(QPoint(left, top) + clientOrigin(w), QSize(width, height)));
}

QRect bounds(const QWidget* w) { return w->geometry().translated(-clientOrigin(w)); }

int leftOf(const QWidget* w) { return bounds(w).left(); }
int topOf(const QWidget* w) { return bounds(w).top(); }
int widthOf(const QWidget* w) { return bounds(w).width(); }
int heightOf(const QWidget* w) { return bounds(w).height(); }

void setLeft(QWidget* w, int left) {
    const QRect b = bounds(w);
    setBounds(w, left, b.top(), b.width(), b.height());
}

void setTop(QWidget* w, int top) {
    const QRect b = bounds(w);
    setBounds(w, b.left(), top, b.width(), b.height());
}

// Width and height need no origin shift, since the origin only moves the position.
void setWidth(QWidget* w, int width) { w->resize(width, w->height()); }

void setHeight(QWidget* w, int height) { w->resize(w->width(), height); }
