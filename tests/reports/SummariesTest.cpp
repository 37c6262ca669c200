// "Лист" and "Итого за смену" in the real window: queries, templates in the program folder,
// variables, previews in order, failures.

#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "app/SettingsTab.h"
#include "engine/EngineSupport.h"
#include "engine/windows/PreviewWindow.h"
#include "reports/PapersFixture.h"
#include "reports/Printing.h"
#include "reports/ReportsTab.h"
#include "reports/RouteGridWindow.h"
#include "support/Expect.h"
#include "support/Text.h"

namespace {

// Whitespace of pdftotext's layout squeezed to single spaces, line by line.
QStringList squeezedLines(const QString& text) {
    QStringList lines;
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty()) lines << line.simplified();
    return lines;
}

// Recipients "Астра", "Береза"; products "Хлеб" (shown first) and "Батон" (the papers' books).
class SummariesTest : public PapersFixture {
  protected:
    void SetUp() override { addBooks(2, ProductsShown::KhlebFirst); }

    // An order row of kDate as the write stores it.
    void order(qint64 transport, qint64 recipient, qint64 product, const char* quantity,
               const char* price, const char* sum, const char* returns = "0", int shift = 1,
               int deleted = 0) {
        addWrittenOrder({transport, recipient, product, dec(quantity), dec(price), dec(sum),
                         dec(returns), shift, deleted});
    }

    // The day's orders: of "Газель" a zero quantity with returns, a deleted row and a row of
    // shift 2 beside two plain rows; of "Камаз" one row.
    void storeOrders() {
        order(gazel, bereza, baton, "3", "10.05", "30.15");
        order(gazel, astra, khleb, "0.1", "3.3333", "0.3333");
        order(gazel, astra, baton, "0", "10.05", "0", "2");
        order(gazel, astra, khleb, "100", "3.3333", "333.33", "0", 1, 1);
        order(gazel, bereza, khleb, "50", "3.3333", "166.665", "0", 2);
        order(kamaz, bereza, baton, "7", "10.05", "70.35");
    }

    // Queues a preview that keeps the text of its pages and closes.
    void expectPreview() {
        dlg.previews.push_back([this](QDialog& window) {
            const PreparedReport& report = dynamic_cast<PreviewWindow&>(window).report();
            shownPages << pdfPages(
                writePdf(report, pdfDir, QStringLiteral("%1.pdf").arg(shownPages.size())));
        });
    }

    QStringList shownLines() const { return squeezedLines(shownPages.join(QLatin1Char('\n'))); }

    // Each part is in the text of both summaries (pages 0 and 2 of makeSummaries), whitespace
    // squeezed.
    void expectInSummaries(std::initializer_list<const char*> parts) const {
        for (const int page : {0, 2}) {
            const QString text = shownPages[page].simplified();
            for (const char* part : parts)
                EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part << "\n"
                                                                    << text.toStdString();
        }
    }

    // Each line is a whole line of the route sheet (page 1 of makeSummaries).
    void expectInRouteSheet(std::initializer_list<const char*> lines) const {
        const QStringList sheet = squeezedLines(shownPages[1]);
        for (const char* line : lines)
            EXPECT_TRUE(sheet.contains(QString::fromUtf8(line))) << line << "\n"
                                                                 << shownPages[1].toStdString();
    }

    // Presses "Лист" and "Итого за смену"; the transport summary, the route sheet and the shift
    // summary come into shownPages.
    void makeSummaries() {
        for (int i = 0; i < 3; ++i) expectPreview();
        tab().SpeedButton3->click();
        tab().SpeedButton12->click();
        ASSERT_EQ(shownPages.size(), 3)
            << dlg.texts(QStringLiteral("error")).join(u'\n').toStdString();
    }

