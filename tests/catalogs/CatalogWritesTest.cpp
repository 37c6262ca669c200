#include <sqlite3.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "catalogs/CatalogWrites.h"
#include "catalogs/CatalogsFixture.h"
#include "catalogs/CatalogsTab.h"
#include "orders/OrderTab.h"
#include "support/Expect.h"
#include "support/ShellFixture.h"
#include "support/Warnings.h"
#include "widgets/CheckListBox.h"
#include "widgets/Colours.h"
#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"
#include "widgets/DBNavigator.h"

namespace {

const QString kWritten = QStringLiteral("Записано");
const QString kRefreshAndRetry =
    QStringLiteral("Не записано. Повторите после обновления списка кнопкой Refresh");
const QString kRecipientInputError = QStringLiteral(
    "Не записано. Ошибка ввода (не заполнены все поля). Повторите после  перезагрузки программы.");

using Typed = std::vector<std::pair<Box, QString>>;

const TestBook& kRecipients = testBook(BookId::Recipients);
const TestBook& kGroups = testBook(BookId::RecipientGroups);
const TestBook& kRoutes = testBook(BookId::Routes);
const TestBook& kTransport = testBook(BookId::Transport);
const TestBook& kProducts = testBook(BookId::Products);
const TestBook& kProductGroups = testBook(BookId::ProductGroups);
const TestBook& kPrices = testBook(BookId::Prices);
const TestBook& kIngredients = testBook(BookId::Ingredients);
const TestBook& kNorms = testBook(BookId::Norms);
const TestBook& kStaff = testBook(BookId::Staff);

}  // namespace

