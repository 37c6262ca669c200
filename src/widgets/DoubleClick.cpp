/*
 * Filters the watched object's events: a left-button double click runs the handler guarded and is
 * consumed, and every other event passes on.
 */
#include "widgets/DoubleClick.h"

#include <QMouseEvent>

#include "widgets/EventGuard.h"

bool DoubleClick::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        runGuarded(handler_);
        return true;
    }
    return QObject::eventFilter(watched, event);
}
