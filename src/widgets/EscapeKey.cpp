/*
 * Watches a window for an unmodified Esc that reaches the window itself and runs the closing
 * action, guarded against exceptions.
 */
#include "widgets/EscapeKey.h"

#include <QKeyEvent>
#include <QWidget>

#include "widgets/EventGuard.h"

EscapeKey::EscapeKey(QWidget* window, std::function<void()> action)
    : QObject(window), action_(std::move(action)) {
    window->installEventFilter(this);
}

// A key that a child left unused reaches the window itself.
bool EscapeKey::eventFilter(QObject* watched, QEvent* event) {
    // Events aimed at the window's children are left alone, so a child that uses Esc keeps it.
    if (watched != parent() || event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier) return false;
    runGuarded(action_);
    return true;
}
