#include "widgets/Application.h"

#include <QTimer>

#include "widgets/EventGuard.h"

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
    if (event->type() == QEvent::Paint) return paint(receiver, event);
    bool handled = false;
    runGuarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

bool Application::paint(QObject* receiver, QEvent* event) {
    try {
        const bool handled = QApplication::notify(receiver, event);
        if (!failingPaints_.isEmpty()) failingPaints_.remove(receiver);
        return handled;
    } catch (const std::exception& e) {
        if (failingPaints_.contains(receiver)) return true;
        failingPaints_.insert(receiver);
        connect(receiver, &QObject::destroyed, this,
                [this, receiver] { failingPaints_.remove(receiver); });
        QTimer::singleShot(0, this,
                           [text = QString::fromUtf8(e.what())] { dialogs().error(text); });
        return true;
    }
}
