/*
 * Supplies the engine tests with templates parsed from XML text, with PDF text and word boxes read
 * through the pdftotext tool, and with a printer double. pdfText, pdfPages and pdfWords share one
 * runner. When pdftotext runs past 30 seconds or exits nonzero, that runner records a test failure
 * and yields an empty string, so callers get no pages or words rather than an exception.
 * PdfPrinters answers print dialogs from its queue and renders each print into a new numbered PDF
 * in its own temporary folder.
 */
#include "engine/EngineSupport.h"

#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>

#include "engine/ReportError.h"

Template templateOf(const QString& xml) {
    try {
        return parseTemplate(xml.toUtf8(), QStringLiteral("test.lrf"));
    } catch (const ReportError& e) {
        // The failure is recorded and an empty Template is returned, so the test runs on and its
        // later expectations fail instead.
        ADD_FAILURE() << e.what();
        return {};
    }
}

namespace {

QString run(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

QString pdfText(const QString& pdf) {
    return run({QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                QStringLiteral("-")});
}

QStringList pdfPages(const QString& pdf) {
    // pdftotext ends every page with a form feed, so the split leaves a trailing piece: "A\fB\f"
    // gives "A", "B" and "", and dropping the blank last piece leaves two pages.
    QStringList pages = pdfText(pdf).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

std::vector<PdfWord> pdfWords(const QString& pdf) {
    const QString html = run({QStringLiteral("-bbox"), QStringLiteral("-enc"),
                              QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    // The "<page " alternative matches each page tag so the loop can count pages. In a word match,
    // captures 1 to 4 are the box corners and capture 5 is the text as written, with no entities
    // decoded.
    static const QRegularExpression word(QStringLiteral(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    std::vector<PdfWord> words;
    // Starts at -1 so that the first page tag makes it 0, the zero-based page PdfWord expects.
    int page = -1;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        const QPointF a(m.captured(1).toDouble(), m.captured(2).toDouble());
        const QPointF b(m.captured(3).toDouble(), m.captured(4).toDouble());
        words.push_back({m.captured(5), QRectF(a, b), page});
    }
    return words;
}

QString writePdf(const PreparedReport& report, const QTemporaryDir& dir, const QString& name) {
    const QString path = dir.filePath(name);
    report.writePdf(path);
    return path;
}

std::optional<PrintJob> PdfPrinters::askJob(QWidget*, int pageCount) {
    askedPageCounts.push_back(pageCount);
    if (answers.empty()) {
        ADD_FAILURE() << "unexpected print dialog";
        return std::nullopt;
    }
    auto job = answers.front();
    answers.pop_front();
    return job;
}

void PdfPrinters::print(const PreparedReport& report, const PrintJob& job) {
    // An empty printer name passes; any other name must be listed in installed.
    if (!installed.contains(job.printer) && !job.printer.isEmpty())
        ADD_FAILURE() << "print to an unknown printer " << job.printer.toStdString();
    jobs.push_back(job);
    // The number is the count of files before this print plus one, so the first print goes to
    // print1.pdf.
    files << dir_.filePath(QStringLiteral("print%1.pdf").arg(files.size() + 1));
    QPdfWriter writer(files.last());
    report.render(writer, pageSequence(job, report.pageCount()));
}
