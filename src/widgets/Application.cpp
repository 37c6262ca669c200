/*
 * Every event passes through notify. Paint events go to paint, which catches exceptions itself.
 * All other events run under runGuarded. A Show event for a plain window, dialog or tool window
 * first fits it into its screen and names its controls by their hints.
 */
#include "widgets/Application.h"

#include <QTimer>
#include <QWidget>

#include "widgets/AccessibleNames.h"
#include "widgets/EventGuard.h"
#include "widgets/ScreenFit.h"

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
    if (event->type() == QEvent::Paint) return paint(receiver, event);
    if (event->type() == QEvent::Show) showing(receiver);
    bool handled = false;
    runGuarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

// A window about to be shown, but for menus and tool tips, which Qt places itself.
void Application::showing(QObject* receiver) {
    auto* w = qobject_cast<QWidget*>(receiver);
    if (!w || !w->isWindow()) return;
    const Qt::WindowType type = w->windowType();
    if (type != Qt::Window && type != Qt::Dialog && type != Qt::Tool) return;
    fitIntoScreen(w);
    nameByHints(w);
}

bool Application::paint(QObject* receiver, QEvent* event) {
    try {
        const bool handled = QApplication::notify(receiver, event);
        // A successful paint clears the receiver's failure mark; the isEmpty test skips the lookup
        // in the usual case.
        if (!failingPaints_.isEmpty()) failingPaints_.remove(receiver);
        return handled;
    } catch (const std::exception& e) {
        // A repeated failure is swallowed without another dialog.
        if (failingPaints_.contains(receiver)) return true;
        failingPaints_.insert(receiver);
        // The pointer is dropped when the object dies, so a later object at the same address is
        // not taken as already failing.
        connect(receiver, &QObject::destroyed, this,
                [this, receiver] { failingPaints_.remove(receiver); });
        // The zero-delay timer shows the dialog after the paint has returned to the event loop.
        // The text is copied because the exception does not outlive the catch.
        QTimer::singleShot(0, this,
                           [text = QString::fromUtf8(e.what())] { dialogs().error(text); });
        return true;
    }
}
