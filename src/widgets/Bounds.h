#pragma once

#include <QRect>

class QWidget;

// Positions as the window description gives them: left, top, width, height relative to the
// parent's client area (below a group box's caption), negative tops included.
void setBounds(QWidget* w, int left, int top, int width, int height);
QRect bounds(const QWidget* w);
void setLeft(QWidget* w, int left);
void setTop(QWidget* w, int top);
void setWidth(QWidget* w, int width);
void setHeight(QWidget* w, int height);
