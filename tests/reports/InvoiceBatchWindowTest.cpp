// The invoice batch window driven as the operator does: "Накладные", marks, "Печать" to the PDF
// printer double or the preview; numbers read back from the database file.

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "app/SettingsTab.h"
#include "engine/EngineSupport.h"
#include "engine/windows/PreviewWindow.h"
#include "reports/InvoiceBatchWindow.h"
#include "reports/PapersFixture.h"
#include "reports/Printing.h"
#include "widgets/CheckListBox.h"
#include "widgets/DBGrid.h"

namespace {

// Recipients "Астра", "Береза", "Вишня"; products "Батон" and "Хлеб" in that display order (the
// papers' books); an empty grid loaded and written, the main window shown.
class InvoiceBatchWindowTest : public PapersFixture {
  protected:
    void SetUp() override {
        addBooks(3, ProductsShown::BatonFirst);
        batch = form->f_print_n;
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        loadAndWrite(tab().SpeedButton11);
    }

    // An order row of kDate, shift 1, at price 2, as the write stores it; returns its key.
    qint64 order(qint64 transport, qint64 recipient, qint64 product, int quantity,
                 int deleted = 0) {
        return addWrittenOrder(
            {transport, recipient, product, quantity, 2, quantity * 2, 0, 1, deleted});
    }

    // The FNAKL of a recipient's rows in key order, separated by spaces.
    QString numbers(qint64 recipient) {
        return db.scalar(
            QStringLiteral("select group_concat(FNAKL, ' ') from (select FNAKL from TZAKAZ "
                           "where FMAGAZIN = ? order by _ID)"),
            {recipient});
    }

    static void press(QAbstractButton* button) {
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }

    void openBatch() {
        press(tab().SpeedButton11);
        ASSERT_TRUE(batch->isVisible());
    }

    QStringList items() const {
        QStringList out;
        for (int i = 0; i < batch->CheckListBox1->count(); ++i)
            out << (batch->CheckListBox1->checked(i) ? QStringLiteral("+") : QStringLiteral("-")) +
                       batch->CheckListBox1->itemText(i);
        return out;
    }

    void markOnly(const QStringList& names) {
        for (int i = 0; i < batch->CheckListBox1->count(); ++i)
            batch->CheckListBox1->setChecked(i, names.contains(batch->CheckListBox1->itemText(i)));
    }

    // "Печать" without preview.
    void print(int copies = 1) {
        batch->CheckBox2->setChecked(false);
        batch->SpinEdit1->setValue(copies);
        press(batch->SpeedButton11);
    }

    QString printedText(int job) { return pdfText(printers.files.at(job)).simplified(); }

    PdfPrinters printers;
    Tf_print_n* batch = nullptr;
};

}  // namespace

TEST_F(InvoiceBatchWindowTest, WindowShowsItsControlsAtTheMainWindowsCorner) {
    form->move(40, 30);
    openBatch();
    EXPECT_EQ(batch->windowTitle(), QStringLiteral("Печать накладных"));
    EXPECT_EQ(batch->pos(), form->pos());
    EXPECT_FALSE(batch->isModal());
    EXPECT_EQ(batch->SpeedButton11->text(), QStringLiteral("Печать"));
    EXPECT_EQ(batch->CheckBox2->text(), QStringLiteral("с просмотром"));
    EXPECT_EQ(batch->RadioGroup1Items->button(0)->text(), QStringLiteral("простая"));
    EXPECT_EQ(batch->RadioGroup1Items->button(1)->text(), QStringLiteral("торг12"));
    EXPECT_EQ(batch->RadioGroup1Items->checkedId(), 0);
    EXPECT_EQ(batch->Label1->text(), QStringLiteral("Число копий"));
    EXPECT_EQ(batch->SpinEdit1->minimum(), 1);
    EXPECT_EQ(batch->SpinEdit1->maximum(), 5);
    EXPECT_EQ(batch->SpinEdit1->value(), 2);
    EXPECT_EQ(batch->BitBtn1->text(), QStringLiteral("Закрыть"));
    EXPECT_EQ(batch->BitBtn2->text(), QStringLiteral("Убрать отметки"));
    EXPECT_EQ(batch->CheckBox1->text(), QStringLiteral("у распечатанных"));
    EXPECT_EQ(batch->BitBtn3->text(), QStringLiteral("Отметить все"));
    // Top row: unmark, its tick box, mark all; the list below on the left; "Печать" on the right
    // with "с просмотром" under it.
    EXPECT_LT(batch->BitBtn2->x(), batch->CheckBox1->x());
    EXPECT_LT(batch->CheckBox1->x(), batch->BitBtn3->x());
    EXPECT_LT(batch->BitBtn2->geometry().bottom(), batch->CheckListBox1->y());
    EXPECT_LT(batch->CheckListBox1->geometry().right(), batch->SpeedButton11->x());
    EXPECT_LT(batch->SpeedButton11->geometry().bottom(), batch->CheckBox2->y());
    // The main window stays usable.
    press(batch->BitBtn1);
    EXPECT_FALSE(batch->isVisible());
}

