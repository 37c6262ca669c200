/*
 * A static handler files Qt warnings in the living object's list and passes every other message to
 * the handler that was installed before it.
 */
#include "support/Warnings.h"

namespace {

CaughtWarnings* current = nullptr;

}  // namespace

CaughtWarnings::CaughtWarnings() {
    current = this;
    previous_ = qInstallMessageHandler(keep);
}

CaughtWarnings::~CaughtWarnings() {
    qInstallMessageHandler(previous_);
    current = nullptr;
}

void CaughtWarnings::keep(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtWarningMsg)
        current->texts_ << text;
    else
        current->previous_(type, context, text);
}
