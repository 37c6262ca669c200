// Printing chosen pages with copies, the preview and its keys, saved pages and PDF.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QComboBox>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <limits>
#include <optional>

#include "engine/EngineSupport.h"
#include "engine/Report.h"
#include "engine/ReportError.h"
#include "engine/windows/PreviewWindow.h"
#include "support/Expect.h"
#include "support/Restricted.h"
#include "support/ScriptedDialogs.h"

namespace {

// Types text into a widget key by key, letters outside ASCII too.
void typeText(QWidget* w, const QString& text) {
    // Each character goes as its own click with no key code and the character as the event's text,
    // so the widget inserts it as typed. Cyrillic letters have no Qt::Key of their own, and a line
    // edit takes what it inserts from the event text.
    for (QChar c : text) QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), {});
}

// Three pages of rows "Строка 1" ... "Строка 60", 26 to a page.
class ThreePages : public ::testing::Test {
  protected:
    ThreePages() {
        std::vector<std::vector<Value>> rows;
        // The numbers 1 to 60 go in as integers, and the band's text prints each one after
        // "Строка". A4 is 297 tall. Less 10 at the top and 12 at the bottom leaves 275, and less
        // the 10 of the page header leaves 265. That holds 26 bands of 10, so the rows split 26,
        // 26 and 8 over three pages.
        for (int i = 1; i <= 60; ++i) rows.push_back({Value(qint64(i))});
        // The source sits on the heap and is declared before the report, so its address never
        // changes and it is destroyed only after the report that reads it while preparing.
        source_ = std::make_unique<TableSource>(QStringLiteral("T"), QStringList{"N"}, rows);
        // The page header prints "Лист" and the page number on every page, so the first line of
        // each printed page names that sheet.
        report.setTemplate(templateOf(QStringLiteral(R"(<report version="1">
          <page paper="A4" orientation="portrait" left="10" top="10" right="10" bottom="12"/>
          <band type="pageHeader" height="10"><text x="0" y="0" width="100" height="8">Лист [PAGE]</text></band>
          <band type="masterData" height="10"><text x="0" y="0" width="100" height="8">Строка [T."N"]</text></band>
        </report>)")));
        report.setDataSource(source_.get());
        // The title comes back later as the preview's window title and as the title of the saved
        // pages.
        report.setTitle(QStringLiteral("Накладная"));
    }

    // Reduces a PDF to the first trimmed line of text on each of its pages, which is the header
    // "Лист N", so copies and page order can be compared as plain lists.
    static QStringList sheets(const QString& pdf) {
        QStringList out;
        for (const QString& page : pdfPages(pdf))
            out << page.trimmed().section(QLatin1Char('\n'), 0, 0).trimmed();
        return out;
    }

    std::unique_ptr<TableSource> source_;
    Report report;
    PdfPrinters printers;
    ScopedDialogs dialogs;
    QTemporaryDir dir;
};

}  // namespace

// A job here is a printer name, one-based page numbers and a copy count. Pages 1 and 2 with 3
// copies print page 1 three times, then page 2 three times.
TEST_F(ThreePages, PrintSendsTheChosenPagesEachWithItsCopiesInARow) {
    report.print({QString(), {1, 2}, 3});
    ASSERT_EQ(printers.files.size(), 1);
    EXPECT_EQ(sheets(printers.files[0]),
              QStringList({"Лист 1", "Лист 1", "Лист 1", "Лист 2", "Лист 2", "Лист 2"}));

    // Pages past the end are left out; no pages listed prints them all.
    report.print({QString(), {3, 4}, 1});
    // Each print call adds one file to the printers' files. Page 4 does not exist, so only page 3
    // is printed, and an empty page list on "PDF" prints all three pages.
    report.print({QStringLiteral("PDF"), {}, 1});
    EXPECT_EQ(sheets(printers.files[1]), QStringList({"Лист 3"}));
    EXPECT_EQ(sheets(printers.files[2]), QStringList({"Лист 1", "Лист 2", "Лист 3"}));
}

TEST_F(ThreePages, WithNoPrinterInstalledPrintingSaysSoAndThePreviewStaysOpen) {
    // With no printer installed, printing straight from the report throws a report error carrying
    // the same text the preview shows in its message.
    printers.installed.clear();
    EXPECT_EQ(reportErrorOf([&] { report.print({}); }), noPrinterText());
    // Each queued callback runs on the preview window that showPreview opens. In the preview, the
    // same failure is shown as a message and the window stays open.
    dialogs.previews.push_back([&](QDialog& window) {
        window.show();
        QTest::mouseClick(window.findChild<QToolButton*>(QStringLiteral("print")), Qt::LeftButton);
        EXPECT_TRUE(window.isVisible());
        window.close();
    });
    report.showPreview();
    // The message was shown exactly once and no job reached a printer.
    EXPECT_EQ(dialogs.texts(QStringLiteral("message")), QStringList{noPrinterText()});
    EXPECT_TRUE(printers.jobs.empty());
}

TEST_F(ThreePages, PreviewTurnsPagesFindsTextPrintsSavesAndCloses) {
    const QString saved = dir.filePath(QStringLiteral("saved.krp"));
    const QString pdf = dir.filePath(QStringLiteral("saved.pdf"));
    // Save names are handed out in order: the first goes to the save button and the second to the
    // PDF button. The first has no suffix, and the file is expected back as "saved.krp". The open
    // button is given the name of that saved file.
    dialogs.saveNames = {dir.filePath(QStringLiteral("saved")), pdf};
    dialogs.fileNames = {saved};
    // The answer to the print dialog: printer "PDF", page 2, two copies, which the checks below
    // expect as two sheets of "Лист 2".
    printers.answers.push_back(PrintJob{QStringLiteral("PDF"), {2}, 2});
    bool ran = false;
    dialogs.previews.push_back([&](QDialog& dialog) {
        ran = true;
        auto& window = static_cast<PreviewWindow&>(dialog);
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Накладная"));
        window.show();
        window.activateWindow();
        // The window must be active before keys are sent, or the focus widget the keys go to may
        // be null.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        auto* pageBox = window.findChild<QSpinBox*>(QStringLiteral("pageBox"));
        // The page box counts from 1 while currentPage counts from 0, so box value 3 goes with
        // page index 2.
        EXPECT_EQ(pageBox->value(), 1);

        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        // Three PageDown presses from page 0 reach pages 1 and 2, and the third leaves the view on
        // the last page. The focus widget is fetched again before every key in case the key moved
        // the focus.
        QTest::keyClick(focus, Qt::Key_PageDown);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);  // stays on the last
        EXPECT_EQ(window.currentPage(), 2);
        EXPECT_EQ(pageBox->value(), 3);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp);
        EXPECT_EQ(window.currentPage(), 1);

        // Ctrl+F, a text, Enter: the next item holding it, round to the first page.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
        auto* find = window.findChild<QLineEdit*>(QStringLiteral("findText"));
        EXPECT_EQ(QApplication::focusWidget(), find);
        // The lower-case query still finds "Строка 1", so the search ignores case. The search
        // starts from page 1 and finds its first match on page 0.
        typeText(find, QStringLiteral("строка 1"));
        QTest::keyClick(find, Qt::Key_Return);
        ASSERT_NE(window.found(), nullptr);
        EXPECT_EQ(window.found()->text, QStringLiteral("Строка 1"));
        EXPECT_EQ(window.currentPage(), 0);
        // The next match in order is "Строка 10", because it also contains "строка 1". Both rows
        // lie on the first page.
        QTest::keyClick(find, Qt::Key_Return);
        EXPECT_EQ(window.found()->text, QStringLiteral("Строка 10"));
        // A text found nowhere clears the found item and shows the "не найден" message checked at
        // the end.
        find->setText(QStringLiteral("нет такого"));
        QTest::keyClick(find, Qt::Key_Return);
        EXPECT_EQ(window.found(), nullptr);

        // Zoom: the whole page fits the view, 100% is the paper's size on screen.
        auto* zoom = window.findChild<QComboBox*>(QStringLiteral("zoom"));
        // "Страница целиком" fits the whole page: the page view is no taller than its scroll area.
        zoom->setCurrentIndex(zoom->findText(QStringLiteral("Страница целиком")));
        auto* view = window.findChild<QWidget*>(QStringLiteral("pageView"));
        auto* area = window.findChild<QWidget*>(QStringLiteral("pageArea"));
        EXPECT_LE(view->height(), area->height());
        zoom->setCurrentIndex(zoom->findText(QStringLiteral("Масштаб 100%")));
        // At 100% a millimetre of paper takes the screen's logical dots per inch divided by 25.4
        // pixels.
        EXPECT_NEAR(window.pixelsPerMm(), window.logicalDpiX() / 25.4, 1e-9);
        zoom->setCurrentIndex(zoom->findText(QStringLiteral("По ширине")));
        // "По ширине" makes the page view take most of the area's width.
        EXPECT_GT(view->width(), area->width() * 3 / 4);

        // Print uses the queued answer, save and pdf take the two save names in turn, and help
        // shows the message that lists the keys.
        for (const char* button : {"print", "save", "pdf", "help"})
            QTest::mouseClick(window.findChild<QToolButton*>(QLatin1String(button)),
                              Qt::LeftButton);
        // Opening the saved file returns the view to the first of its three pages.
        QTest::mouseClick(window.findChild<QToolButton*>(QStringLiteral("open")), Qt::LeftButton);
        EXPECT_EQ(window.currentPage(), 0);
        EXPECT_EQ(window.report().pageCount(), 3);

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(window.isVisible());
    });
    // showPreview returns only after the callback has closed the window, so `ran` shows that the
    // callback took place.
    report.showPreview();
    EXPECT_TRUE(ran);

    ASSERT_EQ(printers.jobs.size(), 1u);
    // The print dialog was asked once and was told the report has 3 pages.
    EXPECT_EQ(printers.askedPageCounts, std::vector<int>{3});
    EXPECT_EQ(sheets(printers.files[0]), QStringList({"Лист 2", "Лист 2"}));
    EXPECT_EQ(sheets(pdf), QStringList({"Лист 1", "Лист 2", "Лист 3"}));
    // The saved pages (the suffix added) load back as they were.
    const PreparedReport loaded = PreparedReport::load(saved);
    // The report is prepared afresh so the loaded pages can be compared item by item with a new
    // preparation.
    const PreparedReport prepared = report.prepare();
    ASSERT_EQ(loaded.pageCount(), 3);
    EXPECT_EQ(loaded.title(), QStringLiteral("Накладная"));
    for (int p = 0; p < 3; ++p) {
        ASSERT_EQ(loaded.pages()[p].items.size(), prepared.pages()[p].items.size());
        for (size_t i = 0; i < loaded.pages()[p].items.size(); ++i)
            EXPECT_EQ(loaded.pages()[p].items[i].text, prepared.pages()[p].items[i].text);
    }
    const QStringList messages = dialogs.texts(QStringLiteral("message"));
    // Only the not-found message and the help message appear. Printing, saving, writing the PDF
    // and opening show nothing.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0], QStringLiteral("Текст «нет такого» не найден"));
    EXPECT_TRUE(messages[1].contains(QStringLiteral("PgUp, PgDn")));
}