// Every book holds a record or two; the window is shown and logged in.
class CatalogWritesTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        db.exec(QStringLiteral(
            "insert into TGMAGAZIN values (1, 'Розница', 0), (2, 'Опт', 0);"
            "insert into TTRANSPORT values (1, 0, 'Газель', 'А123', 0);"
            "insert into TMAGAZIN values (1, 2, 'Колос', 'ул. Мира', 0, 1, '1', 'Д-1', 'ООО "
            "Колос'),"
            " (2, 1, 'Рассвет', 'пр. Победы', 0, 1, '2', '', '');"
            "insert into TMARSHRUT values (1, 1, 'Север', '1', 0);"
            "insert into TGNOMENKL values (1, '', 'Хлеб', 0), (2, '', 'Сдоба', 0);"
            "insert into TNOMENKL values (1, 1, 'Батон', 12.5, 0, 1), (2, 2, 'Булка', 0, 0, 2);"
            "insert into TRASCEN values (1, 2, 10, 20, 3, 0, 0);"
            "insert into TINGRIDIENT values (1, 'Мука', 'кг', 0), (2, 'Сахар', 'кг', 0);"
            "insert into TRASKLAD values (1, ' Сахар ', 2, 2, 0.5, 0);"
            "insert into TSCHTAT values (1, 'Иванов', 0, 1), (2, 'Петров', 0, 1.5);"));
        program.emplace(open());
        form = program->get();
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        ASSERT_TRUE(login(*form, QString::fromLatin1(kDefault)));
        form->PageControl1->setCurrentWidget(form->TabSheet2);
        dialogs.shown.clear();
    }

    CatalogsTab& tab() { return *form->catalogs; }

    void show(const TestBook& book) { tab().PageControl2->setCurrentWidget(tab().*book.sheet); }

    // A click on the first cell of a row of the grid.
    void clickRow(DBGrid* grid, int row) {
        const QRect cell = grid->visualRect(grid->model()->index(row, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }

    void press(const TestBook& book, DBNavigator::Button b) {
        QToolButton* button = (tab().*book.navigator)->button(b);
        ASSERT_TRUE(button->isVisible() && button->isEnabled()) << book.name << " " << b;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    void type(Box box, const QString& text) { typeOver(tab().*box, text); }

    void type(const Typed& typed) {
        for (const auto& [box, text] : typed) type(box, text);
    }

    void write(const TestBook& book) { QTest::mouseClick(tab().*book.write, Qt::LeftButton); }

    // Edits the current record of the book: Edit (unless its record is still being edited after
    // a failed write), the typed texts, the write button.
    void editAndWrite(const TestBook& book, const Typed& typed) {
        if ((tab().*book.grid)->dataset()->state() == Dataset::State::Browse)
            press(book, DBNavigator::nbEdit);
        type(typed);
        write(book);
    }

    // The columns of a stored row, each as SQLite quotes it ('text', 1.5, NULL), joined by "|".
    QString stored(const QString& table, const QString& columns, qint64 id) {
        QStringList quoted;
        for (const QString& c : columns.split(QLatin1Char(',')))
            quoted << QStringLiteral("quote(%1)").arg(c.trimmed());
        return db.scalar(QStringLiteral("select %1 from %2 where _ID = ?")
                             .arg(quoted.join(QStringLiteral("||'|'||")), table),
                         {id});
    }

    // Every row of a table, as the file holds it.
    QString snapshot(const QString& table) {
        Dataset rows(QStringLiteral("snapshot"));
        rows.setFileName(db.path());
        rows.query(QStringLiteral("select * from %1 order by _ID").arg(table));
        QStringList out;
        for (int r = 0; r < rows.recordCount(); ++r)
            for (int c = 0; c < rows.columnCount(); ++c) out << valueText(rows.value(r, c));
        return out.join(QLatin1Char('|'));
    }

    QStringList messages() const { return dialogs.texts(QStringLiteral("message")); }

    std::vector<DBNavigator::Button> visibleButtons(const TestBook& book) {
        std::vector<DBNavigator::Button> out;
        for (int b = 0; b < DBNavigator::kButtons; ++b)
            if ((tab().*book.navigator)->isButtonVisible(DBNavigator::Button(b)))
                out.push_back(DBNavigator::Button(b));
        return out;
    }

    static std::vector<DBNavigator::Button> browseSet() {
        using B = DBNavigator::Button;
        return {B::nbFirst, B::nbPrior, B::nbNext, B::nbLast, B::nbInsert, B::nbEdit};
    }

    std::optional<Program> program;
    TForm1* form = nullptr;
};

// Each book's UPDATE of its first record, read back from the file: texts trimmed as each column
// says, numbers and decimals bound as numbers, keys from the current rows of the lists that
// supply them; afterwards the book's boxes are locked and sky blue, the navigator shows the
// browse set and the edit flag is clear.
TEST_F(CatalogWritesTest, EachBookUpdatesItsRecord) {
    struct Case {
        TestBook book;
        Typed typed;
        QString columns;
        QString expected;
        std::vector<Box> locked;  // afterwards; sky blue too, but in the ingredients book
    };
    const std::vector<Case> cases = {
        {kRecipients,
         {{&CatalogsTab::DBEdit2, QStringLiteral("  Колос's; DROP TABLE TMAGAZIN;-- ")},
          {&CatalogsTab::DBEdit22, QStringLiteral(" ООО «Колос» ")},
          {&CatalogsTab::DBEdit21, QStringLiteral(" №5 ")},
          {&CatalogsTab::DBEdit3, QStringLiteral(" ул. Мира, 1 ")},
          {&CatalogsTab::DBEdit16, QStringLiteral(" 7")}},
         QStringLiteral("FINT, FDESCR, FFULLNAME, FDOGOVOR, FADRESS, FGROUP, FTRANSPORT, FUD"),
         QStringLiteral("7|'Колос''s; DROP TABLE TMAGAZIN;--'|'ООО «Колос»'|'№5'|' ул. Мира, 1 "
                        "'|2|1|0"),
         {&CatalogsTab::DBEdit2, &CatalogsTab::DBEdit3}},
        {kGroups,
         {{&CatalogsTab::DBEdit1, QStringLiteral(" Оптовые  ")}},
         QStringLiteral("FDESCR, FUD"),
         QStringLiteral("'Оптовые'|0"),
         {&CatalogsTab::DBEdit1}},
        {kRoutes,
         {{&CatalogsTab::DBEdit18, QStringLiteral(" Север 2 ")},
          {&CatalogsTab::DBEdit19, QStringLiteral(" 1, 2 ")}},
         QStringLiteral("FCLIENTS, FDESCR, FGROUP"),
         QStringLiteral("'1, 2'|'Север 2'|1"),
         {&CatalogsTab::DBEdit18, &CatalogsTab::DBEdit19}},
        {kTransport,
         {{&CatalogsTab::DBEdit6, QStringLiteral(" Газель 2 ")},
          {&CatalogsTab::DBEdit7, QStringLiteral(" В456 ")}},
         QStringLiteral("FDESCR, FNOMERM"),
         QStringLiteral("'Газель 2'|'В456'"),
         {&CatalogsTab::DBEdit6, &CatalogsTab::DBEdit7}},
        {kProducts,
         {{&CatalogsTab::DBEdit5, QStringLiteral(" Батон нарезной ")},
          {&CatalogsTab::DBEdit17, QStringLiteral("3")}},
         QStringLiteral("FINT, FDESCR, FGROUP, FCENAR"),
         QStringLiteral("3|'Батон нарезной'|1|12.5"),
         {&CatalogsTab::DBEdit5}},
        {kProductGroups,
         {{&CatalogsTab::DBEdit4, QStringLiteral(" Хлеб ржаной ")}},
         QStringLiteral("FDESCR"),
         QStringLiteral("'Хлеб ржаной'"),
         {&CatalogsTab::DBEdit4}},
        {kPrices,
         {{&CatalogsTab::DBEdit12, QStringLiteral("1,5")},
          {&CatalogsTab::DBEdit13, QString()},
          {&CatalogsTab::DBEdit14, QStringLiteral("2")}},
         QStringLiteral("FGMAG, FTOVAR, FCENAZ, FCENAR, FZARP"),
         QStringLiteral("0|2|1.5|''|2"),
         {&CatalogsTab::DBEdit12, &CatalogsTab::DBEdit13, &CatalogsTab::DBEdit14}},
        {kIngredients,
         {{&CatalogsTab::DBEdit9, QStringLiteral(" Мука в/с ")},
          {&CatalogsTab::DBEdit10, QStringLiteral(" кг ")}},
         QStringLiteral("FDESCR, FIZM"),
         QStringLiteral("'Мука в/с'|' кг '"),
         {&CatalogsTab::DBEdit9, &CatalogsTab::DBEdit10}},
        {kNorms,
         {{&CatalogsTab::DBEdit11, QStringLiteral("0,25")}},
         QStringLiteral("FKOLVO, FDESCR, FINGRIDIENT, FTOVAR"),
         QStringLiteral("0.25|'Сахар'|2|2"),
         {&CatalogsTab::DBEdit11}},
        {kStaff,
         {{&CatalogsTab::DBEdit8, QStringLiteral(" Иванов И. ")},
          {&CatalogsTab::DBEdit15, QStringLiteral("1,25")}},
         QStringLiteral("FSTRING, FKTU"),
         QStringLiteral("'Иванов И.'|1.25"),
         {&CatalogsTab::DBEdit8, &CatalogsTab::DBEdit15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.book.name);
        dialogs.shown.clear();
        show(c.book);
        clickRow(tab().*c.book.grid, 0);
        editAndWrite(c.book, c.typed);
        EXPECT_EQ(messages(), QStringList{kWritten});
        EXPECT_EQ(stored(QString::fromLatin1(c.book.table), c.columns, 1), c.expected);
        EXPECT_EQ(form->state.ModifiedFlag, 0);
        EXPECT_EQ(visibleButtons(c.book), browseSet());
        for (Box box : c.locked) {
            SCOPED_TRACE((tab().*box)->objectName().toStdString());
            EXPECT_TRUE((tab().*box)->isReadOnly());
            EXPECT_EQ((tab().*box)->color() == clSkyBlue, c.book.table != kIngredients.table);
        }
    }
    EXPECT_EQ(db.count(QStringLiteral("TMAGAZIN")), 2);  // nothing typed became a statement
}

// Each book's new record, posted through its list: the columns the write sets, the rest as
// typed (untrimmed). The list's row then carries the key SQLite gave it, so that editing it
// right away updates that row (trimmed now) instead of failing.
TEST_F(CatalogWritesTest, EachBookInsertsANewRecordThatCanBeEditedAtOnce) {
    struct Case {
        TestBook book;
        Typed typed;
        QString columns;
        QString inserted;
        QString updated;
    };
    const std::vector<Case> cases = {
        {kRecipients,
         {{&CatalogsTab::DBEdit2, QStringLiteral(" Новый ")}, {&CatalogsTab::DBEdit16, "5"}},
         QStringLiteral("FDESCR, FINT, FGROUP, FTRANSPORT, FUD, FADRESS"),
         QStringLiteral("' Новый '|5|1|1|0|NULL"),
         QStringLiteral("'Новый'|5|1|1|0|''")},
        {kGroups,
         {{&CatalogsTab::DBEdit1, QStringLiteral(" Новая ")}},
         QStringLiteral("FDESCR, FUD"),
         QStringLiteral("' Новая '|0"),
         QStringLiteral("'Новая'|0")},
        {kRoutes,
         {{&CatalogsTab::DBEdit18, QStringLiteral(" Юг ")}, {&CatalogsTab::DBEdit19, "2"}},
         QStringLiteral("FDESCR, FCLIENTS, FGROUP, FUD"),
         QStringLiteral("' Юг '|'2'|1|0"),
         QStringLiteral("'Юг'|'2'|1|0")},
        {kTransport,
         {{&CatalogsTab::DBEdit6, QStringLiteral(" Камаз ")},
          {&CatalogsTab::DBEdit7, QStringLiteral("К1")}},
         QStringLiteral("FDESCR, FNOMERM, FUD"),
         QStringLiteral("' Камаз '|'К1'|0"),
         QStringLiteral("'Камаз'|'К1'|0")},
        {kProducts,
         {{&CatalogsTab::DBEdit5, QStringLiteral(" Плюшка ")}, {&CatalogsTab::DBEdit17, "3"}},
         QStringLiteral("FDESCR, FINT, FGROUP, FCENAR, FUD"),
         QStringLiteral("' Плюшка '|3|1|0|0"),
         QStringLiteral("'Плюшка'|3|1|0|0")},
        {kProductGroups,
         {{&CatalogsTab::DBEdit4, QStringLiteral(" Торты ")}},
         QStringLiteral("FDESCR, FUD"),
         QStringLiteral("' Торты '|0"),
         QStringLiteral("'Торты'|0")},
        {kPrices,
         {{&CatalogsTab::DBEdit12, "1,5"}, {&CatalogsTab::DBEdit13, "30"}},
         QStringLiteral("FTOVAR, FCENAZ, FCENAR, FZARP, FGMAG, FUD"),
         QStringLiteral("3|1.5|30|NULL|0|0"),  // the new product is current
         QStringLiteral("3|1.5|30|''|0|0")},
        {kIngredients,
         {{&CatalogsTab::DBEdit9, QStringLiteral(" Дрожжи ")},
          {&CatalogsTab::DBEdit10, QStringLiteral(" г ")}},
         QStringLiteral("FDESCR, FIZM, FUD"),
         QStringLiteral("' Дрожжи '|' г '|0"),
         QStringLiteral("'Дрожжи'|' г '|0")},
        {kNorms,
         {{&CatalogsTab::DBEdit11, "0,3"}},
         QStringLiteral("FKOLVO, FDESCR, FTOVAR, FINGRIDIENT, FUD"),
         QStringLiteral("0.3|'Дрожжи'|3|3|0"),  // the new ingredient's name as the list holds it
         QStringLiteral("0.3|'Дрожжи'|3|3|0")},
        {kStaff,
         {{&CatalogsTab::DBEdit8, QStringLiteral(" Сидоров ")}, {&CatalogsTab::DBEdit15, "1"}},
         QStringLiteral("FSTRING, FKTU, FUD"),
         QStringLiteral("' Сидоров '|1|0"),
         QStringLiteral("'Сидоров'|1|0")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.book.name);
        const QString table = QString::fromLatin1(c.book.table);
        const int before = db.count(table);
        dialogs.shown.clear();
        show(c.book);
        press(c.book, DBNavigator::nbInsert);
        type(c.typed);
        write(c.book);
        EXPECT_EQ(messages(), QStringList{kWritten});
        EXPECT_EQ(form->state.InsertFlag, 0);
        ASSERT_EQ(db.count(table), before + 1);
        const qint64 id =
            db.scalar(QStringLiteral("select max(_ID) from %1").arg(table)).toLongLong();
        EXPECT_EQ(stored(table, c.columns, id), c.inserted);

        DBGrid* grid = tab().*c.book.grid;
        clickRow(grid, grid->dataset()->recordCount() - 1);
        ASSERT_EQ(grid->dataset()->field(QStringLiteral("_ID")).asInteger(), id);
        press(c.book, DBNavigator::nbEdit);
        QTest::mouseClick(tab().*c.typed.front().first, Qt::LeftButton);
        write(c.book);
        EXPECT_EQ(messages(), (QStringList{kWritten, kWritten}));
        EXPECT_EQ(db.count(table), before + 1);
        EXPECT_EQ(stored(table, c.columns, id), c.updated);
    }
}

// After an update the recipients list is read again in its order and the written row found
// again; under a filter that no longer takes it the list stays on its first row.
TEST_F(CatalogWritesTest, RecipientUpdateFindsTheWrittenRowAgain) {
    show(kRecipients);
    clickRow(tab().DBGrid1, 0);
    editAndWrite(kRecipients, {{&CatalogsTab::DBEdit16, "9"}});
    ASSERT_EQ(messages(), QStringList{kWritten});
    Dataset& recipients = form->db.Sqlmagazin;
    EXPECT_EQ(recipients.recNo(), 1);  // now after "Рассвет"
    EXPECT_EQ(recipients.field(QStringLiteral("_ID")).asInteger(), 1);

    db.exec(QStringLiteral("insert into TMAGAZIN values (3, 2, 'Заря', '', 0, 1, '3', '', '')"));
    recipients.query(
        QStringLiteral("select * from TMAGAZIN where FUD = 0 and FGROUP = 2 order by FINT"));
    clickRow(tab().DBGrid1, 1);  // "Колос", group 2
    press(kRecipients, DBNavigator::nbEdit);
    clickRow(tab().DBGrid2, 0);  // group 1 becomes the recipient's group
    write(kRecipients);
    EXPECT_EQ(messages(), (QStringList{kWritten, kWritten}));
    EXPECT_EQ(stored(QStringLiteral("TMAGAZIN"), QStringLiteral("FGROUP"), 1), QStringLiteral("1"));
    EXPECT_EQ(recipients.recordCount(), 1);
    EXPECT_EQ(recipients.recNo(), 0);
    EXPECT_EQ(recipients.field(QStringLiteral("FDESCR")).asText(), QStringLiteral("Заря"));
}

// A staff write fills the order tab's staff list anew from the rows of the staff list, every
// mark cleared, and leaves the staff list on its last row; an insert adds the new worker.
TEST_F(CatalogWritesTest, StaffWriteRebuildsTheOrderTabStaffList) {
    CheckListBox& staffList = *form->orders->CheckListBox1;
    const auto items = [&] {
        QStringList out;
        for (int i = 0; i < staffList.count(); ++i)
            out << (staffList.checked(i) ? "[x] " : "[ ] ") + staffList.itemText(i);
        return out;
    };
    staffList.setChecked(1, true);
    show(kStaff);
    clickRow(tab().DBGrid18, 0);
    editAndWrite(kStaff, {{&CatalogsTab::DBEdit8, QStringLiteral("Яковлев")}});
    EXPECT_EQ(messages(), QStringList{kWritten});
    EXPECT_EQ(items(), (QStringList{"[ ] 1  Яковлев", "[ ] 2  Петров"}));
    EXPECT_EQ(form->db.Sqlschtat.recNo(), 1);

    staffList.setChecked(0, true);
    press(kStaff, DBNavigator::nbInsert);
    type({{&CatalogsTab::DBEdit8, QStringLiteral("Абрамов")}, {&CatalogsTab::DBEdit15, "1"}});
    write(kStaff);
    EXPECT_EQ(messages(), (QStringList{kWritten, kWritten}));
    EXPECT_EQ(items(), (QStringList{"[ ] 1  Яковлев", "[ ] 2  Петров", "[ ] 3  Абрамов"}));
    EXPECT_EQ(form->db.Sqlschtat.recNo(), 2);
}

// The two flags belong to the window. An Insert in one book makes another book's write take its
// insert block, which finds no new record there: nothing is written and the failure shows
// instead of "Записано". With both flags set only the insert runs; the next press updates.
TEST_F(CatalogWritesTest, FlagsAreSharedAcrossBooks) {
    show(kRecipients);
    clickRow(tab().DBGrid2, 1);
    press(kRecipients, DBNavigator::nbInsert);  // the groups grid reports its editing done
    type(&CatalogsTab::DBEdit2, QStringLiteral(" Новый "));
    ASSERT_TRUE(tab().Button4->isEnabled());
    write(kGroups);
    EXPECT_EQ(messages(), QStringList{kRefreshAndRetry});
    EXPECT_EQ(form->state.InsertFlag, 0);
    EXPECT_EQ(db.count(QStringLiteral("TGMAGAZIN")), 2);

    write(kRecipients);  // the update block, on a record without a key
    EXPECT_EQ(messages(), (QStringList{kRefreshAndRetry, kRecipientInputError}));
    EXPECT_EQ(db.count(QStringLiteral("TMAGAZIN")), 2);
    EXPECT_EQ(visibleButtons(kRecipients), browseSet());

    press(kRecipients, DBNavigator::nbInsert);
    type(&CatalogsTab::DBEdit2, QStringLiteral(" Заря "));
    type(&CatalogsTab::DBEdit16, QStringLiteral("4"));
    write(kRecipients);
    ASSERT_EQ(form->state.ModifiedFlag, 1);
    write(kRecipients);
    EXPECT_EQ(messages().mid(2), (QStringList{kWritten, kWritten}));
    EXPECT_EQ(db.scalar(QStringLiteral("select FDESCR from TMAGAZIN where FINT = 4")),
              QStringLiteral("Заря"));

    // Neither flag: nothing is written or shown, the groups list is read again from its first
    // row and its box locked and sky blue.
    form->state.InsertFlag = 0;
    form->state.ModifiedFlag = 0;
    clickRow(tab().DBGrid2, 1);
    dialogs.shown.clear();
    tab().Button4->click();
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(form->db.SqlGMAGAZIN.recNo(), 0);
    EXPECT_TRUE(tab().DBEdit1->isReadOnly());
    EXPECT_EQ(tab().DBEdit1->color(), clSkyBlue);
}

// Bad input writes nothing, shows the book's failure message and keeps the boxes open; what
// is stored stays. Long Cyrillic names are stored whole.
TEST_F(CatalogWritesTest, BadInputWritesNothing) {
    const QString kKtu = QStringLiteral("Не зафиксировано в БД. Возможно не верно указан КТУ");
    struct Case {
        TestBook book;
        Typed typed;
        QString message;
    };
    const std::vector<Case> cases = {
        {kRecipients, {{&CatalogsTab::DBEdit16, QString()}}, kRecipientInputError},
        {kRecipients, {{&CatalogsTab::DBEdit16, "1a"}}, kRecipientInputError},
        {kProducts, {{&CatalogsTab::DBEdit17, "abc"}}, kRefreshAndRetry},
        {kProducts, {{&CatalogsTab::DBEdit17, "99999999999999999999"}}, kRefreshAndRetry},
        {kStaff, {{&CatalogsTab::DBEdit15, QString()}}, kKtu},
        {kPrices, {{&CatalogsTab::DBEdit12, "1,2,3"}}, kRefreshAndRetry},
        {kNorms, {{&CatalogsTab::DBEdit11, "x"}}, kRefreshAndRetry},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.book.name);
        const QString table = QString::fromLatin1(c.book.table);
        const QString before = snapshot(table);
        dialogs.shown.clear();
        show(c.book);
        clickRow(tab().*c.book.grid, 0);
        editAndWrite(c.book, c.typed);
        EXPECT_EQ(messages(), QStringList{c.message});
        EXPECT_EQ(form->state.ModifiedFlag, 1);
        EXPECT_FALSE((tab().*c.typed.front().first)->isReadOnly());
        EXPECT_EQ(visibleButtons(c.book), browseSet());
        EXPECT_EQ(snapshot(table), before);
    }
}

// A statement the database refuses (read-only, a rejected row) shows the failure message, logs
// SQLite's cause and loses nothing; a long Cyrillic name is stored whole.
TEST_F(CatalogWritesTest, RefusedStatementsLoseNothing) {
    show(kTransport);
    clickRow(tab().DBGrid5, 0);
    const QString before = snapshot(QStringLiteral("TTRANSPORT"));
    db.exec(QStringLiteral("PRAGMA query_only = 1"), {});  // on the program's own connection
    editAndWrite(kTransport, {{&CatalogsTab::DBEdit6, QStringLiteral("Газель 2")}});
    db.exec(QStringLiteral("PRAGMA query_only = 0"), {});
    EXPECT_EQ(messages(), QStringList{kRefreshAndRetry});
    EXPECT_EQ(snapshot(QStringLiteral("TTRANSPORT")), before);
    EXPECT_EQ(form->state.ModifiedFlag, 1);

    const QString name = QString(255, QChar(u'Ж'));  // as long as the column holds
    editAndWrite(kTransport, {{&CatalogsTab::DBEdit6, name}});
    EXPECT_EQ(messages().last(), kWritten);
    EXPECT_EQ(stored(QStringLiteral("TTRANSPORT"), QStringLiteral("FDESCR"), 1),
              QLatin1Char('\'') + name + QLatin1Char('\''));

    db.exec(
        QStringLiteral("create trigger refuse before insert on TTRANSPORT "
                       "begin select raise(abort, 'refused'); end;"));
    dialogs.shown.clear();
    press(kTransport, DBNavigator::nbInsert);
    type(&CatalogsTab::DBEdit6, QStringLiteral("Камаз"));
    const CaughtWarnings warnings;
    write(kTransport);
    EXPECT_EQ(messages(), QStringList{kRefreshAndRetry});
    EXPECT_EQ(warnings.texts().join(u'\n'),
              QStringLiteral("row insert failed: SqlTRANSPORT : refused\n"
                             "reference book insert failed: bad value"));
    EXPECT_EQ(db.count(QStringLiteral("TTRANSPORT")), 1);
    EXPECT_EQ(form->state.InsertFlag, 1);  // the refused record waits for another press
    EXPECT_EQ(form->db.SqlTRANSPORT.recordCount(), 2);
    EXPECT_EQ(form->db.SqlTRANSPORT.state(), Dataset::State::Insert);
}

// An insert that finds no new record in its list (after a Cancel) or no key to give it (the
// supplying list is empty) writes nothing and takes the failure branch, never "Записано"; a new
// record with what was typed waits for another press.
TEST_F(CatalogWritesTest, InsertWithoutANewRecordOrAKeyWritesNothing) {
    show(kTransport);
    press(kTransport, DBNavigator::nbInsert);
    type(&CatalogsTab::DBEdit6, QStringLiteral("Камаз"));
    press(kTransport, DBNavigator::nbCancel);
    ASSERT_EQ(form->state.InsertFlag, 1);
    write(kTransport);
    EXPECT_EQ(messages(), QStringList{kRefreshAndRetry});
    EXPECT_EQ(db.count(QStringLiteral("TTRANSPORT")), 1);
    EXPECT_EQ(form->state.InsertFlag, 0);

    form->db.SqlGNOMENKL.query(QStringLiteral("select * from TGNOMENKL where FUD = 1"));
    show(kProducts);
    press(kProducts, DBNavigator::nbInsert);
    type({{&CatalogsTab::DBEdit5, QStringLiteral("Плюшка")}, {&CatalogsTab::DBEdit17, "3"}});
    write(kProducts);
    EXPECT_EQ(messages(), (QStringList{kRefreshAndRetry, kRefreshAndRetry}));
    EXPECT_EQ(db.count(QStringLiteral("TNOMENKL")), 2);
    EXPECT_EQ(form->state.InsertFlag, 1);
    EXPECT_EQ(tab().DBEdit5->text(), QStringLiteral("Плюшка"));
}

// Before the login a write changes nothing and shows nothing.
TEST_F(ShellTest, CatalogWriteDoesNothingBeforeTheLogin) {
    db.exec(QStringLiteral("insert into TTRANSPORT values (1, 0, 'Газель', 'А123', 0);"));
    auto form = open();
    form->state.InsertFlag = 1;
    form->state.ModifiedFlag = 1;
    for (void (CatalogWrites::*handler)() :
         {&CatalogWrites::Button1Click, &CatalogWrites::Button4Click, &CatalogWrites::Button8Click,
          &CatalogWrites::Button14Click})
        (form->catalogs->writes->*handler)();
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(form->state.InsertFlag, 1);
    EXPECT_EQ(db.count(QStringLiteral("TTRANSPORT")), 1);
}

// A new record that a click on another row posted into the list is still the one written.
TEST_F(CatalogWritesTest, InsertWritesTheNewRecordLeftByAClickOnAnotherRow) {
    show(kTransport);
    press(kTransport, DBNavigator::nbInsert);
    type(&CatalogsTab::DBEdit6, QStringLiteral("Камаз"));
    clickRow(tab().DBGrid5, 0);
    write(kTransport);
    EXPECT_EQ(messages(), QStringList{kWritten});
    EXPECT_EQ(stored(QStringLiteral("TTRANSPORT"), QStringLiteral("FDESCR, FUD"), 2),
              QStringLiteral("'Камаз'|0"));
    EXPECT_EQ(form->db.SqlTRANSPORT.field(QStringLiteral("_ID")).asInteger(), 2);
}

// An insert the database refuses leaves no unwritten row in the list as if it were stored: the
// list holds what the file holds and the new record again, with the operator's values in the
// boxes, still open for another press; once the file takes it, the next press writes it once.
TEST_F(CatalogWritesTest, ARefusedInsertIsOfferedAgainWithWhatWasTyped) {
    struct Case {
        TestBook book;
        Typed typed;
        QString failure;
    };
    const QString routesFailure =
        QStringLiteral("Не записано. Ошибка ввода. Повторите после  перезагрузки программы.");
    const std::vector<Case> cases = {
        {kRecipients,
         {{&CatalogsTab::DBEdit2, QStringLiteral("Заря")}, {&CatalogsTab::DBEdit16, "5"}},
         kRefreshAndRetry},
        {kGroups, {{&CatalogsTab::DBEdit1, QStringLiteral("Кафе")}}, kRefreshAndRetry},
        {kRoutes,
         {{&CatalogsTab::DBEdit18, QStringLiteral("Юг")}, {&CatalogsTab::DBEdit19, "2,1"}},
         routesFailure},
        {kTransport, {{&CatalogsTab::DBEdit6, QStringLiteral("Камаз")}}, kRefreshAndRetry},
        {kProducts,
         {{&CatalogsTab::DBEdit5, QStringLiteral("Плюшка")}, {&CatalogsTab::DBEdit17, "3"}},
         kRefreshAndRetry},
        {kProductGroups, {{&CatalogsTab::DBEdit4, QStringLiteral("Торты")}}, kRefreshAndRetry},
        {kPrices, {{&CatalogsTab::DBEdit12, "1,5"}}, kRefreshAndRetry},
        {kIngredients, {{&CatalogsTab::DBEdit9, QStringLiteral("Дрожжи")}}, kRefreshAndRetry},
        {kNorms, {{&CatalogsTab::DBEdit11, "0,3"}}, kRefreshAndRetry},
        {kStaff,
         {{&CatalogsTab::DBEdit8, QStringLiteral("Сидоров")}, {&CatalogsTab::DBEdit15, "1"}},
         kRefreshAndRetry},
    };
    // The keys of the list's rows; "-" for a row that has none.
    const auto keys = [](const Dataset& list) {
        QStringList out;
        for (int r = 0; r < list.recordCount(); ++r) {
            const Value& key = list.value(r, list.fieldIndex(QStringLiteral("_ID")));
            out << (key.isNull() ? QStringLiteral("-") : valueText(key));
        }
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.book.name);
        const QString table = QString::fromLatin1(c.book.table);
        Dataset& list = *(tab().*c.book.grid)->dataset();
        show(c.book);
        press(c.book, DBNavigator::nbInsert);
        const int rows = list.recordCount();
        type(c.typed);
        db.exec(QStringLiteral("create trigger refuse before insert on %1 "
                               "begin select raise(abort, 'database is locked'); end")
                    .arg(table));
        const int stored = db.count(table);
        dialogs.shown.clear();
        write(c.book);
        EXPECT_EQ(messages(), QStringList{c.failure});
        EXPECT_EQ(db.count(table), stored);
        EXPECT_EQ(list.recordCount(), rows);
        EXPECT_EQ(list.state(), Dataset::State::Insert);
        EXPECT_EQ(keys(list).count(QStringLiteral("-")), 1) << "only the record being inserted";
        for (const auto& [box, text] : c.typed) EXPECT_EQ((tab().*box)->text(), text);
        EXPECT_EQ(form->state.InsertFlag, 1);
        EXPECT_EQ(visibleButtons(c.book), std::vector{DBNavigator::nbCancel});

        db.exec(QStringLiteral("drop trigger refuse"));
        dialogs.shown.clear();
        write(c.book);
        EXPECT_EQ(messages(), QStringList{kWritten});
        EXPECT_EQ(db.count(table), stored + 1);
        EXPECT_EQ(list.recordCount(), rows);
        EXPECT_FALSE(keys(list).contains(QStringLiteral("-")));
        EXPECT_TRUE(
            keys(list).contains(db.scalar(QStringLiteral("select max(_ID) from %1").arg(table))));
        EXPECT_EQ(form->state.InsertFlag, 0);
    }
}

// A file another program holds locked: the insert waits, fails, and the list shows the file's
// rows with the new record still open; Cancel leaves exactly the file's rows.
TEST_F(CatalogWritesTest, AnInsertIntoALockedFileKeepsTheListAsTheFileHoldsIt) {
    show(kRoutes);
    Dataset& routes = form->db.Sqlmarshrut;
    press(kRoutes, DBNavigator::nbInsert);
    type({{&CatalogsTab::DBEdit18, QStringLiteral("Юг")}, {&CatalogsTab::DBEdit19, "2"}});
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(db.path().toUtf8().constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    write(kRoutes);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(messages(),
              QStringList{QStringLiteral(
                  "Не записано. Ошибка ввода. Повторите после  перезагрузки программы.")});
    EXPECT_EQ(db.count(QStringLiteral("TMARSHRUT")), 1);
    EXPECT_EQ(routes.recordCount(), 2);
    EXPECT_EQ(tab().DBEdit18->text(), QStringLiteral("Юг"));
    press(kRoutes, DBNavigator::nbCancel);
    EXPECT_EQ(routes.recordCount(), 1);
    EXPECT_EQ(routes.field(QStringLiteral("FDESCR")).asText(), QStringLiteral("Север"));
}

// Pasted text obeys the rules of the boxes: the KTU box turns a pasted minus sign into a comma,
// as it does a typed one, and a name box refuses a pasted line break with a message.
TEST_F(CatalogWritesTest, PastedTextObeysTheBoxes) {
    show(kStaff);
    clickRow(tab().DBGrid18, 0);
    press(kStaff, DBNavigator::nbEdit);
    DBEdit* ktu = tab().DBEdit15;
    QTest::mouseClick(ktu, Qt::LeftButton);
    QTest::keyClick(ktu, Qt::Key_A, Qt::ControlModifier);
    QGuiApplication::clipboard()->setText(QStringLiteral("-3"));
    QTest::keyClick(ktu, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(ktu->text(), QStringLiteral(",3"));

    DBEdit* name = tab().DBEdit8;
    QTest::mouseClick(name, Qt::LeftButton);
    QTest::keyClick(name, Qt::Key_End);
    QGuiApplication::clipboard()->setText(QStringLiteral("\nИванович"));
    QTest::keyClick(name, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(name->text(), QStringLiteral("Иванов"));
    QCoreApplication::processEvents();  // the message comes once the paste is undone
    write(kStaff);
    EXPECT_EQ(messages(), (QStringList{QStringLiteral("Текст не принят: перевод строки, табуляция "
                                                      "и другие управляющие символы в поле не "
                                                      "допускаются."),
                                       kWritten}));
    EXPECT_EQ(stored(QStringLiteral("TSCHTAT"), QStringLiteral("FSTRING, FKTU"), 1),
              QStringLiteral("'Иванов'|0.3"));
}

// A pasted name longer than its column is refused with a message that gives the width, so that no
// stored name is longer than the papers take.
TEST_F(CatalogWritesTest, PastedNameKeepsToItsColumnWidth) {
    show(kRecipients);
    clickRow(tab().DBGrid1, 0);
    press(kRecipients, DBNavigator::nbEdit);
    DBEdit* name = tab().DBEdit2;
    QTest::mouseClick(name, Qt::LeftButton);
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    QGuiApplication::clipboard()->setText(QString(10000, QChar(u'Я')));
    QTest::keyClick(name, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(name->text(), QStringLiteral("Колос"));
    QCoreApplication::processEvents();  // the message comes once the paste is undone
    write(kRecipients);
    EXPECT_EQ(
        messages(),
        (QStringList{QStringLiteral("Текст не принят: в поле помещается не более 255 знаков."),
                     kWritten}));
    EXPECT_EQ(stored(QStringLiteral("TMAGAZIN"), QStringLiteral("FDESCR"), 1),
              QStringLiteral("'Колос'"));
}