    // The text of the invoice template of a path box over one recipient's lines of kDate and
    // "Газель", as the invoice batch selects them.
    QString invoiceText(const QLineEdit& path, qint64 recipient) {
        form->db.SqlZAKAZ.query(
            QStringLiteral("select * from TZAKAZ where FMAGAZIN = ? and FDATE = ? and FUD <> 1 "
                           "and FSMENA = 1 and FTRANSPORT = ? and FKOLVO <> 0"),
            {recipient, kDate, gazel});
        Report& report = form->printing->frReport1;
        report.loadFromFile(path.text());
        return pdfText(writePdf(report.prepare(), pdfDir,
                                QFileInfo(path.text()).baseName() + QStringLiteral(".pdf")));
    }

    QString ordersState() {
        return db.scalar(
            QStringLiteral("select count(*) || ':' || total(FKOLVO) || ':' || "
                           "group_concat(FNAKL) from TZAKAZ"));
    }

    QTemporaryDir pdfDir;
    QStringList shownPages;
};

}  // namespace

TEST_F(SummariesTest, ListShowsTheTransportSummaryThenTheRouteSheet) {
    loadAndWrite(tab().SpeedButton3);
    storeOrders();
    form->orders->Chbx_marshrut->setChecked(true);  // the route filter does not apply
    const QString before = ordersState();
    expectPreview();
    expectPreview();

    tab().SpeedButton3->click();

    ASSERT_EQ(dlg.shown.size(), 2u) << dlg.texts(QStringLiteral("error")).join(u'\n').toStdString();
    ASSERT_EQ(shownPages.size(), 2);
    const QStringList summary = squeezedLines(shownPages[0]);
    const QStringList route = squeezedLines(shownPages[1]);
    const QString date = tab().DateEdit3->text();
    // Transport summary: one transport, every row of the shift, returns of a zero quantity.
    for (const QString& line : {QStringLiteral("Сводная по транспорту"),
                                QStringLiteral("на ") + date + QStringLiteral(", смена 1"),
                                QStringLiteral("Транспорт: Газель"),
                                QStringLiteral("№ Изделие Количество Возврат Сумма, руб."),
                                QStringLiteral("Итого: 3,1 2 30,48"),
                                QStringLiteral("Наименований: 2, строк в маршрутном листе: 3")})
        EXPECT_TRUE(summary.contains(line)) << line.toStdString() << "\n"
                                            << shownPages[0].toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("1 Батон 3 2 30,15")) ||
                summary.contains(QStringLiteral("2 Батон 3 2 30,15")));
    EXPECT_TRUE(summary.contains(QStringLiteral("1 Хлеб 0,1 0 0,33")) ||
                summary.contains(QStringLiteral("2 Хлеб 0,1 0 0,33")));
    // Route sheet: grouped by recipient, subtotals, the zero quantity listed.
    for (const QString& line :
         {QStringLiteral("Маршрутный лист"),
          QStringLiteral("на ") + date + QStringLiteral(", смена 1"),
          QStringLiteral("Транспорт: Газель"), QStringLiteral("Астра"),
          QStringLiteral("Итого по получателю: 0,1 2 0,33"), QStringLiteral("Береза"),
          QStringLiteral("3 Батон 3 0 10,05 30,15"),
          QStringLiteral("Итого по получателю: 3 0 30,15"),
          QStringLiteral("Всего по листу: 3,1 2 30,48"), QStringLiteral("Строк: 3")})
        EXPECT_TRUE(route.contains(line)) << line.toStdString() << "\n"
                                          << shownPages[1].toStdString();
    EXPECT_LT(route.indexOf(QStringLiteral("Астра")), route.indexOf(QStringLiteral("Береза")));
    EXPECT_EQ(ordersState(), before);
    // The datasets keep the route sheet's rows and the transport summary.
    EXPECT_EQ(form->db.SqlZAKAZ.recordCount(), 3);
    EXPECT_EQ(form->db.SqLSVOD.recordCount(), 2);
}

