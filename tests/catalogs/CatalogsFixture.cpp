/*
 * Builds the table of ten reference books that the catalog tests loop over, and the CatalogsTest
 * fixture that fills every book's table with a few rows, shows the main window and drives it with
 * simulated mouse and key events. Each TestBook entry links a sub-tab, dataset, grid, navigator
 * and write button through member pointers, so a test resolves them against the live tab at run
 * time. The constructor seeds the database and shows the window, and login() must then run before
 * the books can be used. The click helpers assert their own preconditions, so a test stops at the
 * step that found a control unusable.
 */
#include "catalogs/CatalogsFixture.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "widgets/DBGrid.h"
#include "widgets/DBNavigator.h"

namespace {
using C = CatalogsTab;
using D = Datasets;
}  // namespace

// GoogleTest picks up this overload when it prints a TestBook parameter, so messages and
// parameterized test names show only the book's name instead of raw bytes.
void PrintTo(const TestBook& b, std::ostream* os) { *os << b.name; }

const std::vector<TestBook>& testBooks() {
    // The entries must stay in BookId order because testBook indexes this vector with the numeric
    // id. The showDeletedFlag values 0 to 9 appear once each. "recipients" is the only book whose
    // coloured list is longer than its unlocked list, by DBEdit20. Where ownerField is null,
    // Insert is expected to fill no field from another book.
    static const std::vector<TestBook> books = {
        {"transport",
         &C::TabSheet7,
         &D::SqlTRANSPORT,
         &C::DBGrid5,
         &C::DBNavigator5,
         &C::Button8,
         "TTRANSPORT",
         7,
         {&C::DBEdit6, &C::DBEdit7},
         {&C::DBEdit6, &C::DBEdit7},
         nullptr,
         nullptr},
        {"recipient groups",
         &C::TabSheet4,
         &D::SqlGMAGAZIN,
         &C::DBGrid2,
         &C::DBNavigator2,
         &C::Button4,
         "TGMAGAZIN",
         1,
         {&C::DBEdit1},
         {&C::DBEdit1},
         nullptr,
         nullptr},
        {"recipients",
         &C::TabSheet4,
         &D::Sqlmagazin,
         &C::DBGrid1,
         &C::DBNavigator1,
         &C::Button1,
         "TMAGAZIN",
         0,
         {&C::DBEdit2, &C::DBEdit3, &C::DBEdit21, &C::DBEdit22, &C::DBEdit16},
         {&C::DBEdit2, &C::DBEdit3, &C::DBEdit21, &C::DBEdit22, &C::DBEdit16, &C::DBEdit20},
         "FGROUP",
         "1"},
        {"routes",
         &C::TabSheet4,
         &D::Sqlmarshrut,
         &C::DBGrid23,
         &C::DBNavigator12,
         &C::Button16,
         "TMARSHRUT",
         2,
         {&C::DBEdit18, &C::DBEdit19},
         {&C::DBEdit18, &C::DBEdit19},
         "FGROUP",
         "1"},
        {"product groups",
         &C::TabSheet6,
         &D::SqlGNOMENKL,
         &C::DBGrid4,
         &C::DBNavigator4,
         &C::Button7,
         "TGNOMENKL",
         3,
         {&C::DBEdit4},
         {&C::DBEdit4},
         nullptr,
         nullptr},
        {"products",
         &C::TabSheet6,
         &D::SqlNomenkl,
         &C::DBGrid3,
         &C::DBNavigator3,
         &C::Button6,
         "TNOMENKL",
         8,
         {&C::DBEdit5, &C::DBEdit17},
         {&C::DBEdit5, &C::DBEdit17},
         "FGROUP",
         "2"},
        {"prices",
         &C::TabSheet11,
         &D::SqlRASCEN,
         &C::DBGrid20,
         &C::DBNavigator10,
         &C::Button15,
         "TRASCEN",
         4,
         {&C::DBEdit12, &C::DBEdit13, &C::DBEdit14},
         {&C::DBEdit12, &C::DBEdit13, &C::DBEdit14},
         "FTOVAR",
         "1"},
        {"ingredients",
         &C::TabSheet12,
         &D::SqlINGRIDIENT,
         &C::DBGrid13,
         &C::DBNavigator7,
         &C::Button9,
         "TINGRIDIENT",
         5,
         {&C::DBEdit9, &C::DBEdit10},
         {&C::DBEdit9, &C::DBEdit10},
         nullptr,
         nullptr},
        {"recipe norms",
         &C::TabSheet12,
         &D::SqlRASKLAD,
         &C::DBGrid14,
         &C::DBNavigator8,
         &C::Button12,
         "TRASKLAD",
         6,
         {&C::DBEdit11},
         {&C::DBEdit11},
         nullptr,
         nullptr},
        {"staff",
         &C::TabSheet13,
         &D::Sqlschtat,
         &C::DBGrid18,
         &C::DBNavigator9,
         &C::Button14,
         "TSCHTAT",
         9,
         {&C::DBEdit8, &C::DBEdit15},
         {&C::DBEdit8, &C::DBEdit15},
         nullptr,
         nullptr},
    };
    // The static local is built once, on first call, so the references and member pointers handed
    // out stay valid for the whole test run.
    return books;
}

// Relies on the vector order matching the BookId values, so size_t(id) selects the book with that
// id.
const TestBook& testBook(BookId id) { return testBooks()[size_t(id)]; }

