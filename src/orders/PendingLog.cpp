#include "orders/PendingLog.h"

#include <QFile>
#include <QRandomGenerator>
#include <limits>

#include "context/Log.h"
#include "data/Dataset.h"
#include "data/WholeFile.h"

namespace {

constexpr qint64 kMaxSideFile = qint64(1) << 30;  // far beyond the lines of any grid

// Appends the lines that the log does not hold yet after the offset: a write killed after its
// commit may have appended them, whole or in part, before it died.
QString appendMissing(const QString& logFile, const QByteArray& lines, qint64 offset) {
    LogFile log(logFile);
    const qint64 size = log.size();
    if (size >= offset) {
        const QByteArray held = log.read(offset, lines.size());
        if (held == lines) return {};
        // A torn append: its part goes, and the lines come again whole.
        if (offset + held.size() == size && lines.startsWith(held)) log.truncate(offset);
    }
    if (log.append(lines)) log.sync();
    return log.failure();
}

}  // namespace

PendingLog::PendingLog(Dataset& runner, const QString& logFile)
    : runner_(runner), logFile_(logFile) {}

PendingLog::~PendingLog() = default;

QString PendingLog::sideFile() const { return logFile_ + QStringLiteral(".pending"); }

QString PendingLog::version() const {
    Dataset version(QStringLiteral("version"));
    version.setFileName(runner_.fileName());
    version.query(QStringLiteral("pragma user_version"));
    return valueText(version.value(0, 0));
}

QString PendingLog::recover() {
    // The side file: a line "<mark> <size of the log before the commit>", then the lines.
    const FileBytes side = readWholeFile(sideFile(), kMaxSideFile);
    if (!side.failure.isEmpty()) return {};  // none, or not ours to read: it is written over
    const qsizetype end = side.bytes.indexOf('\n');
    const QList<QByteArray> header = side.bytes.left(end).split(' ');
    bool sized = false;
    const qint64 offset = header.size() == 2 ? header[1].toLongLong(&sized) : 0;
    QString failure;
    if (end > 0 && sized && offset >= 0 && header[0] == version().toLatin1())
        failure = appendMissing(logFile_, side.bytes.mid(end + 1), offset);
    QFile::remove(sideFile());
    return failure;
}

void PendingLog::mark() {
    const QByteArray found = version().toLatin1();
    do
        token_ = QByteArray::number(
            QRandomGenerator::global()->bounded(1, std::numeric_limits<qint32>::max()));
    while (token_ == found);
    runner_.execSql(QStringLiteral("pragma user_version=") + QString::fromLatin1(token_));
}

void PendingLog::prepare(std::function<QByteArray()> makeLines) {
    log_ = std::make_unique<LogFile>(logFile_);
    // Without the side file the lines are still appended after the commit, only unguarded; none
    // is kept when nothing could take the lines.
    QByteArray header;
    if (log_->failure().isEmpty()) header = token_ + ' ' + QByteArray::number(log_->size()) + '\n';
    // Run in settle() instead when no thread can be started.
    sideWritten_ = std::async(std::launch::async | std::launch::deferred,
                              [path = sideFile(), header, makeLines = std::move(makeLines)] {
                                  QByteArray lines = makeLines();
                                  if (!header.isEmpty()) writeWholeFile(path, {header, lines});
                                  return lines;
                              });
}

void PendingLog::settle() {
    if (sideWritten_.valid()) lines_ = sideWritten_.get();
}

void PendingLog::finish() {
    if (lines_.isEmpty()) return;
    // Run in failure() instead when no thread can be started.
    finished_ = std::async(std::launch::async | std::launch::deferred, [this] {
        if (log_->append(lines_)) log_->sync();
        QFile::remove(sideFile());
        return log_->failure();
    });
}

QString PendingLog::failure() { return finished_.valid() ? finished_.get() : QString(); }

void PendingLog::discard() {
    if (sideWritten_.valid()) sideWritten_.wait();
    QFile::remove(sideFile());
}