// Without the mouse: Home and End, Ctrl+P, Ctrl+S, Ctrl++ and Ctrl+-, then Tab to "PDF" and
// Space; every key goes to the widget that holds the focus.
TEST_F(ThreePages, TheKeyboardAlonePrintsSavesTurnsPagesAndZooms) {
    const QString saved = dir.filePath(QStringLiteral("keys.krp"));
    const QString pdf = dir.filePath(QStringLiteral("keys.pdf"));
    // Ctrl+S takes the first save name and the PDF button, pressed with Space, takes the second.
    // Ctrl+P is answered with page 3 and one copy.
    dialogs.saveNames = {saved, pdf};
    printers.answers.push_back(PrintJob{QStringLiteral("PDF"), {3}, 1});
    const auto key = [](Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, k, mods);
    };
    bool ran = false;
    dialogs.previews.push_back([&](QDialog& dialog) {
        ran = true;
        auto& window = static_cast<PreviewWindow&>(dialog);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

        key(Qt::Key_End);
        EXPECT_EQ(window.currentPage(), 2);
        key(Qt::Key_Home);
        EXPECT_EQ(window.currentPage(), 0);
        key(Qt::Key_P, Qt::ControlModifier);
        EXPECT_EQ(printers.jobs.size(), 1u);
        key(Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(QFile::exists(saved));

        auto* zoom = window.findChild<QComboBox*>(QStringLiteral("zoom"));
        zoom->setCurrentIndex(zoom->findText(QStringLiteral("Масштаб 100%")));
        // Zoom steps from 100% up to 150% and back down through 100% to 75%. So two Ctrl+- presses
        // from 150% land on 75%.
        key(Qt::Key_Plus, Qt::ControlModifier);
        EXPECT_EQ(zoom->currentText(), QStringLiteral("Масштаб 150%"));
        key(Qt::Key_Minus, Qt::ControlModifier);
        key(Qt::Key_Minus, Qt::ControlModifier);
        EXPECT_EQ(zoom->currentText(), QStringLiteral("Масштаб 75%"));
        // At 75%, pixels per millimetre are three quarters of those at 100%.
        EXPECT_NEAR(window.pixelsPerMm(), 0.75 * window.logicalDpiX() / 25.4, 1e-9);

        // Every control of the bar takes the focus in its turn.
        QStringList reached;
        // Tab is pressed at most 20 times, until the focus reaches "pdf". Every control the focus
        // stops on is recorded, and the bound ends the loop even if "pdf" is never reached.
        for (int i = 0; i < 20 && QApplication::focusWidget()->objectName() != "pdf"; ++i) {
            key(Qt::Key_Tab);
            reached << QApplication::focusWidget()->objectName();
        }
        for (const char* name :
             {"zoom", "firstPage", "prevPage", "pageBox", "print", "open", "save", "pdf"})
            EXPECT_TRUE(reached.contains(QLatin1String(name))) << name;
        // Space presses the focused PDF button, which writes the whole report under the second
        // save name.
        key(Qt::Key_Space);
        EXPECT_TRUE(QFile::exists(pdf));

        key(Qt::Key_Escape);
        EXPECT_FALSE(window.isVisible());
    });
    report.showPreview();
    EXPECT_TRUE(ran);
    EXPECT_EQ(sheets(printers.files.at(0)), QStringList({"Лист 3"}));
    EXPECT_EQ(sheets(pdf), QStringList({"Лист 1", "Лист 2", "Лист 3"}));
    EXPECT_EQ(PreparedReport::load(saved).pageCount(), 3);
}

