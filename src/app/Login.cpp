#include <QDate>

#include "app/Password.h"
#include "app/SettingsTab.h"
#include "app/TForm1.h"
#include "context/Settings.h"
#include "data/DatabaseDate.h"
#include "data/DatabaseError.h"
#include "data/Indexes.h"
#include "data/Warn.h"
#include "orders/OrderTab.h"
#include "reports/ReportsTab.h"
#include "widgets/Controls.h"
#include "widgets/DBGrid.h"
#include "widgets/Dialogs.h"

void TForm1::SpeedButton10Click() {
    const QString typed =
        dialogs()
            .password(QStringLiteral("Введите пароль доступа"), QStringLiteral("Пароль:"))
            .value_or(QString());
    if (!passwordMatches(typed, state.LoginPassword)) return;
    // Read before anything opens: a settings file that cannot be read stops the login here.
    SettingsModel read;
    read.load(*ini, ReadAt::Login, state.ProgramDir);
    StartBD();
    setTabVisible(PageControl1, TabSheet3, true);
    // StartBD has told why the books did not open: the login stops without walking them.
    if (!db.Sqlschtat.active() || !db.Sqlmagazin.active()) return;
    orders->fillStaffList();
    context.settings.take(read, ReadAt::Login);
    settings->fillColourLists(db.Sqlmagazin);
    orders->loggedIn();
    state.LoggedIn = true;
}

// Opens the reference books and today's orders; any failure is reported once and the steps
// after it are skipped.
void TForm1::StartBD() {
    createMissingIndexes();
    try {
        db.Sqlmagazin.query(QStringLiteral("select * from TMAGAZIN where FUD = 0 order by FINT"));
        db.Sqlmarshrut.query(QStringLiteral("select * from TMARSHRUT where FUD <> 1"));
        db.SqlGMAGAZIN.query(QStringLiteral("select * from TGMAGAZIN where FUD <> 1"));
        db.SqlGNOMENKL.query(QStringLiteral("select * from TGNOMENKL where FUD = 0"));
        db.SqlNomenkl.query(QStringLiteral("select * from TNOMENKL where FUD = 0"));
        db.SqlTRANSPORT.query(QStringLiteral("select * from TTRANSPORT where FUD <> 1"));
        const QDate today = QDate::currentDate();
        db.SqlZAKAZ.query(QStringLiteral("select * from TZAKAZ where FUD <> 1 and FDATE = ?"),
                          {databaseDate(today)});
        orders->dayOpened(today);
        db.SqlINGRIDIENT.query(QStringLiteral("select * from TINGRIDIENT where FUD <> 1"));
        db.SqlRASKLAD.query(QStringLiteral("select * from TRASKLAD where FUD = 0"));
        db.Sqlschtat.query(QStringLiteral("select * from TSCHTAT where FUD = 0 order by FSTRING"));
        db.SqlRASCEN.query(QStringLiteral("select * from TRASCEN where FUD <> 1"));
        for (const Tab* tab : tabs())
            for (DBGrid* grid : tab->gridsToFit()) grid->autoSizeColumns();
        reports->booksOpened();
    } catch (const DatabaseError& e) {
        dialogs().message(QStringLiteral("Проверьте реквизиты подключения\n%1 (%2)")
                              .arg(databaseCause(e), e.message()));
    } catch (const std::exception& e) {
        warnFailure("login failed", e);
        dialogs().message(QStringLiteral("Проверьте реквизиты подключения"));
    }
}

// The indexes that the file lacks are built before the first query needs them; on a file of many
// years this takes minutes, once. One that cannot be built (another program holds the file) is
// told once and tried again at the next login.
void TForm1::createMissingIndexes() {
    MissingIndexes missing(db.Sqlexe.fileName());
    if (missing.empty()) return;
    std::unique_ptr<Progress> progress = dialogs().progress(
        QStringLiteral("Создаются индексы базы данных, чтобы заявки и документы находились "
                       "быстро.\nЭто делается один раз; на большой базе может занять несколько "
                       "минут."),
        0);
    const QString failure = missing.create([&] { progress->setValue(0); });
    progress.reset();
    if (failure.isEmpty()) return;
    dialogs().message(
        QStringLiteral("Индексы базы данных не созданы (%1). Программа работает и без них, но "
                       "заявки и документы большой базы находятся медленнее. Индексы будут "
                       "созданы при следующем входе.")
            .arg(failure));
}
