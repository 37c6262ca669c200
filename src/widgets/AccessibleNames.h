#pragma once

#include <initializer_list>
#include <utility>

class QWidget;

// The names that assistive technology reads out. A control is named by the name given here, else
// by its caption or the label whose buddy it is, else by its hint.

// Names controls whose caption is missing or does not tell what they do; UTF-8 texts.
void setAccessibleNames(std::initializer_list<std::pair<QWidget*, const char*>> names);
// Names by its hint every control of the window that has neither a name nor a caption.
void nameByHints(QWidget* window);