TEST_F(SummariesTest, ShiftTotalsRightAfterALoadCoverEveryTransportInDisplayOrder) {
    storeOrders();
    load();
    ASSERT_FALSE(tab().SpeedButton3->isEnabled());
    dlg.shown.clear();
    expectPreview();

    tab().SpeedButton12->click();

    ASSERT_EQ(shownPages.size(), 1);
    const QStringList lines = shownLines();
    for (const QString& line :
         {QStringLiteral("Итого за смену"), QStringLiteral("1 Хлеб 0,1 0 0,33"),
          QStringLiteral("2 Батон 10 0 100,50"), QStringLiteral("Итого: 10,1 0 100,83")})
        EXPECT_TRUE(lines.contains(line)) << line.toStdString() << "\n"
                                          << shownPages[0].toStdString();
}

// The transport summary names the transport and shift of the route sheet's rows, the shift
// summary the shift of the loaded orders; a transport without orders names neither.
TEST_F(SummariesTest, SummariesNameTheTransportAndShiftTheirOrdersCarry) {
    tab().DateEdit3->setDate(QDate::fromString(kDate, Qt::ISODate));
    tab().SpinEdit1->setValue(2);
    dlg.answers.push_back(true);
    tab().SpeedButton1->click();
    dlg.answers.push_back(true);
    tab().SpeedButton2->click();
    storeOrders();
    const QString date = tab().DateEdit3->text();

    makeSummaries();
    const QString shift2 = QStringLiteral("на %1, смена 2").arg(date);
    EXPECT_TRUE(squeezedLines(shownPages[0]).contains(shift2)) << shownPages[0].toStdString();
    EXPECT_TRUE(squeezedLines(shownPages[0]).contains(QStringLiteral("Транспорт: Газель")));
    EXPECT_TRUE(squeezedLines(shownPages[2]).contains(shift2)) << shownPages[2].toStdString();

    shownPages.clear();
    ASSERT_TRUE(form->db.SqlTRANSPORT.locate(QStringLiteral("_ID"), kamaz));
    expectPreview();
    expectPreview();
    tab().SpeedButton3->click();
    ASSERT_EQ(shownPages.size(), 2);
    const QStringList summary = squeezedLines(shownPages[0]);
    EXPECT_TRUE(summary.contains(QStringLiteral("на ") + date)) << shownPages[0].toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("Транспорт:")));
}

// The papers list the orders of the loaded grid's date and name that date, whatever the date box
// shows when they are pressed.
TEST_F(SummariesTest, PapersListTheOrdersOfTheDateTheyName) {
    loadAndWrite(tab().SpeedButton3);
    storeOrders();
    // The same orders ten times over on the next day.
    db.exec(QStringLiteral(
        "insert into TZAKAZ (FMAGAZIN, FTOVAR, FKOLVO, FTRANSPORT, FUD, FDATE, FNAKL, FTOVARD, "
        "FTRANSPORTD, FMAGAZIND, FSMENA, FCENA, FSUM, fkolob) select FMAGAZIN, FTOVAR, "
        "FKOLVO * 10, FTRANSPORT, FUD, '2024-03-16', FNAKL, FTOVARD, FTRANSPORTD, FMAGAZIND, "
        "FSMENA, FCENA, FSUM * 10, fkolob from TZAKAZ"));
    const QString loaded = tab().DateEdit3->text();
    tab().DateEdit3->setDate(QDate(2024, 3, 16));

    makeSummaries();

    const QString expected[][2] = {
        {QStringLiteral("на %1, смена 1").arg(loaded), QStringLiteral("Итого: 3,1 2 30,48")},
        {QStringLiteral("на %1, смена 1").arg(loaded),
         QStringLiteral("Всего по листу: 3,1 2 30,48")},
        {QStringLiteral("на %1, смена 1").arg(loaded), QStringLiteral("Итого: 10,1 0 100,83")},
    };
    for (int page = 0; page < 3; ++page) {
        const QStringList lines = squeezedLines(shownPages[page]);
        for (const QString& line : expected[page])
            EXPECT_TRUE(lines.contains(line)) << line.toStdString() << "\n"
                                              << shownPages[page].toStdString();
        EXPECT_FALSE(shownPages[page].contains(tab().DateEdit3->text()));
    }
}

