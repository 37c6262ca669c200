#include <QCheckBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <functional>

#include "catalogs/CatalogsFixture.h"
#include "orders/OrderTab.h"
#include "support/Expect.h"
#include "support/Warnings.h"
#include "widgets/Colours.h"
#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"
#include "widgets/DBNavigator.h"
#include "widgets/TStringGrid.h"

namespace {

using B = DBNavigator::Button;

// Recipients by display order: Ромашка (1, group 2), Лютик (2, group 1), Сирень (3, group 99),
// Астра (4, group 1) and Клён (12, group 99).
class CatalogFiltersTest : public CatalogsTest {
  protected:
    CatalogFiltersTest() {
        db.exec(
            QStringLiteral("insert into TMAGAZIN (_ID, FDESCR, FADRESS, FGROUP, FINT, FUD) values "
                           "  (4, 'Астра', '', 1, 4, 0), (12, 'Клён', '', 99, 5, 0)"));
    }

    // Right click on the grid and a click on the menu's item.
    void choose(DBGrid* grid, const QString& caption) {
        const QPoint at(5, 5);
        QContextMenuEvent request(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid->viewport(), &request);
        QMenu* menu = grid->popupMenu();
        ASSERT_TRUE(menu->isVisible());
        for (QAction* a : menu->actions())
            if (a->text() == caption && a->isVisible()) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
                form->activateWindow();  // the closed menu gives the window back its focus
                EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
                return;
            }
        menu->close();
        ADD_FAILURE() << "no item " << caption.toStdString();
    }

    static void clickTitle(DBGrid* grid, int section) {
        QHeaderView* header = grid->horizontalHeader();
        const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }

    // The names a grid shows, top to bottom.
    static QStringList names(const DBGrid* grid) {
        QStringList out;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            out << grid->model()->index(r, 1).data().toString().trimmed();
        return out;
    }

    QStringList shownTexts() const {
        QStringList out;
        for (const auto& s : dialogs.shown) out << s.kind + QLatin1Char(':') + s.text;
        return out;
    }

    // F4 in the recipients grid on the recipient of the row.
    void appendRecipient(int row) {
        clickRow(tab().DBGrid1, row);
        QTest::keyClick(tab().DBGrid1, Qt::Key_F4);
    }

    QString storedClients(qint64 route) {
        return db.scalar(QStringLiteral("select quote(FCLIENTS) from TMARSHRUT where _ID = ?"),
                         {route});
    }

    // The client list of the current route as the routes list, its grid and its box show it.
    QStringList shownClients() {
        const QModelIndex cell = tab().DBGrid23->model()->index(books().Sqlmarshrut.recNo(), 2);
        return {books().Sqlmarshrut.field(QStringLiteral("FCLIENTS")).asText(),
                cell.data().toString(), tab().DBEdit19->text()};
    }

    void chooseRoute(const QString& name) {
        for (int r = 0; r < tab().DBGrid23->model()->rowCount(); ++r)
            if (tab().DBGrid23->model()->index(r, 1).data().toString() == name)
                return clickRow(tab().DBGrid23, r);
        ADD_FAILURE() << "no route " << name.toStdString();
    }
};

// The filter and soft-deletion items share four menus, each in its own order.
TEST_F(CatalogFiltersTest, FilterAndDeletionItemsStandInMenuOrder) {
    const auto texts = [](const QMenu* menu) {
        QStringList out;
        for (const QAction* a : menu->actions()) out << a->text();
        return out;
    };
    const QStringList deletion{"Удалить", "Показать удаленные", "Скрыть удаленные",
                               "Отменить удаление"};
    EXPECT_EQ(texts(tab().PopupMenu1),
              QStringList({"Фильтровать клиентов", "Отменить фильтр"}) + deletion);
    EXPECT_EQ(texts(tab().PopupMenu2),
              QStringList({"Фильтровать ассортимент", "Отменить фильтр"}) + deletion);
    EXPECT_EQ(texts(tab().PopupMenu3), QStringList({"Вкл.фильтр", "Откл. фильтр"}) + deletion);
    EXPECT_EQ(texts(tab().PopupMenu4),
              QStringList({"Удалить", "Отключить фильтр", "Показать удаленные", "Скрыть удаленные",
                           "Отменить удаление"}));
}

