#pragma once

#include <QRect>

class QWidget;

// Positions as the window description gives them: left, top, width, height relative to the
// parent's client area, negative tops included. A group box's client area begins 2 pixels right
// of its left edge and 16 below its top, below the caption.
void setBounds(QWidget* w, int left, int top, int width, int height);
QRect bounds(const QWidget* w);
int leftOf(const QWidget* w);
int topOf(const QWidget* w);
int widthOf(const QWidget* w);
int heightOf(const QWidget* w);
void setLeft(QWidget* w, int left);
void setTop(QWidget* w, int top);
void setWidth(QWidget* w, int width);
void setHeight(QWidget* w, int height);
