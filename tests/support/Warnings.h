#pragma once

#include <QStringList>
#include <QtGlobal>

// While it lives, the warnings (qWarning) are kept here instead of printed; other messages go
// where they went before. One at a time.
class CaughtWarnings {
  public:
    CaughtWarnings();
    ~CaughtWarnings();
    CaughtWarnings(const CaughtWarnings&) = delete;
    CaughtWarnings& operator=(const CaughtWarnings&) = delete;

    const QStringList& texts() const { return texts_; }

  private:
    static void keep(QtMsgType type, const QMessageLogContext& context, const QString& text);

    QStringList texts_;
    QtMessageHandler previous_ = nullptr;
};