// Money on every paper in kopecks, an exact half away from zero, each total the sum of the
// amounts printed above it. "Береза": 5 "Батон" at 11,725 (58,625), 3 "Хлеб" at 0,335 (1,005);
// "Астра": 1 "Хлеб" at 2,3349.
TEST_F(SummariesTest, EveryPaperTotalsTheMoneyItPrints) {
    loadAndWrite(tab().SpeedButton3);
    order(gazel, bereza, baton, "5", "11.725", "58.625");
    order(gazel, bereza, khleb, "3", "0.335", "1.005");
    order(gazel, astra, khleb, "1", "2.3349", "2.3349");
    makeSummaries();
    // The summaries: per product the sum of its lines' amounts, 58,63 and 2,33 + 1,01.
    expectInSummaries({"Батон 5 0 58,63 ", "Хлеб 4 0 3,34 ", "Итого: 9 0 61,97 "});
    expectInRouteSheet({"1 Хлеб 1 0 2,33 2,33", "Итого по получателю: 1 0 2,33",
                        "2 Батон 5 0 11,73 58,63", "3 Хлеб 3 0 0,34 1,01",
                        "Итого по получателю: 8 0 59,64", "Всего по листу: 9 0 61,97"});

    const QStringList plain = squeezedLines(invoiceText(*form->settings->Edit10, bereza));
    for (const char* line :
         {"1 Батон 5 11,73 58,63", "2 Хлеб 3 0,34 1,01", "Итого: 8 59,64",
          "Всего наименований 2, на сумму 59,64 руб.", "Пятьдесят девять рублей 64 копейки"})
        EXPECT_TRUE(plain.contains(QString::fromUtf8(line))) << line << "\n"
                                                             << plain.join(u'\n').toStdString();
    const QString torg = invoiceText(*form->settings->Edit12, bereza).simplified();
    for (const char* part :
         {"5 11,73 58,63 без НДС - 58,63", "3 0,34 1,01 без НДС - 1,01",
          "Всего по накладной 8 X 59,64 X - 59,64", "Пятьдесят девять рублей 64 копейки"})
        EXPECT_TRUE(torg.contains(QString::fromUtf8(part))) << part << "\n" << torg.toStdString();
}

// One set of orders gives one figure on the screen and on every paper: a line's amount in
// kopecks, every total the sum of such amounts. "Береза": 5 "Батон" at 11,725 (58,625) and 3
// "Хлеб" at 0,335 (1,005); "Астра": 3 "Хлеб" and 1 "Батон" (11,725). Added up before rounding,
// the recipients would have 59,63 and 12,73, the products 70,35 and 2,01, the whole 72,36.
TEST_F(SummariesTest, RouteGridSummariesRouteSheetInvoiceAndRevenueGiveOneFigure) {
    loadAndWrite(tab().SpeedButton3);
    order(gazel, bereza, baton, "5", "11.725", "58.625");
    order(gazel, bereza, khleb, "3", "0.335", "1.005");
    order(gazel, astra, khleb, "3", "0.335", "1.005");
    order(gazel, astra, baton, "1", "11.725", "11.725");

    tab().SpeedButton18->click();
    const TStringGrid& route = *form->Form2->StringGrid1;
    QStringList sums;
    for (int col = 1; col < route.colCount(); ++col)
        sums << route.cell(col, 0) + u'=' + route.cell(col, route.rowCount() - 1);
    EXPECT_EQ(sums.join(u' '), QStringLiteral("Астра=12,74 Береза=59,64"));

    makeSummaries();
    expectInSummaries({"Батон 6 0 70,36 ", "Хлеб 6 0 2,02 ", "Итого: 12 0 72,38 "});
    expectInRouteSheet({"Итого по получателю: 4 0 12,74", "Итого по получателю: 8 0 59,64",
                        "Всего по листу: 12 0 72,38"});
    EXPECT_TRUE(squeezedLines(invoiceText(*form->settings->Edit10, bereza))
                    .contains(QStringLiteral("Итого: 8 59,64")));

    ReportsTab& reports = *form->reports;
    reports.DateEdit5->setDate(QDate::fromString(kDate, Qt::ISODate));
    reports.DateEdit6->setDate(QDate::fromString(kDate, Qt::ISODate));
    reports.SpeedButton7->click();
    reports.SpeedButton8->click();
    EXPECT_EQ(reports.Label2->text(), QStringLiteral("72,38"));
}