TEST_F(ThreePages, ABrokenSavedFileIsRefusedWithItsName) {
    // Both a file cut short by 7 bytes and bytes that were never a report are refused with the
    // same message, which names the path.
    const QString path = dir.filePath(QStringLiteral("broken.krp"));
    report.prepare().save(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray whole = file.readAll();
    for (const QByteArray& bytes :
         {whole.left(whole.size() - 7), QByteArray("not a report at all")}) {
        // The file still open for reading and writing is emptied and rewritten, then flushed so
        // that load reads the new bytes.
        file.resize(0);
        file.write(bytes);
        file.flush();
        EXPECT_EQ(reportErrorOf([&] { PreparedReport::load(path); }),
                  QStringLiteral("Файл «%1» не является сохранённым отчётом").arg(path));
    }
}

TEST_F(ThreePages, CountsBeyondWhatTheFileHoldsAreRefusedBeforeAnythingIsReserved) {
    // Eight million pages, or one page of eight million items, in eight megabytes: reserving
    // room for them would take far more than the file.
    constexpr quint32 kClaimed = 8 * 1024 * 1024;
    const QByteArray padding(kClaimed, '\0');
    // Writes the header as saved pages begin: the same marker as saved pages, version 1, title,
    // template XML and a page count. It can add one page's item count, and it ends with the zero
    // padding.
    const auto saved = [&](quint32 pages, std::optional<quint32> items) {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_0);
        out << quint32(0x4b525052) << quint16(1) << QStringLiteral("Лист")
            << templateXml(report.reportTemplate()) << pages;
        if (items) out << *items;
        return bytes + padding;
    };
    const std::pair<const char*, QByteArray> cases[] = {{"pages", saved(kClaimed, {})},
                                                        {"items", saved(1, kClaimed)}};
    const QString path = dir.filePath(QStringLiteral("claims.krp"));
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        writeAll(path, bytes);
        // Each load runs in a child process whose address space is capped at 128 MiB. The child
        // returns 0 only when load ends with the refusal message, so any other error or outcome
        // gives a nonzero result.
        const int result = runInChild([&] {
            limitAddressSpace(128 * 1024 * 1024);
            const QString error = reportErrorOf([&] { PreparedReport::load(path); });
            return error == QStringLiteral("Файл «%1» не является сохранённым отчётом").arg(path)
                       ? 0
                       : 1;
        });
        EXPECT_EQ(result, 0);
    }
}