// Every live recipient, marked, in display order; the invoice numbers are each recipient's first
// order key, stored in all its live rows of the date, shift and transport; printing again gives
// the same numbers.
TEST_F(InvoiceBatchWindowTest, NumbersAndPrintsEachMarkedRecipientsInvoice) {
    addRecipient(QStringLiteral("Удален"), 4, 1);
    const qint64 a1 = order(gazel, astra, khleb, 3);
    order(gazel, astra, baton, 2);
    order(gazel, astra, baton, 9, 1);  // deleted
    order(kamaz, astra, baton, 4);     // another transport
    const qint64 b1 = order(gazel, bereza, baton, 0);
    order(gazel, bereza, khleb, -1);  // no positive quantity: numbered, not printed
    openBatch();
    EXPECT_EQ(items(), QStringList({"+Астра", "+Береза", "+Вишня"}));

    print(1);

    EXPECT_FALSE(batch->isVisible());
    EXPECT_TRUE(dlg.shown.empty()) << dlg.shown.front().text.toStdString();
    EXPECT_EQ(numbers(astra), QStringLiteral("%1 %1 0 0").arg(a1));
    EXPECT_EQ(numbers(bereza), QStringLiteral("%1 %1").arg(b1));
    EXPECT_EQ(numbers(vishnya), QString());
    EXPECT_EQ(form->state.InvoiceNumber, 0);  // Вишня, the last one, has no orders
    ASSERT_EQ(printers.jobs.size(), 1u);
    EXPECT_EQ(printers.jobs[0], (PrintJob{QString(), {}, 1}));
    const QString text = printedText(0);
    for (const QString& part :
         {QStringLiteral("Накладная № %1 от %2").arg(a1).arg(tab().DateEdit3->text()),
          QStringLiteral("Получатель: Астра"), QStringLiteral("Транспорт: Газель, смена 1"),
          QStringLiteral(" Хлеб 3 2,00 6,00"), QStringLiteral(" Батон 2 2,00 4,00"),
          QStringLiteral("Итого: 5 10,00")})
        EXPECT_TRUE(text.contains(part)) << part.toStdString() << "\n" << text.toStdString();
    EXPECT_TRUE(form->printing->frReport1.reportTemplate().bands.empty());
    // The order dataset keeps the last recipient's lines, the recipients dataset stands on it.
    EXPECT_EQ(form->db.Sqlmagazin.field(QStringLiteral("_ID")).asInteger(), vishnya);

    // Again, with the plain form's copies and "Вишня" unmarked: the same numbers.
    openBatch();
    markOnly({QStringLiteral("Астра"), QStringLiteral("Береза")});
    print(2);
    EXPECT_EQ(numbers(astra), QStringLiteral("%1 %1 0 0").arg(a1));
    EXPECT_EQ(form->state.InvoiceNumber, b1);
    ASSERT_EQ(printers.jobs.size(), 2u);
    EXPECT_EQ(printers.jobs[1].copies, 2);
    EXPECT_EQ(printedText(1).count(QStringLiteral("Накладная № %1").arg(a1)), 4);  // title, foot

    // Nothing marked: nothing changes, the number is 0, the window hides.
    db.exec(QStringLiteral("update TZAKAZ set FNAKL = '0'"));
    openBatch();
    markOnly({});
    print();
    EXPECT_FALSE(batch->isVisible());
    EXPECT_EQ(form->state.InvoiceNumber, 0);
    EXPECT_EQ(db.count(QStringLiteral("TZAKAZ"), QStringLiteral("FNAKL <> '0'")), 0);
    EXPECT_EQ(printers.jobs.size(), 2u);
}

