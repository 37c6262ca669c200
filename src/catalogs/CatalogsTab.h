#pragma once

#include <QObject>
#include <initializer_list>
#include <vector>

#include "catalogs/CatalogBooks.h"
#include "context/Tab.h"
#include "data/Value.h"
#include "widgets/DBNavigator.h"

class QColor;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class QWidget;
class CatalogDeletion;
class CatalogFilters;
class CatalogWrites;
class Dataset;
class DBEdit;
class DBGrid;
class AppContext;

// The reference-book tab "Справочники": ten books on six sub-tabs, each a grid, bound edit
// boxes, a navigator, a write button and the context menu of its grid.
class CatalogsTab : public QObject, public Tab {
    Q_OBJECT
  public:
    CatalogsTab(AppContext& context, QWidget* page);

    void layOut(const WindowSize& size) override;
    void applyOption(Option option, bool on) override;
    std::vector<DBGrid*> gridsToFit() const override;

    // Navigator button sets: browsing (move, insert, edit) and editing (cancel only).
    static void browseSet(DBNavigator* navigator);
    static void editingSet(DBNavigator* navigator);
    static void paint(std::initializer_list<DBEdit*> boxes, const QColor& color);

    // Edit states: navigator clicks (after the navigator's own action), cell clicks (after the
    // grid made the clicked record current), the end of editing, leaving a tab.
    void DBNavigator5Click(DBNavigator::Button button);   // transport
    void DBNavigator2Click(DBNavigator::Button button);   // recipient groups
    void DBNavigator1Click(DBNavigator::Button button);   // recipients
    void DBNavigator12Click(DBNavigator::Button button);  // routes
    void DBNavigator4Click(DBNavigator::Button button);   // product groups
    void DBNavigator3Click(DBNavigator::Button button);   // products
    void DBNavigator10Click(DBNavigator::Button button);  // prices
    void DBNavigator7Click(DBNavigator::Button button);   // ingredients
    void DBNavigator8Click(DBNavigator::Button button);   // recipe norms
    void DBNavigator9Click(DBNavigator::Button button);   // staff
    void DBGrid1CellClick();
    void DBGrid3CellClick();
    void DBGrid21CellClick();
    void DBGrid20CellClick();
    void DBGrid15CellClick();
    void DBGrid14CellClick();
    // A box or book grid finished editing; the grids enable their book's write button.
    void EditingDone(QPushButton* writeButton = nullptr);
    void TabExit();  // TabSheet4Exit, TabSheet6Exit, TabSheet7Exit, PageControl2Exit
    // Static: the KTU box consults its filter for as long as the box itself lives.
    static void DBEdit15KeyPress(QChar& key);
    // The book's new record, appended again after a failed write, open for another write as
    // the navigator's Insert leaves it.
    void insertAgain(BookId id);

    QTabWidget* PageControl2;
    QWidget* TabSheet7;   // "Транспорт"
    QWidget* TabSheet4;   // "Клиенты, маршруты"
    QWidget* TabSheet6;   // "Ассортимент"
    QWidget* TabSheet11;  // "Расценки"
    QWidget* TabSheet12;  // "Раскладки"
    QWidget* TabSheet13;  // "Персонал"

    // Transport.
    DBGrid* DBGrid5;
    DBEdit *DBEdit6, *DBEdit7;  // description, number
    DBNavigator* DBNavigator5;
    QPushButton* Button8;
    QMenu* PopupMenu11;

    // Recipient groups.
    DBGrid* DBGrid2;
    DBEdit* DBEdit1;  // description
    DBNavigator* DBNavigator2;
    QPushButton* Button4;
    QMenu* PopupMenu1;

    // Recipients.
    DBGrid* DBGrid1;
    QGroupBox* GroupBox11;                            // recipient edit group
    DBEdit *DBEdit2, *DBEdit22, *DBEdit3, *DBEdit21;  // name, full name, address, contract
    DBEdit *DBEdit20, *DBEdit16;                      // group number, display order
    DBNavigator* DBNavigator1;
    QPushButton* Button1;
    QMenu* PopupMenu4;

    // Routes.
    QGroupBox* routesBox;  // "Маршруты доставки"
    DBGrid* DBGrid23;
    DBEdit *DBEdit18, *DBEdit19;  // name, client codes
    QPushButton* BitBtn2;         // "Добавить текущий (F4)"
    DBNavigator* DBNavigator12;
    QPushButton* Button16;
    QMenu* PopupMenu3;

    // Product groups.
    DBGrid* DBGrid4;
    DBEdit* DBEdit4;  // name
    DBNavigator* DBNavigator4;
    QPushButton* Button7;
    QMenu* PopupMenu2;

    // Products.
    DBGrid* DBGrid3;
    QGroupBox* GroupBox12;       // product edit group
    DBEdit *DBEdit5, *DBEdit17;  // name, display order
    DBNavigator* DBNavigator3;
    QPushButton* Button6;
    QMenu* PopupMenu5;

    // Prices, beside the products of "Расценки".
    DBGrid* DBGrid21;
    DBGrid* DBGrid20;
    QGroupBox* GroupBox13;                   // price edit group
    DBEdit *DBEdit12, *DBEdit13, *DBEdit14;  // cost, selling price, pay
    DBNavigator* DBNavigator10;
    QPushButton* Button15;
    QMenu* PopupMenu10;

    // Ingredients.
    DBGrid* DBGrid13;
    QGroupBox* GroupBox14;       // ingredient edit group
    DBEdit *DBEdit9, *DBEdit10;  // name, unit
    DBNavigator* DBNavigator7;
    QPushButton* Button9;
    QMenu* PopupMenu7;

    // Recipe norms, beside the products of "Раскладки".
    DBGrid* DBGrid15;
    QLabel* Label13;  // "Нормы расхода"
    DBGrid* DBGrid14;
    QGroupBox* GroupBox15;  // norm edit group
    DBEdit* DBEdit11;       // quantity
    DBNavigator* DBNavigator8;
    QPushButton* Button12;
    QMenu* PopupMenu8;

    // Staff.
    DBGrid* DBGrid18;
    DBEdit *DBEdit8, *DBEdit15;  // name, KTU
    DBNavigator* DBNavigator9;
    QPushButton* Button14;
    QMenu* PopupMenu9;

    CatalogWrites* writes;      // the write buttons' handlers
    CatalogFilters* filters;    // filters, ordering and the route client list
    CatalogDeletion* deletion;  // the soft-deletion commands of the grids' menus

  private:
    // The owner column a new record takes from another book's current record.
    struct Owner {
        const char* field;  // none: the new record takes no owner
        Value key;
    };
    void navigatorClick(BookId id, DBNavigator::Button button, const Owner& owner = {});
    void openEditing(const CatalogBook& b);
    void browse(BookId id);
    Value currentKey(Dataset& list);
    void normsOfProduct(const Value& product);
    void DBNavigator8Insert();
    void showRecipientGroup();
    void connectStates();
    // The books' keys: Insert, F2, Esc and Ctrl+Return press the navigator's and the write
    // button's handlers.
    void connectKeys();
    bool eventFilter(QObject* watched, QEvent* event) override;

    AppContext& context_;
};
