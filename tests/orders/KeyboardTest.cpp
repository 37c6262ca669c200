// The day's work with the keyboard alone, each key sent to the control that has the focus: the
// login, date, shift, load, the grid, the write and the papers.

#include <QApplication>
#include <QDateEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include "engine/EngineSupport.h"
#include "engine/PreparedReport.h"
#include "orders/OrderFixture.h"
#include "orders/SelectionWindow.h"
#include "reports/InvoiceBatchWindow.h"
#include "reports/RouteGridWindow.h"
#include "support/Keys.h"
#include "widgets/CheckListBox.h"
#include "widgets/DBGrid.h"

namespace {

void type(const QString& text) { QTest::keyClicks(focused(), text); }

// Tab until the control has the focus, counting the presses; at most `most`.
int tabTo(QWidget* control, int most) {
    int presses = 0;
    while (focused() != control && presses < most) {
        key(Qt::Key_Tab);
        ++presses;
    }
    EXPECT_EQ(focused(), control) << control->objectName().toStdString();
    return presses;
}

class KeyboardTest : public OrderFixture {
  protected:
    void SetUp() override {
        addTransport(QStringLiteral("Газель"));
        kamaz = addTransport(QStringLiteral("Камаз"));
        addRoute(QStringLiteral("Север"), QStringLiteral("1,2"));
        addRoute(QStringLiteral("Юг"), QStringLiteral("2"));
        astra = addRecipient(QStringLiteral("Астра"), 1);
        addRecipient(QStringLiteral("Береза"), 2);
        addProduct(QStringLiteral("Батон"), 1);
        addProduct(QStringLiteral("Хлеб"), 2);
        addWorker(QStringLiteral("Иванов"));
        copyTemplates();
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    qint64 kamaz = 0, astra = 0;
};

}  // namespace

TEST_F(KeyboardTest, TheDaysWorkFromTheLoginToTheInvoices) {
    OrderTab& t = tab();
    // The program starts on "Вход"; after the login the route list has the focus.
    ASSERT_EQ(focused(), t.SpeedButton10);
    dlg.passwords.push_back(QString::fromLatin1(kDefault));
    key(Qt::Key_Space);
    ASSERT_TRUE(form->state.LoggedIn);
    ASSERT_EQ(focused(), t.DBGrid12);

    // The second transport of the list is the day's; Tab passes the lists without moving them,
    // through the route filter and the transport list to the date.
    form->db.SqlTRANSPORT.moveTo(1);
    EXPECT_EQ(tabTo(t.DateEdit3, 3), 3);
    type(QStringLiteral("15032024"));
    EXPECT_EQ(t.DateEdit3->date(), QDate(2024, 3, 15));
    EXPECT_LE(tabTo(t.SpinEdit1, 3), 3) << "the date's three parts, then the shift";
    key(Qt::Key_Up);
    EXPECT_EQ(t.SpinEdit1->value(), 2);

    // The load button shows only its picture; Tab reaches it and Space presses it.
    EXPECT_EQ(tabTo(t.SpeedButton1, 1), 1);
    EXPECT_TRUE(t.SpeedButton1->text().isEmpty());
    dlg.answers.push_back(true);
    key(Qt::Key_Space);
    EXPECT_EQ(dlg.texts("message").last(), QStringLiteral("Загружено"));
    EXPECT_EQ(grid().cell(0, 1), QStringLiteral("Астра"));

    // The grid: quantities and returns typed into the cells right of the id column, Ctrl+Tab
    // goes on to the write.
    EXPECT_EQ(tabTo(&grid(), 1), 1);
    key(Qt::Key_Right);
    type(QStringLiteral("12"));
    key(Qt::Key_Return);
    key(Qt::Key_Right);
    type(QStringLiteral("5-1"));
    key(Qt::Key_Return);
    key(Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_EQ(focused(), t.SpeedButton2);
    dlg.answers.push_back(true);
    key(Qt::Key_Space);
    EXPECT_EQ(dlg.texts("message").last(), QStringLiteral("Записано."));
    EXPECT_EQ(db.count(QStringLiteral("TZAKAZ"),
                       QStringLiteral("FDATE = '2024-03-15' and FSMENA = 2 and FTRANSPORT = %1 "
                                      "and FMAGAZIN = %2 and FUD = 0")
                           .arg(kamaz)
                           .arg(astra)),
              2);
    EXPECT_EQ(db.scalar(QStringLiteral("select group_concat(FKOLVO || '/' || fkolob, ' ') from "
                                       "(select FKOLVO, fkolob from TZAKAZ order by FTOVARD)")),
              QStringLiteral("12/0 5/1"));

    // "Лист" shows the two summaries: the first is printed and saved from its preview by
    // Ctrl+P and Ctrl+S and closed by Esc; "Сетка" and "Накладные" come next.
    EXPECT_EQ(tabTo(t.SpeedButton3, 1), 1);
    PdfPrinters printers;
    printers.answers.push_back(PrintJob{QStringLiteral("PDF"), {}, 1});
    QTemporaryDir dir;
    const QString saved = dir.filePath(QStringLiteral("summary.krp"));
    dlg.saveNames.push_back(saved);
    dlg.previews.push_back([this](QDialog& preview) {
        preview.show();
        preview.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&preview));
        key(Qt::Key_P, Qt::ControlModifier);
        key(Qt::Key_S, Qt::ControlModifier);
        key(Qt::Key_Escape);
        EXPECT_FALSE(preview.isVisible());
        form->activateWindow();  // as the closed modal window gives the activation back
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    });
    dlg.previews.push_back([](QDialog&) {});
    key(Qt::Key_Space);
    EXPECT_TRUE(dlg.previews.empty());
    ASSERT_EQ(printers.files.size(), 1);
    EXPECT_TRUE(pdfText(printers.files[0]).contains(QStringLiteral("Сводная по транспорту")));
    EXPECT_EQ(PreparedReport::load(saved).title(),
              QStringLiteral("Сводная по транспорту 2024-03-15"));
    EXPECT_EQ(tabTo(t.SpeedButton18, 1), 1);
    EXPECT_EQ(tabTo(t.SpeedButton11, 1), 1);
    key(Qt::Key_Space);
    EXPECT_TRUE(form.windows().f_print_n->isVisible());
    EXPECT_EQ(form->db.SqlTRANSPORT.recNo(), 1) << "the transport the day was written for";
}

// The route grid, invoice batch and selection windows close with Esc from their lists; an Esc
// that ends a cell edit of the route grid leaves it open.
TEST_F(KeyboardTest, EscClosesTheSmallWindows) {
    Windows& w = form.windows();
    w.Form2->StringGrid1->setColCount(3);
    w.Form2->StringGrid1->setRowCount(3);
    const std::pair<QWidget*, QWidget*> windows[] = {
        {w.Form2.get(), w.Form2->StringGrid1},
        {w.f_print_n.get(), w.f_print_n->CheckListBox1},
        {w.f_podbor.get(), w.f_podbor->DBGrid1}};
    for (const auto& [window, list] : windows) {
        SCOPED_TRACE(window->objectName().toStdString());
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        list->setFocus();
        if (window == w.Form2.get()) {
            type(QStringLiteral("7"));
            key(Qt::Key_Escape);
            EXPECT_TRUE(window->isVisible());
        }
        key(Qt::Key_Escape);
        EXPECT_FALSE(window->isVisible());
    }
}