// Every page of the invoice goes to the printer, each the chosen number of times before the
// next: no line of a long invoice is lost.
TEST_F(InvoiceBatchWindowTest, PrintsEveryPageWithItsCopiesPageAfterPage) {
    for (const int lines : {32, 33, 80}) {
        SCOPED_TRACE(lines);
        db.exec(QStringLiteral("delete from TZAKAZ"));
        for (int i = 0; i < lines; ++i) order(gazel, bereza, baton, i + 1);
        openBatch();
        markOnly({QStringLiteral("Береза")});
        print(3);

        ASSERT_FALSE(printers.files.isEmpty());
        const QStringList pages = pdfPages(printers.files.last());
        ASSERT_EQ(pages.size() % 3, 0);
        const int count = int(pages.size()) / 3;
        EXPECT_GE(count, lines / 40 + 1);
        for (int p = 0; p < pages.size(); ++p)
            EXPECT_TRUE(
                pages[p].contains(QStringLiteral("Лист %1 из %2").arg(p / 3 + 1).arg(count)))
                << p;
        const QString all = pages.join(u'\n').simplified();
        for (int i = 1; i <= lines; ++i)
            EXPECT_EQ(all.count(QStringLiteral(" %1 Батон %1 ").arg(i)), 3) << i;
        const QString total = QString::number(lines * (lines + 1) / 2);
        const QString grouped =
            total.size() > 3 ? total.left(total.size() - 3) + u' ' + total.right(3) : total;
        EXPECT_EQ(all.count(QStringLiteral("Итого: %1 ").arg(grouped)), 3);
    }
}

TEST_F(InvoiceBatchWindowTest, RouteFilterListsTheRoutesRecipientsByNameAndPrintsOnlyTheirs) {
    addRoute(QStringLiteral("Север"), QStringLiteral("%1, %2").arg(vishnya).arg(astra));
    form->db.Sqlmarshrut.query(QStringLiteral("select * from TMARSHRUT"));
    const qint64 a = order(gazel, astra, baton, 1);
    order(gazel, bereza, baton, 1);
    const qint64 v = order(gazel, vishnya, baton, 1);

    tab().Chbx_marshrut->setChecked(true);
    openBatch();
    EXPECT_EQ(items(), QStringList({"+Астра", "+Вишня"}));
    EXPECT_EQ(form->db.SqlZAKAZ.recordCount(), 2);
    // The route's order in display order at printing: the last is "Вишня".
    print();
    EXPECT_EQ(numbers(astra), QString::number(a));
    EXPECT_EQ(numbers(bereza), QStringLiteral("0"));
    EXPECT_EQ(numbers(vishnya), QString::number(v));
    EXPECT_EQ(printers.jobs.size(), 2u);

    tab().Chbx_marshrut->setChecked(false);
    openBatch();
    EXPECT_EQ(items(), QStringList({"+Астра", "+Береза", "+Вишня"}));
    EXPECT_EQ(form->db.SqlZAKAZ.recordCount(), 3);
}

