#include "catalogs/CatalogFilters.h"

#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringList>
#include <stdexcept>

#include "catalogs/CatalogsTab.h"
#include "context/AppContext.h"
#include "data/IdList.h"
#include "data/Keys.h"
#include "data/Warn.h"
#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"
#include "widgets/Dialogs.h"
#include "widgets/EventGuard.h"

namespace {

const QString kId = QStringLiteral("_ID");

// The statement with its trailing ordering (if any) replaced by one column, ascending.
QString orderedBy(const QString& sql, const QString& column) {
    static const QRegularExpression trailingOrder(QStringLiteral(R"(\s+order\s+by\s+[\w\s,]+$)"),
                                                  QRegularExpression::CaseInsensitiveOption);
    QString base = sql;
    base.remove(trailingOrder);
    return base + QStringLiteral(" order by ") + column + QStringLiteral(" asc");
}

// A plain column name, safe to stand in a statement.
bool isColumnName(const QString& name) {
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return identifier.match(name).hasMatch();
}

// Whether an item of a comma-separated list names the id.
bool holdsId(const QString& list, qint64 id) {
    for (const QString& item : list.split(QLatin1Char(','))) {
        bool ok = false;
        if (item.trimmed().toLongLong(&ok) == id && ok) return true;
    }
    return false;
}

}  // namespace

CatalogFilters::CatalogFilters(AppContext& context, CatalogsTab& tab)
    : QObject(&tab), context_(context), tab_(tab) {
    const auto handle = [this](auto* sender, auto signal, auto handler) {
        onWhile(
            sender, signal, this, [this] { return context_.state.LoggedIn; }, handler);
    };
    const auto item = [&](QMenu* menu, const char* name, const QString& caption,
                          void (CatalogFilters::*click)()) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        handle(action, &QAction::triggered, [this, click] { (this->*click)(); });
        return action;
    };
    MenuItem52 = item(tab.PopupMenu1, "MenuItem52", QStringLiteral("Фильтровать клиентов"),
                      &CatalogFilters::MenuItem52Click);
    MenuItem1 = item(tab.PopupMenu1, "MenuItem1", QStringLiteral("Отменить фильтр"),
                     &CatalogFilters::MenuItem1Click);
    MenuItem53 = item(tab.PopupMenu2, "MenuItem53", QStringLiteral("Фильтровать ассортимент"),
                      &CatalogFilters::MenuItem53Click);
    MenuItem2 = item(tab.PopupMenu2, "MenuItem2", QStringLiteral("Отменить фильтр"),
                     &CatalogFilters::MenuItem2Click);
    MenuItem15 = item(tab.PopupMenu3, "MenuItem15", QStringLiteral("Вкл.фильтр"),
                      &CatalogFilters::MenuItem15Click);
    MenuItem16 = item(tab.PopupMenu3, "MenuItem16", QStringLiteral("Откл. фильтр"),
                      &CatalogFilters::MenuItem16Click);
    MenuItem17 = item(tab.PopupMenu4, "MenuItem17", QStringLiteral("Отключить фильтр"),
                      &CatalogFilters::MenuItem17Click);

    handle(tab.DBGrid1, &DBGrid::titleClicked,
           [this](const QString& field) { DBGrid1TitleClick(field); });
    handle(tab.DBGrid3, &DBGrid::titleClicked,
           [this](const QString& field) { DBGrid3TitleClick(field); });
    handle(tab.BitBtn2, &QPushButton::clicked, [this] { BitBtn2Click(); });
    tab.DBGrid1->installEventFilter(this);
}

// Live recipients of the current group; not while a book record is being edited or inserted.
// Without a current group the key is null and no recipient matches.
void CatalogFilters::MenuItem52Click() {
    if (context_.state.ModifiedFlag == 1 || context_.state.InsertFlag == 1) return;
    Datasets& db = context_.db;
    if (!context_.edits.allowReread({&db.Sqlmagazin})) return;
    db.Sqlmagazin.query(QStringLiteral("select * from TMAGAZIN where FUD<>1 and FGROUP=?"),
                        {db.SqlGMAGAZIN.field(kId).value()});
}

