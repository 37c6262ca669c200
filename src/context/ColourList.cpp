/*
 * Turns a check list box's ticked items into colour list text, unticks items the settings file
 * cannot hold, and tests names against such text.
 */
#include "context/ColourList.h"

#include "context/Settings.h"
#include "data/Trim.h"
#include "widgets/CheckListBox.h"

QString colourListText(const CheckListBox& list) {
    // Ticked items "A" and " B " give "0;A;B".
    QString text = QStringLiteral("0");
    for (int i = 0; i < list.count(); ++i)
        if (list.checked(i)) text += QLatin1Char(';') + trimText(list.itemText(i));
    return text;
}

QStringList uncheckUnstorable(CheckListBox& list) {
    QStringList left;
    for (int i = 0; i < list.count(); ++i) {
        const QString item = trimText(list.itemText(i));
        if (!list.checked(i) || Settings::storable(item)) continue;
        list.setChecked(i, false);
        left << item;
    }
    return left;
}

bool inColourList(const QString& name, const QString& list) {
    // Plain substring search: "Ann" is found in "0;Anna", so a name inside a longer one counts.
    const QString trimmed = trimText(name);
    return !trimmed.isEmpty() && list.contains(trimmed);
}