// Date, shift, transport and route filter are read when "Печать" is pressed.
TEST_F(InvoiceBatchWindowTest, PrintReadsTheOrderTabWhenPressed) {
    order(gazel, astra, baton, 1);
    const qint64 k = order(kamaz, astra, khleb, 5);
    openBatch();
    const QModelIndex row = tab().DBGrid19->model()->index(1, 0);
    QTest::mouseClick(tab().DBGrid19->viewport(), Qt::LeftButton, {},
                      tab().DBGrid19->visualRect(row).center());
    ASSERT_EQ(form->db.SqlTRANSPORT.field(QStringLiteral("_ID")).asInteger(), kamaz);
    markOnly({QStringLiteral("Астра")});
    print();
    EXPECT_EQ(numbers(astra), QStringLiteral("0 %1").arg(k));
    ASSERT_EQ(printers.jobs.size(), 1u);
    EXPECT_TRUE(printedText(0).contains(QStringLiteral("Транспорт: Камаз")));
    EXPECT_TRUE(printedText(0).contains(QStringLiteral("1 Хлеб 5 ")));
}

TEST_F(InvoiceBatchWindowTest, UnmarkingAllOrOnlyThePrinted) {
    const qint64 a = order(gazel, astra, baton, 1);
    order(gazel, bereza, baton, 1);
    order(gazel, bereza, khleb, 1);
    openBatch();
    markOnly({QStringLiteral("Астра"), QStringLiteral("Береза")});
    print();
    // A changed order of "Береза" is no longer numbered.
    db.exec(QStringLiteral("update TZAKAZ set FNAKL = '0' where FMAGAZIN = ? and FTOVAR = ?"),
            {bereza, khleb});
    openBatch();
    ASSERT_EQ(items(), QStringList({"+Астра", "+Береза", "+Вишня"}));

    batch->CheckBox1->setChecked(true);
    press(batch->BitBtn2);
    // "Вишня" has no order rows and "Береза" one not numbered: both stay marked.
    EXPECT_EQ(items(), QStringList({"-Астра", "+Береза", "+Вишня"}));

    batch->CheckBox1->setChecked(false);
    press(batch->BitBtn2);
    EXPECT_EQ(items(), QStringList({"-Астра", "-Береза", "-Вишня"}));
    press(batch->BitBtn3);
    EXPECT_EQ(items(), QStringList({"+Астра", "+Береза", "+Вишня"}));
    EXPECT_EQ(numbers(astra), QString::number(a));
}

// An item finds its recipient by the whole name, whatever the letter case and the blanks kept in
// the book, also when another name begins with it; one not found any more is named at the end and
// the others are printed.
TEST_F(InvoiceBatchWindowTest, ItemsFindTheirRecipientsByWholeName) {
    db.exec(QStringLiteral("update TMAGAZIN set FINT = 9, FDESCR = '  астра ' where _ID = ?"),
            {astra});
    const qint64 longer = addRecipient(QStringLiteral("Астра-2"), 1);
    const qint64 a = order(gazel, astra, baton, 1);
    db.exec(QStringLiteral("update TZAKAZ set FNAKL = '7' where _ID = ?"),
            {order(gazel, longer, baton, 2)});
    order(gazel, bereza, baton, 3);
    openBatch();
    ASSERT_EQ(items(), QStringList({"+Астра-2", "+Береза", "+Вишня", "+астра"}));

    batch->CheckBox1->setChecked(true);
    press(batch->BitBtn2);
    EXPECT_EQ(items(), QStringList({"-Астра-2", "+Береза", "+Вишня", "+астра"}));

    db.exec(QStringLiteral("update TMAGAZIN set FDESCR = 'Берёзка' where _ID = ?"), {bereza});
    print();

    EXPECT_EQ(numbers(astra), QString::number(a));
    EXPECT_EQ(numbers(longer), QStringLiteral("7"));
    EXPECT_EQ(numbers(bereza), QStringLiteral("0"));
    ASSERT_EQ(printers.jobs.size(), 1u);
    EXPECT_TRUE(printedText(0).contains(QStringLiteral("Накладная № %1").arg(a)));
    EXPECT_EQ(dlg.texts(QStringLiteral("message")),
              QStringList(QStringLiteral(
                  "Не найдены среди получателей, накладные не напечатаны: «Береза»")));
    EXPECT_FALSE(batch->isVisible());
}