TEST_F(CatalogFiltersTest, TitleClicksOrderTheQueryTheListHolds) {
    login();
    show(tab().TabSheet4);
    // A group's recipients stay that group's, in the clicked order.
    clickRow(tab().DBGrid2, 0);  // "Магазины"
    choose(tab().DBGrid2, QStringLiteral("Фильтровать клиентов"));
    EXPECT_EQ(names(tab().DBGrid1), QStringList({"Лютик", "Астра"}));
    clickTitle(tab().DBGrid1, 1);
    EXPECT_EQ(names(tab().DBGrid1), QStringList({"Астра", "Лютик"}));
    clickTitle(tab().DBGrid1, 4);
    EXPECT_EQ(names(tab().DBGrid1), QStringList({"Лютик", "Астра"}));

    choose(tab().DBGrid1, QStringLiteral("Отключить фильтр"));
    clickTitle(tab().DBGrid1, 0);
    EXPECT_EQ(names(tab().DBGrid1), QStringList({"Ромашка", "Лютик", "Сирень", "Астра", "Клён"}));
    const QStringList byName = {"Астра", "Клён", "Лютик", "Ромашка", "Сирень"};
    clickTitle(tab().DBGrid1, 1);
    EXPECT_EQ(names(tab().DBGrid1), byName);
    clickTitle(tab().DBGrid1, 1);
    EXPECT_EQ(names(tab().DBGrid1), byName) << "always ascending";

    // Products: the login's query has no ordering of its own.
    show(tab().TabSheet6);
    clickTitle(tab().DBGrid3, 1);
    EXPECT_EQ(names(tab().DBGrid3), QStringList({"Батон", "Бублик"}));
    clickTitle(tab().DBGrid3, 2);
    EXPECT_EQ(names(tab().DBGrid3), QStringList({"Батон", "Бублик"}));
    EXPECT_TRUE(dialogs.shown.empty()) << shownTexts().join(u'|').toStdString();
}

// A delete reopens the filtered query the list holds; a title click orders the deleted view.
TEST_F(CatalogFiltersTest, DeleteKeepsTheGroupFilterAndTheDeletedViewOrdersByTitle) {
    login();
    show(tab().TabSheet4);
    clickRow(tab().DBGrid2, 0);  // "Магазины"
    choose(tab().DBGrid2, QStringLiteral("Фильтровать клиентов"));
    clickRow(tab().DBGrid1, 0);  // "Лютик"
    choose(tab().DBGrid1, QStringLiteral("Удалить"));
    EXPECT_EQ(names(tab().DBGrid1), QStringList({"Астра"}));
    EXPECT_EQ(db.scalar("select FUD from TMAGAZIN where _ID = 2"), QStringLiteral("1"));

    db.exec(QStringLiteral("update TMAGAZIN set FUD = 1 where _ID = 4"));  // "Астра"
    choose(tab().DBGrid1, QStringLiteral("Показать удаленные"));
    clickTitle(tab().DBGrid1, 1);
    EXPECT_EQ(names(tab().DBGrid1), QStringList({"Астра", "Лютик"}));
    EXPECT_EQ(tab().DBGrid1->color(), clSilver);
    EXPECT_EQ(form->state.ShowDeleted[0], 1);
    EXPECT_TRUE(dialogs.shown.empty()) << shownTexts().join(u'|').toStdString();
}

TEST_F(CatalogFiltersTest, TitleClickOnEmptyListDoesNothingAndAFailureSaysFillTheBooks) {
    db.exec(QStringLiteral("update TMARSHRUT set FCLIENTS = '' where _ID = 2"));
    login();
    show(tab().TabSheet4);
    chooseRoute(QStringLiteral("Юг"));
    choose(tab().DBGrid23, QStringLiteral("Вкл.фильтр"));
    Dataset& recipients = books().Sqlmagazin;
    ASSERT_TRUE(recipients.active());
    EXPECT_EQ(recipients.recordCount(), 0);
    const QString sql = recipients.sql();
    clickTitle(tab().DBGrid1, 1);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(recipients.sql(), sql);

    choose(tab().DBGrid1, QStringLiteral("Отключить фильтр"));
    db.exec(QStringLiteral("alter table TMAGAZIN rename to TMAGAZIN_OLD"));
    const CaughtWarnings warnings;
    clickTitle(tab().DBGrid1, 1);
    EXPECT_EQ(shownTexts(), QStringList({"message:Заполните справочники!"}));
    EXPECT_EQ(warnings.texts().join(u'\n'),
              QStringLiteral("list ordering failed: Sqlmagazin : no such table: tmagazin"));
    EXPECT_FALSE(recipients.active()) << "a failed reopen leaves the list closed";
    EXPECT_EQ(tab().DBGrid1->model()->rowCount(), 0);
}

