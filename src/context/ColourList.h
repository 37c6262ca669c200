#pragma once

#include <QString>
#include <QStringList>

class CheckListBox;

// A colour list: "0", then for every checked item ";" and the item's trimmed text.
QString colourListText(const CheckListBox& list);

// Unticks the checked items whose trimmed text the settings file cannot hold as it reads (a line
// break or another control character in a recipient's name) and returns those texts.
QStringList uncheckUnstorable(CheckListBox& list);

// A recipient belongs to a colour list when its trimmed name occurs anywhere in the list's text
// (letter case counts); an empty name belongs to none.
bool inColourList(const QString& name, const QString& list);