// The click gives the box focus, Ctrl+A selects all of it and Delete clears it, so the box ends up
// holding exactly the given text whatever it held before.
void typeOver(QLineEdit* box, const QString& text) {
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    for (QChar c : text) {
        // keyClick with a char handles only ASCII. Any other character, such as Cyrillic, is sent
        // as a key event with Key_unknown that carries the character as its text.
        if (c.unicode() < 0x80)
            QTest::keyClick(box, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), {});
    }
}

// The seed rows include edge cases: TMAGAZIN row 3 has FGROUP 99, which matches no TGMAGAZIN row,
// and an empty address. TNOMENKL row 1 has a description padded with spaces. TRASKLAD row 3 is the
// only row anywhere with FUD 1.
CatalogsTest::CatalogsTest() : form(open()) {
    db.exec(QStringLiteral(
        "insert into TTRANSPORT (_ID, FDESCR, FNOMERM, FUD) values (1, 'Газель', 'А123', 0), "
        "  (2, 'Форд', 'В456', 0);"
        "insert into TGMAGAZIN (_ID, FDESCR, FUD) values (1, 'Магазины', 0), (2, 'Кафе', 0);"
        "insert into TMAGAZIN (_ID, FDESCR, FADRESS, FGROUP, FINT, FUD) values "
        "  (1, 'Ромашка', 'ул. Лесная', 2, 1, 0), (2, 'Лютик', 'ул. Полевая', 1, 2, 0), "
        "  (3, 'Сирень', '', 99, 3, 0);"
        "insert into TMARSHRUT (_ID, FGROUP, FDESCR, FCLIENTS, FUD) values (1, 1, 'Север', "
        "  '1,2', 0), (2, 1, 'Юг', '3', 0);"
        "insert into TGNOMENKL (_ID, FDESCR, FUD) values (1, 'Хлеб', 0), (2, 'Булки', 0);"
        "insert into TNOMENKL (_ID, FDESCR, FGROUP, FINT, FCENAR, FUD) values "
        "  (1, '  Батон ', 1, 1, 0, 0), (2, 'Бублик', 2, 2, 0, 0);"
        "insert into TRASCEN (_ID, FTOVAR, FCENAZ, FCENAR, FZARP, FGMAG, FUD) values "
        "  (1, 2, 10, 12, 1, 0, 0), (2, 1, 20, 25, 2, 0, 0);"
        "insert into TINGRIDIENT (_ID, FDESCR, FIZM, FUD) values (1, 'Мука', 'кг', 0), "
        "  (2, 'Соль', 'кг', 0);"
        "insert into TRASKLAD (_ID, FTOVAR, FINGRIDIENT, FDESCR, FKOLVO, FUD) values "
        "  (1, 1, 1, 'Мука', 0.5, 0), (2, 2, 2, 'Соль', 0.01, 0), (3, 2, 1, 'Мука', 0.3, 1);"
        "insert into TSCHTAT (_ID, FSTRING, FKTU, FUD) values (1, 'Иванов', 1, 0), "
        "  (2, 'Петров', 1.5, 0);"));
    // The window is shown and activated so that QTest events reach it, and the wait confirms
    // activation before any test clicks.
    form->resize(1019, 731);
    form->show();
    form->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->PageControl1->setCurrentWidget(form->TabSheet2);
}

// ASSERT_TRUE only returns from this helper, so the calling test keeps running after a failed
// login unless it checks for the fatal failure. Clearing dialogs.shown keeps dialogs from the
// login out of the test's own checks.
void CatalogsTest::login() {
    ASSERT_TRUE(ShellTest::login(*form, QString::fromLatin1(kDefault)));
    dialogs.shown.clear();
}

// Processing events lets the sub-tab switch and anything connected to it finish before the test
// touches controls on the new sheet.
void CatalogsTest::show(QWidget* sheet) {
    tab().PageControl2->setCurrentWidget(sheet);
    QCoreApplication::processEvents();
}

// The assertion comes first because a click on a hidden or disabled button would pass silently
// while doing nothing. The message names the navigator that failed.
void CatalogsTest::press(DBNavigator* navigator, DBNavigator::Button button) {
    QToolButton* b = navigator->button(button);
    ASSERT_TRUE(b->isVisible() && b->isEnabled()) << navigator->objectName().toStdString();
    QTest::mouseClick(b, Qt::LeftButton);
}

// A row past the model's end gives an invalid index and fails here. scrollTo comes before
// visualRect so the cell lies inside the viewport when its centre is clicked.
void CatalogsTest::clickRow(DBGrid* grid, int row, int column) {
    const QModelIndex index = grid->model()->index(row, column);
    ASSERT_TRUE(index.isValid()) << grid->objectName().toStdString() << " row " << row;
    grid->scrollTo(index);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
}

void CatalogsTest::clickInto(QWidget* control) {
    // Clicking 5 pixels in from the left edge at half height, rather than at the default centre,
    // lands near the start of the control's text.
    QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(5, control->height() / 2));
}

// Buttons are checked in enum order from 0 to kButtons - 1, so the object names come out in a
// fixed order that tests can compare as a list.
QStringList CatalogsTest::shownButtons(const DBNavigator* navigator) {
    QStringList out;
    for (int b = 0; b < DBNavigator::kButtons; ++b)
        if (navigator->isButtonVisible(DBNavigator::Button(b)))
            out << navigator->button(DBNavigator::Button(b))->objectName();
    return out;
}