TEST_F(CatalogFiltersTest, GroupFiltersOnAndOff) {
    login();
    show(tab().TabSheet4);
    clickRow(tab().DBGrid2, 0);  // "Магазины"
    choose(tab().DBGrid2, QStringLiteral("Фильтровать клиентов"));
    EXPECT_EQ(names(tab().DBGrid1), QStringList({"Лютик", "Астра"}));
    db.exec(QStringLiteral("update TMAGAZIN set FUD = 1 where _ID = 3"));
    choose(tab().DBGrid2, QStringLiteral("Отменить фильтр"));
    EXPECT_EQ(names(tab().DBGrid1), QStringList({"Ромашка", "Лютик", "Астра", "Клён"}));

    show(tab().TabSheet6);
    clickRow(tab().DBGrid4, 1);  // "Булки"
    choose(tab().DBGrid4, QStringLiteral("Фильтровать ассортимент"));
    EXPECT_EQ(names(tab().DBGrid3), QStringList({"Бублик"}));
    choose(tab().DBGrid4, QStringLiteral("Отменить фильтр"));
    EXPECT_EQ(names(tab().DBGrid3), QStringList({"Батон", "Бублик"}));
    EXPECT_TRUE(dialogs.shown.empty()) << shownTexts().join(u'|').toStdString();
}

TEST_F(CatalogFiltersTest, FilterRecipientsWaitsUntilNoRecordIsEdited) {
    login();
    show(tab().TabSheet4);
    const QStringList all = names(tab().DBGrid1);
    clickInto(tab().DBEdit1);
    clickRow(tab().DBGrid2, 0);  // the box's editing ended
    ASSERT_EQ(form->state.ModifiedFlag, 1);
    choose(tab().DBGrid2, QStringLiteral("Фильтровать клиентов"));
    EXPECT_EQ(names(tab().DBGrid1), all);

    // Leaving the sub-tab clears the flags.
    show(tab().TabSheet6);
    clickInto(tab().DBGrid4->viewport());
    show(tab().TabSheet4);
    ASSERT_EQ(form->state.ModifiedFlag, 0);
    choose(tab().DBGrid2, QStringLiteral("Фильтровать клиентов"));
    EXPECT_EQ(names(tab().DBGrid1), QStringList({"Лютик", "Астра"}));

    choose(tab().DBGrid1, QStringLiteral("Отключить фильтр"));
    form->state.ModifiedFlag = 0;
    press(tab().DBNavigator2, B::nbInsert);
    ASSERT_EQ(form->state.InsertFlag, 1);
    choose(tab().DBGrid2, QStringLiteral("Фильтровать клиентов"));
    EXPECT_EQ(names(tab().DBGrid1).size(), all.size());
}

TEST_F(CatalogFiltersTest, RouteFilterListsTheStoredClientsDeletedOnesToo) {
    db.exec(
        QStringLiteral("update TMAGAZIN set FUD = 1 where _ID = 2;"
                       "update TMARSHRUT set FCLIENTS = '1,,3' where _ID = 2"));
    login();
    show(tab().TabSheet4);
    chooseRoute(QStringLiteral("Север"));  // "1,2"
    press(tab().DBNavigator12, B::nbEdit);
    clickRow(tab().DBGrid1, 1);  // Сирень, appended in the box only
    QTest::keyClick(tab().DBGrid1, Qt::Key_F4);
    ASSERT_EQ(tab().DBEdit19->text(), QStringLiteral("1,2,3"));
    choose(tab().DBGrid23, QStringLiteral("Вкл.фильтр"));
    EXPECT_EQ(names(tab().DBGrid1), QStringList({"Лютик", "Ромашка"}));

    choose(tab().DBGrid23, QStringLiteral("Откл. фильтр"));
    EXPECT_EQ(names(tab().DBGrid1), QStringList({"Астра", "Клён", "Ромашка", "Сирень"}));
    EXPECT_TRUE(dialogs.shown.empty()) << shownTexts().join(u'|').toStdString();

    // A list with an item that is no id is refused whole, as the order grid load refuses it,
    // with the piece named in Russian.
    press(tab().DBNavigator12, B::nbCancel);
    chooseRoute(QStringLiteral("Юг"));
    choose(tab().DBGrid23, QStringLiteral("Вкл.фильтр"));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, QStringLiteral("error"));
    EXPECT_EQ(dialogs.shown[0].text,
              QStringLiteral("Список получателей маршрута не читается: «» — не номер получателя"));
    EXPECT_FALSE(books().Sqlmagazin.active());
}

