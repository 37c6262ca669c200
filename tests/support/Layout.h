#pragma once

#include <QRect>
#include <QStringList>
#include <utility>
#include <vector>

class QWidget;

// Controls placed over each other on purpose (a picture behind a grid, say).
using Overlaps = std::vector<std::pair<const QWidget*, const QWidget*>>;

// What a window shows wrongly at its present size: a control that its parents cut, or two
// controls (labels, boxes, buttons, lists, grids, navigators, tab rows) that cover each other.
// Group boxes and tab controls only hold controls; their frames are not looked at.
QStringList layoutFaults(const QWidget* window, const Overlaps& allowed = {});
