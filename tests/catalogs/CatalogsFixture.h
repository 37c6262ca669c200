#pragma once

#include <QStringList>

#include "catalogs/CatalogsTab.h"
#include "support/ShellFixture.h"

class DBGrid;
class DBNavigator;
class QLineEdit;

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
