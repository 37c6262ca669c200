#include <gtest/gtest.h>

#include <QDataStream>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>

#include "engine/EngineSupport.h"
#include "engine/PreparedReport.h"
#include "engine/Report.h"
#include "engine/ReportBounds.h"
#include "engine/ReportError.h"
#include "support/Restricted.h"

namespace {

constexpr rlim_t kMemory = 256 * 1024 * 1024;

// A master band of `objects` alike objects, ten to a line; a text is the row's name followed by
// words up to `length` characters in all, and wraps.
Template masterBand(int objects, ObjectKind kind, int length, bool stretch, double height) {
    const QString field = QStringLiteral("[T.\"NAME\"] ");
    QString words;
    while (words.size() + field.size() < length) words += QStringLiteral("хлеб ржаной ");
    Band band;
    band.height = height;
    band.stretch = stretch;
    for (int i = 0; i < objects; ++i) {
        ReportObject o;
        o.kind = kind;
        o.x = (i % 10) * 19;
        o.y = std::min(height, (i / 10) * 2.5);
        o.width = 19;
        o.height = kind == ObjectKind::Line ? 0 : 2.5;
        o.wrap = true;
        if (kind == ObjectKind::Text) o.text = (field + words).left(length);
        band.objects.push_back(o);
    }
    Template t;
    t.bands.push_back(band);
    return t;
}

TableSource rows(int count) {
    std::vector<std::vector<Value>> values;
    for (int i = 0; i < count; ++i) values.push_back({QStringLiteral("Ряд %1").arg(i + 1)});
    return TableSource(QStringLiteral("T"), {QStringLiteral("NAME")}, std::move(values));
}

// Saved pages as the file holds them: `pages` pages of `items` items each with `text`.
QByteArray savedPages(const QString& title, quint32 pages, quint32 items, const QString& text) {
    const Template t = masterBand(1, ObjectKind::Text, 10, false, 5);
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << quint32(0x4b525052) << quint16(2) << title << templateXml(t) << pages;
    for (quint32 p = 0; p < pages; ++p) {
        out << items;
        for (quint32 i = 0; i < items; ++i) out << qint32(0) << 10.0 << text << 0.0 << 0.0;
    }
    return bytes;
}

}  // namespace

// A report stops with a message naming its template once it passes a bound, with the work and
// the memory of the bound and not of the template times the rows: the heaviest template within
// the template bounds is refused at once, in a child whose memory is limited.
TEST(ReportBounds, PreparingStopsOncePastABoundNamingTheTemplate) {
    const int most = Template::kMaxObjects, longest = Template::kMaxTextLength;
    const QString none = QStringLiteral("(no error)");
    const QString characters = QStringLiteral("отчёт больше 1000000 знаков текста");
    const struct {
        const char* what;
        Template t;
        int rows;
        QString error;
    } cases[] = {
        {"texts of a band that stretches", masterBand(most, ObjectKind::Text, longest, true, 250),
         20, characters},
        {"texts of a fixed band", masterBand(most, ObjectKind::Text, longest, false, 250), 20,
         characters},
        {"pages", masterBand(0, ObjectKind::Text, 0, false, 290), ReportBounds::kMaxPages + 1,
         QStringLiteral("отчёт больше 2000 страниц")},
        {"objects", masterBand(most, ObjectKind::Line, 0, false, 1),
         ReportBounds::kMaxItems / most + 1,
         QStringLiteral("отчёт больше 200000 объектов на страницах")},
        {"texts just within", masterBand(12, ObjectKind::Text, longest, true, 5), 20, none},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("bounds.lrf"));
        writeTemplate(c.t, path);
        const QString expected =
            c.error == none ? none : QStringLiteral("Шаблон «%1»: %2").arg(path, c.error);
        const int result = runInChild(
            [&] {
                limitAddressSpace(kMemory);
                TableSource source = rows(c.rows);
                Report report;
                report.loadFromFile(path);
                report.setDataSource(&source);
                const QString error = reportErrorOf([&] { report.prepare(); });
                if (error == expected) return 0;
                std::fprintf(stderr, "%s\n", qPrintable(error));
                return 1;
            },
            120);
        EXPECT_EQ(result, 0);
    }
}

// Saved pages beyond the bounds are refused where they are read, whatever the file's size
// allows; a title longer than the bound is no saved report.
TEST(ReportBounds, SavedPagesBeyondTheBoundsAreRefusedOnReading) {
    const QString text4000(Template::kMaxTextLength, QChar(0x0416));
    const QString title(ReportBounds::kMaxTitleLength, QChar(0x041b));
    const struct {
        const char* what;
        QByteArray bytes;
        QString error;  // after the file's name
    } cases[] = {
        {"pages", savedPages(title, ReportBounds::kMaxPages + 1, 0, {}),
         QStringLiteral(": отчёт больше 2000 страниц")},
        {"objects", savedPages(title, 1, ReportBounds::kMaxItems + 1, {}),
         QStringLiteral(": отчёт больше 200000 объектов на страницах")},
        {"characters", savedPages(title, 1, ReportBounds::kMaxCharacters / 4000 + 1, text4000),
         QStringLiteral(": отчёт больше 1000000 знаков текста")},
        {"title", savedPages(title + QLatin1Char('!'), 1, 1, {}),
         QStringLiteral(" не является сохранённым отчётом")},
        {"all within", savedPages(title, ReportBounds::kMaxPages, 0, {}), {}},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bounds.krp"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeAll(path, c.bytes);
        const QString expected = c.error.isEmpty()
                                     ? QStringLiteral("(no error)")
                                     : QStringLiteral("Файл «%1»%2").arg(path, c.error);
        EXPECT_EQ(reportErrorOf([&] { PreparedReport::load(path); }), expected);
    }
}

// What loading would refuse is not saved, and the file it would have replaced stays.
TEST(ReportBounds, SaveRefusesWhatLoadingWouldRefuse) {
    const Template t = masterBand(1, ObjectKind::Text, 10, false, 5);
    const PlacedObject item{0, 10, QStringLiteral("Хлеб"), 0, 0};
    const auto report = [&](const QString& title, int pages, int items) {
        PreparedReport r(t, title);
        r.pages().resize(size_t(pages));
        r.pages()[0].items.assign(size_t(items), item);
        return r;
    };
    const struct {
        const char* what;
        PreparedReport report;
        QString error;
    } cases[] = {
        {"pages", report(QStringLiteral("Лист"), ReportBounds::kMaxPages + 1, 1),
         QStringLiteral("отчёт больше 2000 страниц")},
        {"objects", report(QStringLiteral("Лист"), 1, int(ReportBounds::kMaxItems) + 1),
         QStringLiteral("отчёт больше 200000 объектов на страницах")},
        {"title", report(QString(ReportBounds::kMaxTitleLength + 1, QLatin1Char('T')), 1, 1),
         QStringLiteral("заголовок длиннее 255 знаков")},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pages.krp"));
    writeAll(path, "old");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(reportErrorOf([&] { c.report.save(path); }),
                  QStringLiteral("Файл «%1» не записан: %2").arg(path, c.error));
        EXPECT_EQ(readAll(path), "old");
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"pages.krp"});
}
