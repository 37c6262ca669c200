#pragma once

#include <QStringList>
#include <ostream>
#include <vector>

#include "catalogs/CatalogsTab.h"
#include "support/ShellFixture.h"

class DBGrid;
class DBNavigator;
class QLineEdit;

using Box = DBEdit* CatalogsTab::*;

// One reference book: its controls, its table and what its Edit and Insert do.
struct TestBook {
    const char* name;
    QWidget* CatalogsTab::*sheet;
    Dataset Datasets::*dataset;
    DBGrid* CatalogsTab::*grid;
    DBNavigator* CatalogsTab::*navigator;
    QPushButton* CatalogsTab::*write;
    const char* table;
    int showDeletedFlag;  // index into ShowDeleted
    std::vector<Box> unlocked;
    std::vector<Box> coloured;
    const char* ownerField;  // filled by Insert from another book's current record
    const char* owner;
};

void PrintTo(const TestBook& b, std::ostream* os);

// The ten books, in BookId order (the order of their sub-tabs).
const std::vector<TestBook>& testBooks();
const TestBook& testBook(BookId id);

// Clicks into the box and types over its text, key by key.
void typeOver(QLineEdit* box, const QString& text);

// The main window at its design size over a database with a few records in every book, the
// tab "Справочники" shown; login() opens the books.
class CatalogsTest : public ShellTest {
  protected:
    CatalogsTest();

    void login();
    CatalogsTab& tab() { return *form->catalogs; }
    Datasets& books() { return form->db; }
    void show(QWidget* sheet);  // a sub-tab of "Справочники"
    void press(DBNavigator* navigator, DBNavigator::Button button);
    void clickRow(DBGrid* grid, int row, int column = 0);
    void clickInto(QWidget* control);
    static QStringList shownButtons(const DBNavigator* navigator);

    Program form;
};