// A failure stops the batch at that recipient with a message naming it; the invoices before it
// stay printed and numbered, the recipient's rows keep the numbers they had, the window stays
// shown with its marks.
TEST_F(InvoiceBatchWindowTest, FailureStopsAtTheRecipientAndKeepsWhatWasDone) {
    const qint64 a = order(gazel, astra, baton, 1);
    order(gazel, bereza, baton, 1);
    // Printed before, under a number of its own.
    db.exec(QStringLiteral("update TZAKAZ set FNAKL = '77' where _ID = ?"),
            {order(gazel, bereza, khleb, 2)});
    order(gazel, vishnya, baton, 1);
    batch->RadioGroup1Items->button(1)->click();
    const QString missing = db.dir() + QStringLiteral("none.lrf");
    // Once "Астра" is printed, its template goes missing (in the pause after numbering "Береза").
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (printers.jobs.size() == 1) form->settings->Edit12->setText(missing);
    });
    watch.start(0);
    openBatch();
    print();
    watch.stop();

    ASSERT_EQ(printers.jobs.size(), 1u);
    EXPECT_TRUE(printedText(0).contains(QStringLiteral("ТОВАРНАЯ НАКЛАДНАЯ %1").arg(a)));
    const QStringList errors = dlg.texts(QStringLiteral("error"));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("«Береза»"))) << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains(missing)) << errors[0].toStdString();
    EXPECT_EQ(numbers(astra), QString::number(a));
    EXPECT_EQ(numbers(bereza), QStringLiteral("0 77"));
    EXPECT_EQ(numbers(vishnya), QStringLiteral("0"));
    EXPECT_TRUE(batch->isVisible());
    EXPECT_EQ(items(), QStringList({"+Астра", "+Береза", "+Вишня"}));
    EXPECT_TRUE(batch->SpeedButton11->isEnabled());
    EXPECT_TRUE(tab().SpeedButton1->isEnabled());
    // Nothing takes "Береза" for printed.
    batch->CheckBox1->setChecked(true);
    press(batch->BitBtn2);
    EXPECT_EQ(items(), QStringList({"+Астра", "+Береза", "+Вишня"}));

    // No printer: the same stop, with the printer named as the cause; "Астра" and "Вишня",
    // renamed in the book since, are both named as not found, also the one after the stop.
    form->settings->Edit12->setText(db.dir() + QStringLiteral("torg12.lrf"));
    printers.installed.clear();
    db.exec(QStringLiteral("update TZAKAZ set FNAKL = '0' where FMAGAZIN = ?"), {astra});
    db.exec(QStringLiteral("update TMAGAZIN set FDESCR = FDESCR || '-Н' where _ID in (?, ?)"),
            {astra, vishnya});
    dlg.shown.clear();
    print();
    ASSERT_EQ(dlg.texts(QStringLiteral("error")).size(), 1);
    EXPECT_TRUE(dlg.texts(QStringLiteral("error"))[0].contains(noPrinterText()));
    EXPECT_TRUE(dlg.texts(QStringLiteral("error"))[0].contains(QStringLiteral("«Береза»")));
    EXPECT_EQ(dlg.texts(QStringLiteral("message")),
              QStringList(QStringLiteral(
                  "Не найдены среди получателей, накладные не напечатаны: «Астра», «Вишня»")));
    EXPECT_EQ(numbers(astra), QStringLiteral("0"));
    EXPECT_EQ(numbers(bereza), QStringLiteral("0 77"));
    EXPECT_TRUE(batch->isVisible());
}