TEST_F(CatalogFiltersTest, AppendRule) {
    struct Case {
        const char* box;
        qint64 id;
        const char* result;
    };
    const Case cases[] = {
        {"12", 1, "12,1"}, {"12,1", 12, "12,1"},        {"", 1, "1"},
        {"  ", 1, "1"},    {",12", 1, "12,1"},          {"12,", 1, "12,,1"},
        {",1", 1, "1"},    {" 12 , 1 ", 1, " 12 , 1 "}, {"3,012", 12, "3,012"},
    };
    login();
    show(tab().TabSheet4);
    press(tab().DBNavigator12, B::nbEdit);
    for (const Case& c : cases) {
        ASSERT_TRUE(books().Sqlmagazin.locate(QStringLiteral("_ID"), c.id));
        tab().DBEdit19->setText(QString::fromUtf8(c.box));
        QTest::mouseClick(tab().BitBtn2, Qt::LeftButton);
        EXPECT_EQ(tab().DBEdit19->text(), QString::fromUtf8(c.result))
            << "box '" << c.box << "', id " << c.id;
    }
}

TEST_F(CatalogFiltersTest, F4BeforeAnyRouteEditChangesOnlyTheBox) {
    show(tab().TabSheet4);
    QTest::keyClick(tab().DBGrid1, Qt::Key_F4);  // before the login
    EXPECT_TRUE(tab().DBEdit19->text().isEmpty());
    choose(tab().DBGrid1, QStringLiteral("Отключить фильтр"));
    EXPECT_FALSE(books().Sqlmagazin.active());

    login();
    chooseRoute(QStringLiteral("Север"));  // "1,2"
    ASSERT_FALSE(tab().BitBtn2->isEnabled());
    clickRow(tab().DBGrid1, 4);  // Клён
    QTest::keyClick(tab().DBGrid1, Qt::Key_F4, Qt::ControlModifier);
    EXPECT_EQ(tab().DBEdit19->text(), QStringLiteral("1,2,12"));
    EXPECT_EQ(db.scalar(QStringLiteral("select FCLIENTS from TMARSHRUT where _ID = 1")),
              QStringLiteral("1,2"));
    press(tab().DBNavigator12, B::nbEdit);
    EXPECT_EQ(tab().DBEdit19->text(), QStringLiteral("1,2"));
    EXPECT_TRUE(dialogs.shown.empty()) << shownTexts().join(u'|').toStdString();
}

