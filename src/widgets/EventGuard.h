#pragma once

#include <QObject>
#include <exception>
#include <type_traits>
#include <utility>

#include "widgets/Dialogs.h"

// Runs a handler so that no exception crosses Qt's event loop: an uncaught error is shown in
// the standard error dialog with its message.
template <typename F>
void runGuarded(F&& handler) {
    try {
        handler();
    } catch (const std::exception& e) {
        dialogs().error(QString::fromUtf8(e.what()));
    }
}

// Calls the handler with the arguments when it takes them, else without any.
template <typename Handler, typename... Args>
void callHandler(const Handler& handler, Args&&... args) {
    if constexpr (std::is_invocable_v<const Handler&, Args...>)
        handler(std::forward<Args>(args)...);
    else
        handler();
}

// Connects a signal to a handler through runGuarded; the handler ignores the signal's arguments
// unless it takes them.
template <typename Sender, typename Signal, typename Handler>
QMetaObject::Connection on(Sender* sender, Signal signal, QObject* context, Handler handler) {
    return QObject::connect(sender, signal, context, [handler](auto&&... args) {
        runGuarded([&] { callHandler(handler, args...); });
    });
}

// Like on(), but the handler runs only while enabled() holds (a command before the login, say).
template <typename Sender, typename Signal, typename Enabled, typename Handler>
QMetaObject::Connection onWhile(Sender* sender, Signal signal, QObject* context, Enabled enabled,
                                Handler handler) {
    return on(sender, signal, context, [enabled, handler](auto&&... args) {
        if (enabled()) callHandler(handler, args...);
    });
}
