#pragma once

#include <QObject>

#include "catalogs/CatalogBooks.h"

class CatalogsTab;
struct WriteRules;
class AppContext;

// The write buttons of the ten reference books. A press writes the book's edited record by one
// UPDATE through the statement runner, or posts its new record to the book's list, which writes
// it as one INSERT; then it locks and colours the book's boxes and gives back the browse set.
class CatalogWrites : public QObject {
    Q_OBJECT
  public:
    CatalogWrites(AppContext& context, CatalogsTab& tab);

    void Button1Click();   // recipients
    void Button4Click();   // recipient groups
    void Button16Click();  // routes
    void Button8Click();   // transport
    void Button6Click();   // products
    void Button7Click();   // product groups
    void Button15Click();  // prices
    void Button9Click();   // ingredients
    void Button12Click();  // recipe norms
    void Button14Click();  // staff

  private:
    void write(BookId id, const WriteRules& rules);

    AppContext& context_;
    CatalogsTab& tab_;
};
