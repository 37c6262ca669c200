/*
 * Registers one custom event type and offers it to the focus widget, then to each parent in turn,
 * until one accepts it.
 */
#include "widgets/EditingDone.h"

#include <QApplication>
#include <QWidget>

QEvent::Type editingDoneRequest() {
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

void finishFocusedEditing() {
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        QEvent request(editingDoneRequest());
        request.ignore();
        QCoreApplication::sendEvent(w, &request);
        if (request.isAccepted()) return;
    }
}
