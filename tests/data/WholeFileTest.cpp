// Whole files written over: only regular files, links to them and new names; nothing left behind.

#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <functional>

#include "data/WholeFile.h"
#include "support/Expect.h"
#include "support/Files.h"
#include "support/Restricted.h"

namespace {

mode_t permissions(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

QStringList entries(const QString& folder) {
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// The kind of a directory entry and, for a link, what it names.
QString entryKind(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return QStringLiteral("none");
    if (S_ISLNK(info.st_mode)) return QStringLiteral("link to ") + QFileInfo(path).symLinkTarget();
    return QString::number(info.st_mode & S_IFMT, 8);
}

}  // namespace

TEST(WholeFile, WritesOnlyOntoARegularFileOrANewName) {
    const QString folder = QStringLiteral("это папка");
    const QString notAFile = QStringLiteral("это не файл");
    const auto fifo = [](const QString& path) {
        return ::mkfifo(QFile::encodeName(path).constData(), 0666) == 0;
    };
    const struct {
        const char* what;
        std::function<bool(const QString& dir, const QString& path)> make;
        QString reason;
    } cases[] = {
        {"folder", [](const QString&, const QString& path) { return QDir().mkdir(path); }, folder},
        {"named pipe", [&](const QString&, const QString& path) { return fifo(path); }, notAFile},
        {"link to a named pipe",
         [&](const QString& dir, const QString& path) {
             return fifo(dir + "/pipe") && QFile::link(dir + "/pipe", path);
         },
         notAFile},
        {"link to a device",
         [](const QString&, const QString& path) { return QFile::link("/dev/null", path); },
         notAFile},
        {"link to a folder",
         [](const QString& dir, const QString& path) {
             return QDir(dir).mkdir("sub") && QFile::link(dir + "/sub", path);
         },
         folder},
        {"link to nothing",
         [](const QString& dir, const QString& path) {
             return QFile::link(dir + "/gone.pdf", path);
         },
         QStringLiteral("ссылка ведет к несуществующему файлу")},
        {"link to itself",
         [](const QString&, const QString& path) { return QFile::link(path, path); },
         QStringLiteral("ссылки ведут по кругу")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        // Open to the unprivileged child, which could not replace a device even if it tried.
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
        const QString path = dir.filePath("report.pdf");
        ASSERT_TRUE(c.make(dir.path(), path));
        const QStringList before = entries(dir.path());
        const QString kind = entryKind(path);
        EXPECT_EQ(runUnprivileged([&] {
                      const QString reason = writeWholeFile(path, "new");
                      if (reason == c.reason) return 0;
                      std::fprintf(stderr, "%s\n", qPrintable(reason));
                      return 1;
                  }),
                  0);
        EXPECT_EQ(entryKind(path), kind);
        EXPECT_EQ(entries(dir.path()), before);
    }
}

TEST(WholeFile, ReplacesARegularFileOrOneThatLinksLeadToAndMakesANewOne) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("files"));
    const QString file = dir.filePath("files/report.pdf");
    writeAll(file, "old");
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0640), 0);
    // A relative link in another folder, and a link to that link.
    ASSERT_TRUE(QFile::link("files/report.pdf", dir.filePath("near.pdf")));
    ASSERT_TRUE(QFile::link(dir.filePath("near.pdf"), dir.filePath("far.pdf")));
    for (const char* name : {"files/report.pdf", "near.pdf", "far.pdf"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(writeWholeFile(dir.filePath(name), name), QString());
        EXPECT_EQ(readAll(file), name);
        EXPECT_EQ(permissions(file), mode_t(0640));
    }
    EXPECT_EQ(entryKind(dir.filePath("near.pdf")), "link to " + file);
    EXPECT_EQ(entryKind(dir.filePath("far.pdf")), "link to " + dir.filePath("near.pdf"));
    EXPECT_EQ(writeWholeFile(dir.filePath("new.pdf"), "new"), QString());
    EXPECT_EQ(readAll(dir.filePath("new.pdf")), "new");
    EXPECT_EQ(entries(dir.path()), QStringList({"far.pdf", "files", "near.pdf", "new.pdf"}));
    EXPECT_EQ(entries(dir.filePath("files")), QStringList{"report.pdf"});
}

// A save killed while it writes leaves its temporary file; the next save of the same file takes
// it away, but not one that a save still holds, nor any other file.
TEST(WholeFile, WhatAKilledSaveLeftGoesWithTheNextSave) {
    QTemporaryDir dir;
    const QString path = dir.filePath("report.pdf");
    writeAll(path, "old");
    for (const char* other : {"report.pdf.old", "report.pdf.1", "report.pdf~", "other.pdf"})
        writeAll(dir.filePath(other), "keep");
    const QStringList others = entries(dir.path());
    // Past its file size limit the child is ended by SIGXFSZ in the middle of the write.
    const int killed = runInChild([&] {
        const rlimit noCore{0, 0};
        rlimit small{};
        std::signal(SIGXFSZ, SIG_DFL);
        if (::getrlimit(RLIMIT_FSIZE, &small) != 0) return 1;
        small.rlim_cur = 4096;
        if (::setrlimit(RLIMIT_CORE, &noCore) != 0 || ::setrlimit(RLIMIT_FSIZE, &small) != 0)
            return 1;
        writeWholeFile(path, QByteArray(65536, 'x'));
        return 2;
    });
    ASSERT_EQ(killed, -1);
    EXPECT_EQ(readAll(path), "old");
    QStringList left = entries(dir.path());
    for (const QString& name : others) left.removeOne(name);
    ASSERT_EQ(left.size(), 1);
    const QString leftover = dir.filePath(left[0]);

    // While a save holds its file (its lock stands for a live save), the file stays.
    {
        QFile held(leftover);
        ASSERT_TRUE(held.open(QIODevice::ReadOnly));
        ASSERT_EQ(::flock(held.handle(), LOCK_EX | LOCK_NB), 0);
        EXPECT_EQ(writeWholeFile(path, "second"), QString());
        EXPECT_TRUE(QFileInfo::exists(leftover));
    }
    EXPECT_EQ(writeWholeFile(path, "third"), QString());
    EXPECT_EQ(readAll(path), "third");
    EXPECT_EQ(entries(dir.path()), others);
    for (const char* other : {"report.pdf.old", "report.pdf.1", "report.pdf~", "other.pdf"})
        EXPECT_EQ(readAll(dir.filePath(other)), "keep");
}