void CatalogFilters::MenuItem1Click() {
    if (!context_.edits.allowReread({&context_.db.Sqlmagazin})) return;
    context_.db.Sqlmagazin.query(
        QStringLiteral("select * from TMAGAZIN where  FUD<>1 order by FINT"));
}

void CatalogFilters::MenuItem53Click() {
    Datasets& db = context_.db;
    if (!context_.edits.allowReread({&db.SqlNomenkl})) return;
    db.SqlNomenkl.query(QStringLiteral("select * from TNOMENKL where FUD<>1 and FGROUP=?"),
                        {db.SqlGNOMENKL.field(kId).value()});
}

void CatalogFilters::MenuItem2Click() {
    if (!context_.edits.allowReread({&context_.db.SqlNomenkl})) return;
    context_.db.SqlNomenkl.query(
        QStringLiteral("select * from TNOMENKL where  FUD<>1 order by FINT"));
}

// Every recipient of the current route's client list as the file holds it (not as it is being
// edited), deleted ones too. A list that does not read as ids fails as the order grid load
// does, and leaves the recipients closed.
void CatalogFilters::MenuItem15Click() {
    Datasets& db = context_.db;
    if (!context_.edits.allowReread({&db.Sqlmagazin})) return;
    db.Sqlmagazin.close();
    const std::vector<Value> ids = storedRouteClients(db.Sqlmarshrut);
    db.Sqlmagazin.query(
        QStringLiteral("select * from TMAGAZIN where _ID in (%1) order by FDESCR asc")
            .arg(parameterMarks(ids.size())),
        ids);
}

void CatalogFilters::MenuItem16Click() { liveRecipientsByName(); }

void CatalogFilters::MenuItem17Click() { liveRecipientsByName(); }

void CatalogFilters::liveRecipientsByName() {
    if (!context_.edits.allowReread({&context_.db.Sqlmagazin})) return;
    context_.db.Sqlmagazin.query(
        QStringLiteral("select * from tmagazin where fud<>1 order by fdescr asc"));
}

void CatalogFilters::DBGrid1TitleClick(const QString& field) { orderBy(tab_.DBGrid1, field); }

void CatalogFilters::DBGrid3TitleClick(const QString& field) { orderBy(tab_.DBGrid3, field); }

// The list's own query and values, ordered by the grid's clicked column. The column must be one
// of the table's; its name comes from the grid's columns, never from typed text.
void CatalogFilters::orderBy(DBGrid* grid, const QString& field) {
    Dataset& list = *grid->dataset();
    if (list.recordCount() == 0 || !context_.edits.allowReread({&list})) return;
    try {
        if (!isColumnName(field) || list.fieldIndex(field) < 0)
            throw std::invalid_argument("no such column");
        list.query(orderedBy(list.sql(), field), list.params());
    } catch (const std::exception& e) {
        warnFailure("list ordering failed", e);
        dialogs().message(QStringLiteral("Заполните справочники!"));
    }
}

// The current recipient's id goes to the end of the box's list unless the list has it; a
// leading comma is dropped. A recipient not written yet has no id to add. Only the box changes,
// as if the text were entered there; the routes' write stores it.
void CatalogFilters::BitBtn2Click() {
    Dataset& recipients = context_.db.Sqlmagazin;
    if (recipients.recNo() < 0) return;
    const auto id = currentKey(recipients);
    if (!id) return dialogs().message(QStringLiteral("Сначала запишите получателя"));
    QString text = tab_.DBEdit19->text();
    if (!holdsId(text, *id)) {
        const QString key = QString::number(*id);
        text = text.trimmed().isEmpty() ? key : text + QLatin1Char(',') + key;
    }
    if (text.startsWith(QLatin1Char(','))) text.remove(0, 1);
    tab_.DBEdit19->selectAll();
    tab_.DBEdit19->insert(text);
}

// F4 with any modifiers clicks "Добавить текущий (F4)", enabled or not; the key goes on.
bool CatalogFilters::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tab_.DBGrid1 && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F4 && context_.state.LoggedIn)
        runGuarded([this] { BitBtn2Click(); });
    return QObject::eventFilter(watched, event);
}