// The ids that F4 puts into the box reach the route's record as typed text does: a new route
// stores them, typing in the name box keeps them, and after the write the list, its grid and
// the box show what is stored, so that the next edit and the order grid's route filter use it.
TEST_F(CatalogFiltersTest, RecipientsAddedWithF4AreWrittenAndShownAsStored) {
    login();
    show(tab().TabSheet4);
    const QString written = QStringLiteral("Записано");

    // A new route: a name, then F4 on Сирень (3) and Ромашка (1).
    press(tab().DBNavigator12, B::nbInsert);
    typeOver(tab().DBEdit18, QStringLiteral("Centre"));
    appendRecipient(2);
    appendRecipient(0);
    ASSERT_EQ(tab().DBEdit19->text(), QStringLiteral("3,1"));
    QTest::mouseClick(tab().Button16, Qt::LeftButton);
    EXPECT_EQ(dialogs.texts(QStringLiteral("message")), QStringList{written});
    const qint64 created = db.scalar(QStringLiteral("select max(_ID) from TMARSHRUT")).toLongLong();
    EXPECT_EQ(storedClients(created), QStringLiteral("'3,1'"));
    EXPECT_EQ(shownClients(), QStringList({"3,1", "3,1", "3,1"}));

    // "Север" (1,2): F4 on Сирень, then the name typed; the list stays.
    dialogs.shown.clear();
    chooseRoute(QStringLiteral("Север"));
    press(tab().DBNavigator12, B::nbEdit);
    appendRecipient(2);
    typeOver(tab().DBEdit18, QStringLiteral(" North "));
    EXPECT_EQ(tab().DBEdit19->text(), QStringLiteral("1,2,3"));
    QTest::mouseClick(tab().Button16, Qt::LeftButton);
    EXPECT_EQ(dialogs.texts(QStringLiteral("message")), QStringList{written});
    EXPECT_EQ(storedClients(1), QStringLiteral("'1,2,3'"));
    EXPECT_EQ(shownClients(), QStringList({"1,2,3", "1,2,3", "1,2,3"}));
    EXPECT_EQ(books().Sqlmarshrut.field(QStringLiteral("FDESCR")).asText(), QStringLiteral("North"))
        << "the list shows the name as stored, trimmed";

    // Edit, F4 on Клён (12), write; then a rename alone keeps the new list.
    dialogs.shown.clear();
    press(tab().DBNavigator12, B::nbEdit);
    appendRecipient(4);
    QTest::mouseClick(tab().Button16, Qt::LeftButton);
    EXPECT_EQ(storedClients(1), QStringLiteral("'1,2,3,12'"));
    EXPECT_EQ(shownClients(), QStringList({"1,2,3,12", "1,2,3,12", "1,2,3,12"}));
    press(tab().DBNavigator12, B::nbEdit);
    EXPECT_EQ(tab().DBEdit19->text(), QStringLiteral("1,2,3,12"));
    typeOver(tab().DBEdit18, QStringLiteral("Nord"));
    QTest::mouseClick(tab().Button16, Qt::LeftButton);
    EXPECT_EQ(dialogs.texts(QStringLiteral("message")), QStringList({written, written}));
    EXPECT_EQ(storedClients(1), QStringLiteral("'1,2,3,12'"));

    // The order grid loaded for the current route has Клён at once.
    OrderTab& orders = *form->orders;
    form->PageControl1->setCurrentWidget(form->TabSheet8);
    orders.Chbx_marshrut->setChecked(true);
    dialogs.answers.push_back(true);
    orders.SpeedButton1->click();
    QStringList rows;
    for (int r = 1; r < orders.StringGrid1->rowCount(); ++r) rows << orders.StringGrid1->cell(0, r);
    EXPECT_EQ(rows, QStringList({"Ромашка", "Лютик", "Сирень", "Клён"}));
}

const QString kWritten = QStringLiteral("Записано");

// A book record being edited, and a command that would read its list again.
struct EditedRecord {
    const char* name;
    QWidget* CatalogsTab::*sheet;
    DBGrid* CatalogsTab::*grid;
    int row;  // the record edited
    DBNavigator* CatalogsTab::*navigator;
    DBEdit* CatalogsTab::*box;
    QPushButton* CatalogsTab::*write;
    const char* book;  // as the refusal names it
    const char* table;
    std::function<void()> reread;
};

class EditAcrossRereadTest : public CatalogFiltersTest {
  protected:
    // Every stored row of a table as the columns' expression gives it, by key.
    QString rows(const char* table, const char* columns) {
        return db.scalar(
            QStringLiteral("select group_concat(%1, ' | ') from (select * from %2 order by _ID)")
                .arg(QString::fromLatin1(columns), QString::fromLatin1(table)));
    }

    // Edit of the record and " Z" typed at the end of its name.
    void editName(QWidget* sheet, DBGrid* grid, int row, DBNavigator* navigator, DBEdit* box) {
        show(sheet);
        clickRow(grid, row);
        press(navigator, B::nbEdit);
        clickInto(box);
        QTest::keyClick(box, Qt::Key_End);
        QTest::keyClicks(box, QStringLiteral(" Z"));
    }
    void editName(const EditedRecord& e) {
        editName(tab().*e.sheet, tab().*e.grid, e.row, tab().*e.navigator, tab().*e.box);
    }
    void editRomashka() {
        editName(tab().TabSheet4, tab().DBGrid1, 0, tab().DBNavigator1, tab().DBEdit2);
    }
};

