#pragma once

#include <QByteArray>
#include <QString>
#include <initializer_list>

// The file system calls of the program (POSIX): a port to another system fills in this file.

// Replaces a file as a whole through a temporary file in its folder and a rename. Every step
// before the rename is checked, the sync to disk included, so that a failure (a full disk, a
// folder without write access) leaves the old file as it was. Writes only onto a regular file or
// a new name; a symbolic link is followed only to a regular file, which is replaced while the
// link stays. Anything else (a folder, a device, a FIFO, a link to one of them or to nothing) is
// refused as it is. The temporary file is "<name>.korvel-tmp-<random>"; those that a killed save
// left beside the target are removed by its next save. Returns the reason of a failure in the
// operator's words, empty on success.
QString writeWholeFile(const QString& path, const QByteArray& bytes);
// The same with the bytes in parts, written one after another (large ones are not joined first).
QString writeWholeFile(const QString& path, std::initializer_list<QByteArrayView> parts);

// A file read whole, or why it was not.
struct FileBytes {
    QByteArray bytes;
    bool missing = false;  // no such file
    QString failure;       // the reason in the operator's words; empty when read
};

// Reads a regular file of at most maxSize bytes. Anything else is refused without waiting or
// reading on: a folder, a device or a FIFO (never opened for reading in earnest), a file larger
// than maxSize, whatever size it claims.
FileBytes readWholeFile(const QString& path, qint64 maxSize);

// Why `path` does not name a regular file (a link is followed to one), in the operator's words;
// empty when it does. Nothing is opened, so nothing waits on a FIFO or a device.
QString regularFileFailure(const QString& path);

// A regular file open for appending, created when missing. A link at the last component is not
// followed, and a FIFO or a device is refused without waiting on it. Each call that changes the
// file returns the reason of its failure in the operator's words, empty on success.
class AppendFile {
  public:
    AppendFile() = default;
    ~AppendFile();
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;

    QString open(const QString& path);
    bool isOpen() const { return fd_ >= 0; }
    // The size, or -1 when it cannot be told.
    qint64 size() const;
    // The bytes from the offset on, at most `length`; fewer when the file ends or cannot be read.
    QByteArray read(qint64 offset, qint64 length) const;
    // Appends the bytes; `done` tells how many went in, fewer than all only on a failure.
    QString append(const QByteArray& bytes, qsizetype& done);
    // Cuts the file back to the size.
    QString truncate(qint64 size);
    // Puts what was appended on the disk.
    QString sync();

  private:
    void close();

    int fd_ = -1;
};

// Whether the folder holds an entry of that name, whatever it is and wherever a link leads.
bool hasEntry(const QString& path);

// The reason of a failed system call (errno) in Russian: "на диске нет места" and the like; the
// system's own text for the rare ones.
QString systemReason(int error);
