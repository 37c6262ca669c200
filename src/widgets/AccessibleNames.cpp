/*
 * Sets the names that assistive technology reads out, either from explicit UTF-8 pairs or, for
 * controls without a name or caption, from their tool tips.
 */
#include "widgets/AccessibleNames.h"

#include <QAbstractButton>
#include <QLabel>

namespace {

// A caption is a button's non-empty text, or a QLabel that is a direct child of the same parent
// and has this widget as its buddy.
bool hasCaption(const QWidget* w) {
    if (const auto* button = qobject_cast<const QAbstractButton*>(w))
        return !button->text().isEmpty();
    if (!w->parentWidget()) return false;
    for (const QLabel* label : w->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (label->buddy() == w) return true;
    return false;
}

}  // namespace

void setAccessibleNames(std::initializer_list<std::pair<QWidget*, const char*>> names) {
    for (const auto& [control, name] : names) control->setAccessibleName(QString::fromUtf8(name));
}

void nameByHints(QWidget* window) {
    // Names already set are kept. Every descendant of the window is checked, and the tool tip is
    // trimmed before use.
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->accessibleName().isEmpty() && !w->toolTip().isEmpty() && !hasCaption(w))
            w->setAccessibleName(w->toolTip().trimmed());
}
