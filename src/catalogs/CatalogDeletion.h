#pragma once

#include <QObject>
#include <vector>

class QAction;
class CatalogsTab;
class Dataset;
class DBGrid;
class AppContext;
struct CatalogBook;

// The soft-deletion commands of the ten reference books in their grids' context menus: mark the
// current record deleted or live again, and switch a list between its live and deleted views.
class CatalogDeletion : public QObject {
    Q_OBJECT
  public:
    CatalogDeletion(AppContext& context, CatalogsTab& tab);

  private:
    // One book: what the table says of it, its list, its grid and its menu's four commands.
    struct Book {
        const CatalogBook* rules;
        Dataset* list;
        DBGrid* grid;
        QAction *remove, *showDeleted, *hideDeleted, *restore;
    };

    void connectBook(Book& book);
    void remove(const Book& book);
    void restore(const Book& book);
    void showDeleted(Book& book);
    void hideDeleted(Book& book);
    void setFud(const Book& book, qint64 key, int fud);
    void setView(const Book& book, bool deleted);
    bool usedByNorms(qint64 ingredient);

    AppContext& context_;
    std::vector<Book> books_;
};