TEST_F(ThreePages, SavedPagesThatDoNotFitTheDiskSayWhyAndLeaveTheOldFile) {
    const QString path = dir.filePath(QStringLiteral("pages.krp"));
    writeAll(path, "old");
    {
        // Files written while this limit lasts may be at most 64 bytes. The limit ends with the
        // block, before the old file is read back.
        FileSizeLimit full(64);
        EXPECT_EQ(
            reportErrorOf([&] { report.prepare().save(path); }),
            QStringLiteral("Файл «%1» не записан: файл больше, чем допускает система").arg(path));
    }
    EXPECT_EQ(readAll(path), "old");
    // Only the old file is left in the folder, so the failed save left no other file behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"pages.krp"});
}

// "PDF" replaces its file whole or not at all, and says why it did not.
TEST_F(ThreePages, APdfThatCannotBeWrittenSaysWhyAndLeavesWhatStoodThere) {
    const QString good = writePdf(report.prepare(), dir, QStringLiteral("good.pdf"));
    const QByteArray before = readAll(good);
    const QString pipe = dir.filePath(QStringLiteral("pipe.pdf"));
    // A named pipe stands at a .pdf path to show that a path which is not a regular file is
    // refused.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const struct {
        QString path;
        const char* reason;
        rlim_t room;
    } cases[] = {{good, "файл больше, чем допускает система", 64},
                 {good + QStringLiteral("/report.pdf"), "часть пути не является папкой", 0},
                 {pipe, "это не файл", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // The shown dialogs are cleared so that each case reads only its own message.
        dialogs.shown.clear();
        dialogs.saveNames.push_back(c.path);
        dialogs.previews.push_back([&](QDialog& window) {
            // The size limit lasts only while the PDF button is clicked and is lifted when the
            // callback returns.
            std::optional<FileSizeLimit> full;
            if (c.room) full.emplace(c.room);
            QTest::mouseClick(window.findChild<QToolButton*>(QStringLiteral("pdf")),
                              Qt::LeftButton);
        });
        report.showPreview();
        EXPECT_EQ(dialogs.texts(QStringLiteral("message")),
                  QStringList{QStringLiteral("Файл «%1» не записан: %2")
                                  .arg(c.path, QString::fromUtf8(c.reason))});
    }
    EXPECT_EQ(readAll(good), before);
    EXPECT_EQ(sheets(good), QStringList({"Лист 1", "Лист 2", "Лист 3"}));
    struct stat info {};
    // lstat does not follow the path, so this checks that the pipe itself is still a FIFO.
    EXPECT_TRUE(::lstat(QFile::encodeName(pipe).constData(), &info) == 0 && S_ISFIFO(info.st_mode));
    // System is included so the pipe is listed. Only the two starting entries remain, so no failed
    // write left a file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
              QStringList({"good.pdf", "pipe.pdf"}));
}

