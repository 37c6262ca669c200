#pragma once

#include <QObject>

class QAction;
class QString;
class CatalogsTab;
class DBGrid;
class AppContext;

// The filter items of the recipients' and products' menus, ordering by a column title of
// their grids, and appending the current recipient to the client list of a route. A command that
// reads a list again waits while a book record that the reading would drop or change is open.
class CatalogFilters : public QObject {
    Q_OBJECT
  public:
    CatalogFilters(AppContext& context, CatalogsTab& tab);

    void MenuItem52Click();  // "Фильтровать клиентов"
    void MenuItem1Click();   // "Отменить фильтр" of the recipient groups
    void MenuItem53Click();  // "Фильтровать ассортимент"
    void MenuItem2Click();   // "Отменить фильтр" of the product groups
    void MenuItem15Click();  // "Вкл.фильтр"
    void MenuItem16Click();  // "Откл. фильтр"
    void MenuItem17Click();  // "Отключить фильтр"
    void DBGrid1TitleClick(const QString& field);
    void DBGrid3TitleClick(const QString& field);
    void BitBtn2Click();

    QAction* MenuItem52;
    QAction* MenuItem1;
    QAction* MenuItem53;
    QAction* MenuItem2;
    QAction* MenuItem15;
    QAction* MenuItem16;
    QAction* MenuItem17;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;  // F4 in the recipients grid

  private:
    void orderBy(DBGrid* grid, const QString& field);
    void liveRecipientsByName();

    AppContext& context_;
    CatalogsTab& tab_;
};