constexpr const char* kNameAndGroup = "_ID || ':' || FDESCR || ':' || FGROUP";

// A record being edited is never dropped by reading its list again: the title click and the menu
// filters refuse with a message that names the book, the edit stays, and the write stores it on
// that record alone, every other record as it was.
TEST_F(EditAcrossRereadTest, RereadWaitsForTheEditedRecord) {
    const EditedRecord cases[] = {
        {"recipients, title click", &CatalogsTab::TabSheet4, &CatalogsTab::DBGrid1, 0,
         &CatalogsTab::DBNavigator1, &CatalogsTab::DBEdit2, &CatalogsTab::Button1, "Клиенты",
         "TMAGAZIN", [this] { clickTitle(tab().DBGrid1, 1); }},
        {"recipients, Отключить фильтр", &CatalogsTab::TabSheet4, &CatalogsTab::DBGrid1, 1,
         &CatalogsTab::DBNavigator1, &CatalogsTab::DBEdit2, &CatalogsTab::Button1, "Клиенты",
         "TMAGAZIN", [this] { choose(tab().DBGrid1, QStringLiteral("Отключить фильтр")); }},
        {"products, title click", &CatalogsTab::TabSheet6, &CatalogsTab::DBGrid3, 1,
         &CatalogsTab::DBNavigator3, &CatalogsTab::DBEdit5, &CatalogsTab::Button6, "Ассортимент",
         "TNOMENKL", [this] { clickTitle(tab().DBGrid3, 1); }},
    };
    login();
    for (const EditedRecord& e : cases) {
        SCOPED_TRACE(e.name);
        dialogs.shown.clear();
        const QStringList shown = names(tab().*e.grid);
        const QString before = rows(e.table, kNameAndGroup);
        editName(e);
        const QString name = (tab().*e.box)->text();
        e.reread();
        EXPECT_EQ(names(tab().*e.grid),
                  QStringList(shown).replaceInStrings(shown[e.row], name.trimmed()))
            << "the list is not read again";
        EXPECT_EQ((tab().*e.box)->text(), name);
        QTest::mouseClick(tab().*e.write, Qt::LeftButton);
        EXPECT_EQ(dialogs.texts(QStringLiteral("message")),
                  QStringList({QStringLiteral("Сначала запишите или отмените изменения: ") +
                                   QString::fromUtf8(e.book),
                               kWritten}));
        const QString old = QLatin1Char(':') + shown[e.row] + QLatin1Char(':');
        EXPECT_EQ(rows(e.table, kNameAndGroup),
                  QString(before).replace(old, QLatin1Char(':') + name.trimmed() + u':'));
    }
}