// An invoice of 60 lines, 1 to 60 "Батон" at 3,3333, amounts of four decimals: "Итого" is the sum
// of the printed amounts.
TEST_F(SummariesTest, InvoiceTotalIsTheSumOfItsPrintedLines) {
    for (int i = 1; i <= 60; ++i) {
        const QByteArray quantity = QByteArray::number(i);
        const QByteArray amount = QByteArray::number(i * 33333 / 10000) + '.' +
                                  QByteArray::number(i * 33333 % 10000).rightJustified(4, '0');
        order(gazel, bereza, baton, quantity.constData(), "3.3333", amount.constData());
    }
    const QStringList lines = squeezedLines(invoiceText(*form->settings->Edit10, bereza));
    const QRegularExpression line(QStringLiteral("^\\d+ Батон \\d+ 3,33 (\\d+),(\\d\\d)$"));
    qint64 kopecks = 0;
    int count = 0;
    for (const QString& text : lines)
        if (const QRegularExpressionMatch m = line.match(text); m.hasMatch()) {
            kopecks += m.captured(1).toLongLong() * 100 + m.captured(2).toLongLong();
            ++count;
        }
    EXPECT_EQ(count, 60);
    EXPECT_EQ(kopecks, 609997);
    EXPECT_TRUE(lines.contains(QStringLiteral("Итого: 1 830 6 099,97")))
        << lines.join(u'\n').toStdString();
}

TEST_F(SummariesTest, AMissingOrMalformedTemplateEndsTheActionNamingTheFile) {
    loadAndWrite(tab().SpeedButton3);
    storeOrders();
    const QString before = ordersState();
    const QString broken = db.dir() + QStringLiteral("broken.lrf");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<report version=\"1\">\n<band type=\"masterData\" height=\"x\"/>\n</report>\n");
    file.close();

    // A missing transport summary stops "Лист" before the route sheet.
    const QString missing = db.dir() + QStringLiteral("none.lrf");
    form->settings->Edit8->setText(missing);
    tab().SpeedButton3->click();
    ASSERT_EQ(dlg.texts(QStringLiteral("error")).size(), 1);
    EXPECT_TRUE(dlg.texts(QStringLiteral("error"))[0].contains(missing));
    EXPECT_EQ(dlg.texts(QStringLiteral("preview")).size(), 0);

    // A malformed route sheet: the summary shows, then the message names the file and line.
    dlg.shown.clear();
    form->settings->Edit8->setText(db.dir() + QStringLiteral("svodz.lrf"));
    form->settings->Edit9->setText(broken);
    expectPreview();
    tab().SpeedButton3->click();
    ASSERT_EQ(shownPages.size(), 1);
    ASSERT_EQ(dlg.texts(QStringLiteral("error")).size(), 1);
    EXPECT_TRUE(
        dlg.texts(QStringLiteral("error"))[0].contains(broken + QStringLiteral("», строка 2")))
        << dlg.texts(QStringLiteral("error"))[0].toStdString();

    dlg.shown.clear();
    form->settings->Edit11->setText(broken);
    tab().SpeedButton12->click();
    ASSERT_EQ(dlg.texts(QStringLiteral("error")).size(), 1);
    EXPECT_TRUE(dlg.texts(QStringLiteral("error"))[0].contains(broken));
    EXPECT_EQ(ordersState(), before);
}