// Saved pages keep where a stretching band moved and grew its objects; pages saved before bands
// stretched still load.
TEST(SavedPages, KeepStretchedBandsAndReadTheFirstVersion) {
    // The long name wraps within a width of 30 and grows the stretching band.
    TableSource source(QStringLiteral("T"), {QStringLiteral("NAME")},
                       {{"Хлеб зерновой с отрубями и семенами льна, нарезка, 0,5 кг"}});
    Report report;
    report.setTemplate(templateOf(QStringLiteral(R"(<report version="1">
      <band type="masterData" height="6" stretch="true">
        <text x="0" y="0" width="30" height="6" wrap="true">[T."NAME"]</text>
        <text x="30" y="0" width="20" height="6" frame="all">шт.</text>
      </band>
    </report>)")));
    report.setDataSource(&source);
    const PreparedReport prepared = report.prepare();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pages.krp"));
    prepared.save(path);
    const PreparedReport loaded = PreparedReport::load(path);
    ASSERT_EQ(loaded.pageCount(), 1);
    const auto& items = loaded.pages()[0].items;
    ASSERT_EQ(items.size(), 2u);
    // The unwrapped "шт." grows with its band, so its saved height exceeds the 6 of the template.
    EXPECT_GT(loaded.itemRect(items[1]).height(), 6);
    for (size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(loaded.itemRect(items[i]), prepared.itemRect(prepared.pages()[0].items[i]));

    QByteArray first;
    QDataStream out(&first, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    // A version 1 file holds, per item, the object index, one double and the text, with no shift
    // or growth. Loading it gives object 1 its template width 20 and height 6 and takes 15 as its
    // top. The file holds no x, so 40 comes from loading, not from the file.
    out << quint32(0x4b525052) << quint16(1) << QStringLiteral("Лист")
        << templateXml(report.reportTemplate()) << quint32(1) << quint32(1) << qint32(1)
        << double(15) << QStringLiteral("шт.");
    writeAll(path, first);
    const PreparedReport old = PreparedReport::load(path);
    ASSERT_EQ(old.pageCount(), 1);
    EXPECT_EQ(old.itemRect(old.pages()[0].items[0]), QRectF(40, 15, 20, 6));

    // A shift or growth that no band gives is refused.
    for (const double bad : {-1.0, std::numeric_limits<double>::infinity()}) {
        QByteArray wrong;
        QDataStream w(&wrong, QIODevice::WriteOnly);
        w.setVersion(QDataStream::Qt_6_0);
        w << quint32(0x4b525052) << quint16(2) << QStringLiteral("Лист")
          << templateXml(report.reportTemplate()) << quint32(1) << quint32(1) << qint32(1)
          << double(15) << QStringLiteral("шт.") << double(0) << bad;
        writeAll(path, wrong);
        EXPECT_EQ(reportErrorOf([&] { PreparedReport::load(path); }),
                  QStringLiteral("Файл «%1» не является сохранённым отчётом").arg(path));
    }
}