// The likeliest road: a recipient's name edited, the order tab's transport changed and its grid
// loaded. The load waits for the edit; the write then stores the rename on that recipient only.
TEST_F(EditAcrossRereadTest, OrderGridLoadWaitsForAnEditedRecipient) {
    login();
    const QString before =
        rows("TMAGAZIN", "_ID || ':' || FDESCR || ':' || FGROUP || ':' || ifnull(FTRANSPORT, '')");
    editRomashka();
    const QString sql = books().Sqlmagazin.sql();
    QTabBar* tabs = form->PageControl1->tabBar();
    const auto showTab = [&](QWidget* page) {
        QTest::mouseClick(tabs, Qt::LeftButton, {},
                          tabs->tabRect(form->PageControl1->indexOf(page)).center());
        ASSERT_EQ(form->PageControl1->currentWidget(), page);
    };
    showTab(form->TabSheet8);
    OrderTab& orders = *form->orders;
    clickRow(orders.DBGrid19, 1);  // Форд
    QTest::mouseClick(orders.SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(dialogs.texts(QStringLiteral("message")),
              QStringList{QStringLiteral("Сначала запишите или отмените изменения: Клиенты")});
    EXPECT_EQ(books().Sqlmagazin.sql(), sql) << "nothing loaded, nothing asked";

    showTab(form->TabSheet2);
    EXPECT_EQ(tab().DBEdit2->text(), QStringLiteral("Ромашка Z"));
    clickInto(tab().DBEdit2);
    QTest::mouseClick(tab().Button1, Qt::LeftButton);
    EXPECT_EQ(dialogs.texts(QStringLiteral("message")).last(), kWritten);
    EXPECT_EQ(
        rows("TMAGAZIN", "_ID || ':' || FDESCR || ':' || FGROUP || ':' || ifnull(FTRANSPORT, '')"),
        QString(before).replace(QStringLiteral("1:Ромашка:2:"), QStringLiteral("1:Ромашка Z:2:2")))
        << "the transport chosen is the current transport";

    dialogs.answers.push_back(true);
    showTab(form->TabSheet8);
    QTest::mouseClick(orders.SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(dialogs.texts(QStringLiteral("message")).last(), QStringLiteral("Загружено"));
}

// A write runs only on the record that was edited: with another record selected it writes
// nothing and says so; back on the edited record it writes it.
TEST_F(EditAcrossRereadTest, WriteRunsOnlyOnTheEditedRecord) {
    login();
    const QString before = rows("TMAGAZIN", kNameAndGroup);
    editRomashka();
    clickRow(tab().DBGrid1, 1);  // Лютик
    QTest::mouseClick(tab().Button1, Qt::LeftButton);
    EXPECT_EQ(dialogs.texts(QStringLiteral("message")),
              QStringList{QStringLiteral(
                  "Не записано: выбрана не та запись, которую редактировали: Клиенты")});
    EXPECT_EQ(rows("TMAGAZIN", kNameAndGroup), before);

    clickRow(tab().DBGrid1, 0);
    QTest::mouseClick(tab().Button1, Qt::LeftButton);
    EXPECT_EQ(dialogs.texts(QStringLiteral("message")).last(), kWritten);
    EXPECT_EQ(rows("TMAGAZIN", kNameAndGroup),
              QString(before).replace(QStringLiteral("Ромашка"), QStringLiteral("Ромашка Z")));
}

// F4 on a recipient that is not written yet has no id to add: it says so and changes nothing.
TEST_F(CatalogFiltersTest, F4RefusesARecipientNotWrittenYet) {
    login();
    show(tab().TabSheet4);
    press(tab().DBNavigator1, B::nbInsert);
    typeOver(tab().DBEdit2, QStringLiteral("Vasilek"));
    chooseRoute(QStringLiteral("Север"));
    press(tab().DBNavigator12, B::nbEdit);
    clickRow(tab().DBGrid1, 5);  // the new recipient
    QTest::keyClick(tab().DBGrid1, Qt::Key_F4);
    QTest::mouseClick(tab().BitBtn2, Qt::LeftButton);
    EXPECT_EQ(tab().DBEdit19->text(), QStringLiteral("1,2"));
    EXPECT_EQ(dialogs.texts(QStringLiteral("message")),
              QStringList(2, QStringLiteral("Сначала запишите получателя")));
}

// The order grid's route filter takes the route's client list as stored, not the ids that F4
// added to the route being edited.
TEST_F(CatalogFiltersTest, RouteLoadReadsTheStoredClientList) {
    login();
    show(tab().TabSheet4);
    chooseRoute(QStringLiteral("Север"));  // "1,2"
    press(tab().DBNavigator12, B::nbEdit);
    appendRecipient(2);  // Сирень
    ASSERT_EQ(tab().DBEdit19->text(), QStringLiteral("1,2,3"));
    OrderTab& orders = *form->orders;
    form->PageControl1->setCurrentWidget(form->TabSheet8);
    QTest::mouseClick(orders.Chbx_marshrut, Qt::LeftButton);
    ASSERT_TRUE(orders.Chbx_marshrut->isChecked());
    dialogs.answers.push_back(true);
    QTest::mouseClick(orders.SpeedButton1, Qt::LeftButton);
    QStringList rows;
    for (int r = 1; r < orders.StringGrid1->rowCount(); ++r) rows << orders.StringGrid1->cell(0, r);
    EXPECT_EQ(rows, QStringList({"Ромашка", "Лютик"}));
}

}  // namespace