// The batch numbers and prints the orders of the loaded grid's date, the date its invoices name,
// whatever the date box shows when "Печать" is pressed.
TEST_F(InvoiceBatchWindowTest, PrintsTheOrdersOfTheLoadedDate) {
    const qint64 loaded = order(gazel, astra, baton, 3);
    db.exec(QStringLiteral("update TZAKAZ set FDATE = '2024-03-16' where _ID = ?"),
            {order(gazel, astra, khleb, 5)});
    const QString date = tab().DateEdit3->text();
    tab().DateEdit3->setDate(QDate(2024, 3, 16));
    openBatch();
    markOnly({QStringLiteral("Астра")});
    print();

    EXPECT_EQ(numbers(astra), QStringLiteral("%1 0").arg(loaded));
    ASSERT_EQ(printers.jobs.size(), 1u);
    const QString text = printedText(0);
    EXPECT_TRUE(text.contains(QStringLiteral("Накладная № %1 от %2").arg(loaded).arg(date)))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("1 Батон 3 2,00 6,00"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Хлеб"))) << text.toStdString();
}

// While the batch lets window events run, neither a second "Печать" nor a load can start.
TEST_F(InvoiceBatchWindowTest, NothingRequeriesTheDatasetsWhileTheBatchRuns) {
    order(gazel, astra, baton, 1);
    order(gazel, bereza, baton, 1);
    openBatch();
    bool printEnabled = true, loadEnabled = true;
    QTimer::singleShot(0, form.get(), [&] {
        printEnabled = batch->SpeedButton11->isEnabled();
        loadEnabled = tab().SpeedButton1->isEnabled() && tab().SpeedButton11->isEnabled() &&
                      form->PageControl1->isEnabled();
        press(batch->SpeedButton11);
        press(tab().SpeedButton1);
    });
    print();
    EXPECT_FALSE(printEnabled);
    EXPECT_FALSE(loadEnabled);
    EXPECT_EQ(printers.jobs.size(), 2u);
    EXPECT_TRUE(dlg.shown.empty());
    EXPECT_TRUE(batch->SpeedButton11->isEnabled());
    EXPECT_TRUE(tab().SpeedButton1->isEnabled());
}

// "с просмотром" of the batch window shows each invoice in the preview and prints nothing.
TEST_F(InvoiceBatchWindowTest, WithPreviewEachInvoiceIsShown) {
    const qint64 a = order(gazel, astra, baton, 1);
    const qint64 b = order(gazel, bereza, khleb, 2);
    QStringList shown;
    QTemporaryDir dir;
    for (int i = 0; i < 2; ++i)
        dlg.previews.push_back([&](QDialog& window) {
            const PreparedReport& report = dynamic_cast<PreviewWindow&>(window).report();
            shown << pdfText(writePdf(report, dir, QStringLiteral("%1.pdf").arg(shown.size())))
                         .simplified();
        });
    openBatch();
    batch->CheckBox2->setChecked(true);
    press(batch->SpeedButton11);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("Накладная № %1 ").arg(a)));
    EXPECT_TRUE(shown[1].contains(QStringLiteral("Накладная № %1 ").arg(b)));
    EXPECT_TRUE(shown[1].contains(QStringLiteral("1 Хлеб 2 2,00 4,00")));
    EXPECT_TRUE(printers.jobs.empty());
}

// An invoice's preview is titled with its form, number and date, which "PDF" offers as the file.
TEST_F(InvoiceBatchWindowTest, EachInvoiceIsTitledWithItsFormNumberAndDate) {
    const qint64 a = order(gazel, astra, baton, 1);
    QStringList titles;
    const auto savePdf = [&](QDialog& window) {
        titles << window.windowTitle();
        dlg.saveNames.push_back(QString());  // cancelled
        window.findChild<QToolButton*>(QStringLiteral("pdf"))->click();
    };
    batch->CheckBox2->setChecked(true);
    for (QAbstractButton* choice : batch->RadioGroup1Items->buttons()) {
        openBatch();
        markOnly({QStringLiteral("Астра")});
        choice->setChecked(true);
        dlg.previews.push_back(savePdf);
        press(batch->SpeedButton11);
    }
    const QString plain = QStringLiteral("Накладная № %1 2024-03-15").arg(a);
    const QString torg12 = QStringLiteral("Товарная накладная № %1 2024-03-15").arg(a);
    EXPECT_EQ(titles, QStringList({plain, torg12}));
    EXPECT_EQ(dlg.texts(QStringLiteral("saveFile")),
              QStringList({plain + QStringLiteral(".pdf"), torg12 + QStringLiteral(".pdf")}));
}