// Names compared exactly; "ccs" counts the order dataset whichever report asks; "fdatezak" is
// the date box's text at the last load.
TEST_F(SummariesTest, VariablesAnswerTheirExactNames) {
    Printing& printing = *form->printing;
    const auto ask = [&](const char* name) {
        Value v;
        printing.frReport1GetValue(QString::fromLatin1(name), v);
        return v;
    };
    EXPECT_EQ(ask("fdatezak"), Value(QString()));
    storeOrders();
    load();
    const QString loaded = tab().DateEdit3->text();
    tab().DateEdit3->setDate(tab().DateEdit3->date().addDays(1));
    form->settings->Edit6->setText(QStringLiteral("ООО «Каравай», ИНН 7701"));
    form->settings->Edit7->setText(QStringLiteral("Тула, ул. Мира, 1"));
    form->state.InvoiceNumber = 17;
    form->db.SqLSVOD.query(
        QStringLiteral("select '1' as sumkol, '2' as sumcen, 'Хлеб' as FTOVARD, '0' as sumkolob"));

    const std::pair<const char*, Value> cases[] = {
        {"fdatezak", loaded},
        {"FirmName", QStringLiteral("ООО «Каравай», ИНН 7701")},
        {"FirmAdr", QStringLiteral("Тула, ул. Мира, 1")},
        {"nakl", 17},
        {"ccs", form->db.SqlZAKAZ.recordCount()},
        {"CCS", Value()},
        {"firmname", Value()},
        {"Nakl", Value()},
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(ask(name), expected) << name;
    EXPECT_EQ(form->db.SqlZAKAZ.recordCount(), 4);  // the load's rows of shift 1
}

TEST_F(SummariesTest, TickBoxesKeepAtMostOneTicked) {
    SettingsTab& s = *form->settings;
    form->show();
    form->PageControl1->setCurrentWidget(form->TabSheet3);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    const auto click = [](QCheckBox* box) {
        QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    };
    const auto ticked = [&] {
        QString marks;
        for (QCheckBox* b : {s.chbx_1, s.chbx_2, s.chbx_3, s.chbx_4, s.chbx_5})
            marks += b->isChecked() ? u'x' : u'.';
        return marks;
    };
    click(s.chbx_1);
    EXPECT_EQ(ticked(), QStringLiteral("x...."));
    click(s.chbx_3);
    EXPECT_EQ(ticked(), QStringLiteral("..x.."));
    click(s.chbx_3);
    EXPECT_EQ(ticked(), QStringLiteral("....."));
    click(s.chbx_5);
    click(s.chbx_2);
    EXPECT_EQ(ticked(), QStringLiteral(".x..."));
}

TEST_F(SummariesTest, DoubleClickOnAPathBoxPicksATemplateFile) {
    SettingsTab& s = *form->settings;
    form->show();
    form->PageControl1->setCurrentWidget(form->TabSheet3);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    const QString picked = db.dir() + QStringLiteral("m_list.lrf");
    const QString kept = s.Edit11->text();

    dlg.fileNames.push_back(picked);
    QTest::mouseDClick(s.Edit9, Qt::LeftButton, {}, s.Edit9->rect().center());
    QTest::mouseDClick(s.Edit11, Qt::LeftButton, {}, s.Edit11->rect().center());  // cancelled

    EXPECT_EQ(dlg.texts(QStringLiteral("openFile")).size(), 2);
    EXPECT_EQ(s.Edit9->text(), picked);
    EXPECT_EQ(s.Edit11->text(), kept);
}

// The invoice templates through frReport1 and its variables, over one recipient's lines as the
// invoice batch selects them.
TEST_F(SummariesTest, InvoiceTemplatesFillEveryBoxTheOrdersAndVariablesGive) {
    storeOrders();
    order(gazel, bereza, khleb, "2.5", "3.3333", "8.3333");
    load();
    form->settings->Edit6->setText(QStringLiteral("ООО «Каравай», ИНН 7701"));
    form->settings->Edit7->setText(QStringLiteral("Тула, ул. Мира, 1"));
    form->state.InvoiceNumber = 41;
    form->db.SqlZAKAZ.query(
        QStringLiteral("select * from TZAKAZ where FMAGAZIN = ? and FDATE = ? and FUD <> 1 and "
                       "FSMENA = 1 and FTRANSPORT = ? and FKOLVO <> 0"),
        {bereza, kDate, gazel});
    Report& report = form->printing->frReport1;
    const QString date = tab().DateEdit3->text();

    report.loadFromFile(form->settings->Edit10->text());
    const QStringList plain = squeezedLines(pdfText(writePdf(report.prepare(), pdfDir)));
    for (const QString& line :
         {QStringLiteral("Накладная № 41 от ") + date,
          QStringLiteral("Поставщик: ООО «Каравай», ИНН 7701"),
          QStringLiteral("Адрес: Тула, ул. Мира, 1"), QStringLiteral("Получатель: Береза"),
          QStringLiteral("Транспорт: Газель, смена 1"), QStringLiteral("1 Батон 3 10,05 30,15"),
          QStringLiteral("2 Хлеб 2,5 3,33 8,33"), QStringLiteral("Итого: 5,5 38,48"),
          QStringLiteral("Всего наименований 2, на сумму 38,48 руб."),
          QStringLiteral("Тридцать восемь рублей 48 копеек")})
        EXPECT_TRUE(plain.contains(line)) << line.toStdString() << "\n"
                                          << plain.join(u'\n').toStdString();

    report.loadFromFile(form->settings->Edit12->text());
    const PreparedReport torg = report.prepare();
    EXPECT_TRUE(torg.page().landscape);
    const QString text = pdfText(writePdf(torg, pdfDir, QStringLiteral("torg12.pdf")));
    const QStringList lines = squeezedLines(text);
    for (const char* part :
         {"ТОВАРНАЯ НАКЛАДНАЯ 41", "Грузоотправитель ООО «Каравай», ИНН 7701, Тула, ул. Мира, 1",
          "Грузополучатель Береза", "Поставщик ООО «Каравай», ИНН 7701, Тула, ул. Мира, 1",
          "Плательщик Береза", "0330212", "Всего по накладной 5,5 X 38,48 X - 38,48",
          "и содержит два порядковых номеров записей", "Тридцать восемь рублей 48 копеек"})
        EXPECT_TRUE(text.simplified().contains(QString::fromUtf8(part))) << part << "\n"
                                                                         << text.toStdString();
    EXPECT_TRUE(text.contains(date));
    const QString first = QStringLiteral("1 Батон %1 3 10,05 30,15 без НДС - 30,15").arg(baton);
    EXPECT_TRUE(lines.contains(first)) << text.toStdString();
}

// A recipient whose orders run on to the next page of the route sheet has its name repeated there;
// the page with the sheet's total also holds rows.
TEST_F(SummariesTest, RouteSheetRepeatsARecipientRunningOnAndKeepsItsTotalWithRows) {
    loadAndWrite(tab().SpeedButton3);
    for (int i = 0; i < 50; ++i) order(gazel, bereza, baton, "1", "2", "2");
    expectPreview();
    expectPreview();
    tab().SpeedButton3->click();
    ASSERT_EQ(shownPages.size(), 3);  // the transport summary, then the route sheet's two pages
    const QStringList first = squeezedLines(shownPages[1]);
    const QStringList second = squeezedLines(shownPages[2]);
    EXPECT_TRUE(first.contains(QStringLiteral("Береза")));
    const QRegularExpression row(QStringLiteral("^\\d+ Батон 1 0 2,00 2,00$"));
    EXPECT_LT(second.indexOf(QStringLiteral("Береза (продолжение)")), second.indexOf(row))
        << shownPages[2].toStdString();
    EXPECT_LT(second.indexOf(row), second.indexOf(QStringLiteral("Всего по листу: 50 0 100,00")));
    EXPECT_FALSE(shownPages[1].contains(QStringLiteral("продолжение")));
}

// A long invoice runs on: the table header and the page's totals on every page, the note's totals
// after the last line.
TEST_F(SummariesTest, Torg12OfManyLinesRepeatsItsTableHeader) {
    for (int i = 0; i < 33; ++i) order(gazel, bereza, baton, "1", "2", "2");
    load();
    Report& report = form->printing->frReport1;
    report.loadFromFile(form->settings->Edit12->text());
    const QStringList pages = pdfPages(writePdf(report.prepare(), pdfDir));
    ASSERT_EQ(pages.size(), 2);
    for (int p = 0; p < 2; ++p) {
        EXPECT_TRUE(
            pages[p].simplified().contains(QStringLiteral("1 2 3 4 5 6 7 8 9 10 11 12 13 14 15")))
            << pages[p].toStdString();
        EXPECT_TRUE(pages[p].simplified().contains(QStringLiteral("страница %1 из 2").arg(p + 1)));
    }
    // Each page totals its own lines under the last of them, then the note its whole.
    const QRegularExpression line(QStringLiteral("^\\d+ Батон %1 ").arg(baton));
    int lines = 0;
    for (const QString& page : pages) {
        int onPage = 0;
        for (const QString& text : squeezedLines(page)) onPage += line.match(text).hasMatch();
        EXPECT_GT(onPage, 0);
        EXPECT_TRUE(squeezedLines(page).contains(
            QStringLiteral("Итого %1 X %2,00 X - %2,00").arg(onPage).arg(2 * onPage)))
            << page.toStdString();
        lines += onPage;
    }
    EXPECT_EQ(lines, 33);
    EXPECT_TRUE(pages[1].simplified().contains(QStringLiteral("Всего по накладной 33 X 66,00")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("тридцать три")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Шестьдесят шесть рублей 00 копеек")));
}

// Each paper's preview is titled with the paper and the order date, and "PDF" offers a file of
// that name.
TEST_F(SummariesTest, PapersAreTitledAndSavedUnderTheirNameAndDate) {
    loadAndWrite(tab().SpeedButton3);
    storeOrders();
    QStringList titles;
    QTemporaryDir dir;
    const auto savePdf = [&](QDialog& window) {
        titles << window.windowTitle();
        dlg.saveNames.push_back(dir.filePath(window.windowTitle() + QStringLiteral(".pdf")));
        window.findChild<QToolButton*>(QStringLiteral("pdf"))->click();
    };
    dlg.previews = {savePdf, savePdf, savePdf};
    tab().SpeedButton3->click();
    tab().SpeedButton12->click();

    const QStringList expected = {QStringLiteral("Сводная по транспорту 2024-03-15"),
                                  QStringLiteral("Маршрутный лист 2024-03-15"),
                                  QStringLiteral("Итого за смену 2024-03-15")};
    EXPECT_EQ(titles, expected);
    QStringList offered;
    for (const QString& name : expected) {
        offered << name + QStringLiteral(".pdf");
        EXPECT_TRUE(QFile::exists(dir.filePath(name + QStringLiteral(".pdf"))))
            << name.toStdString();
    }
    EXPECT_EQ(dlg.texts(QStringLiteral("saveFile")), offered);
}
