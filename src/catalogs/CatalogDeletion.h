#pragma once

#include <QObject>
#include <QString>
#include <vector>

class QAction;
class QMenu;
class CatalogsTab;
class Dataset;
class DBGrid;
class AppContext;

// The soft-deletion commands of the ten reference books in their grids' context menus: mark the
// current record deleted or live again, and switch a list between its live and deleted views.
class CatalogDeletion : public QObject {
    Q_OBJECT
  public:
    CatalogDeletion(AppContext& context, CatalogsTab& tab);

  private:
    // One book: its list, its flag in WindowState::ShowDeleted and its menu's four commands.
    struct Book {
        int flag;
        Dataset* list;
        QString table;
        DBGrid* grid;
        QString deletedSql, liveSql;
        QAction *remove, *showDeleted, *hideDeleted, *restore;
        std::vector<const char*> liveOnly;  // other items of the menu shown in the live view only
        bool silentRestore = false;         // a failed restore ends without a message
        bool closedAroundUpdate = false;    // the list is closed while its UPDATE runs
        bool restoreShowsDeleted = false;   // a restore gives the list the deleted-view query
        bool checksUsage = false;           // a delete is refused while recipe norms use it
    };

    void fillMenus();
    void connectBook(Book& book);
    void remove(const Book& book);
    void restore(const Book& book);
    void showDeleted(Book& book);
    void hideDeleted(Book& book);
    void setFud(const Book& book, qint64 key, int fud);
    void setView(const Book& book, bool deleted);
    bool usedByNorms(qint64 ingredient);

    AppContext& context_;
    CatalogsTab& tab_;
    std::vector<Book> books_;
};
