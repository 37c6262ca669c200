/*
 * Finds layout faults in a window. Each visible control that is not inside another control is
 * clipped to what its ancestors leave visible. It is reported as cut when that part is smaller
 * than the control, and as covering every earlier control whose visible part it meets. Pairs in
 * the allowed list are not reported, and a pair with nullptr allows that control to be cut.
 */
#include "support/Layout.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>

#include "widgets/DBNavigator.h"

namespace {

// Only these kinds count as controls, so widgets inside them are treated as their parts.
bool isControl(const QWidget* w) {
    return qobject_cast<const QLabel*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractButton*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractScrollArea*>(w) ||
           qobject_cast<const QTabBar*>(w) || qobject_cast<const DBNavigator*>(w);
}

// A control that is not a part of another one (a spin box's text, a navigator's button).
bool isWholeControl(const QWidget* w, const QWidget* window) {
    if (!isControl(w)) return false;
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (isControl(p)) return false;
    return true;
}

// The part of a control that its parents leave visible, in the window's coordinates.
QRect visiblePart(const QWidget* control, const QWidget* window) {
    QRect r = control->rect();
    // The walk relies on window being an ancestor of control. Each step moves the rectangle into
    // the parent's coordinates and clips it to the parent.
    for (const QWidget* w = control; w != window; w = w->parentWidget())
        r = r.translated(w->pos()).intersected(w->parentWidget()->rect());
    return r;
}

QString nameOf(const QWidget* w) {
    QString name = w->objectName();
    const QString text = w->property("text").toString();
    if (!text.isEmpty()) name += QStringLiteral(" \"%1\"").arg(text);
    // The name is the object name followed by the quoted text property, the text alone, or the
    // class name when both are empty.
    return name.isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : name;
}

bool allowedPair(const Overlaps& allowed, const QWidget* a, const QWidget* b) {
    for (const auto& [x, y] : allowed)
        if ((x == a && y == b) || (x == b && y == a)) return true;
    return false;
}

}  // namespace

QStringList layoutFaults(const QWidget* window, const Overlaps& allowed) {
    std::vector<std::pair<const QWidget*, QRect>> shown;
    for (const QWidget* w : window->findChildren<QWidget*>())
        if (w->isVisible() && isWholeControl(w, window))
            shown.emplace_back(w, visiblePart(w, window));
    QStringList faults;
    for (size_t i = 0; i < shown.size(); ++i) {
        const auto& [w, part] = shown[i];
        if (part.size() != w->size() && !allowedPair(allowed, w, nullptr))
            faults << QStringLiteral("%1 is cut").arg(nameOf(w));
        // Comparing only with earlier controls checks each pair once, naming the later-found
        // control as the one that covers.
        for (size_t j = 0; j < i; ++j) {
            const auto& [other, otherPart] = shown[j];
            if (part.intersects(otherPart) && !allowedPair(allowed, w, other))
                faults << QStringLiteral("%1 covers %2").arg(nameOf(w), nameOf(other));
        }
    }
    return faults;
}
