/*
 * Checks that SettingsModel reads the settings file in the order its keys appear, applying one key
 * at a time and reporting each through the callback that load takes. A StartUp read fills the keys
 * of that moment. A separate Login read is then merged into the first model by take, which copies
 * only the keys of that moment.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "context/Settings.h"
#include "context/SettingsModel.h"

namespace {

// The file holds keys of both moments: the [ColColor] lists belong to the login read, and [DB] is
// a key this model writes but does not read back. Both personal and ingredient are 0, so each
// flag's change shows only once its own key is applied.
const QByteArray kFile =
    "[DB]\nDataBaseName=/srv/korvel.db\n[User]\nPasswd=Crypted\n"
    "[Firm]\nNameFirm=Колос\nAdressFirm=Тула\n"
    "[Forms]\nsvodz=/t/1.lrf\nm_list=/t/2.lrf\nnakl=/t/3.lrf\nsvods=/t/4.lrf\ntorg12=/t/5.lrf\n"
    "[items]\ntop=1\nleft=2\nheight=3\nwidth=4\npersonal=0\ningredient=0\n"
    "[ColColor]\nspisok1=0;1  А\nspisok2=0;2  Б\nspisok3=0;3  В\n";

}  // namespace

// Each key is in the model when it is applied, and the keys after it are not yet: the staff
// option is applied before the ingredient option is read.
TEST(SettingsModel, ReadsTheKeysOfEachMomentInFileOrderOneAtATime) {
    QTemporaryDir dir;
    const QString path = dir.filePath("korvel_l.ini");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(kFile) == kFile.size());
    f.close();
    SettingsModel model;
    std::vector<Setting> applied;
    model.load(Settings(path), ReadAt::StartUp, "/p/", [&](Setting setting) {
        applied.push_back(setting);
        // personal=0 has already cleared staff, while ingredient still holds the true value it had
        // before its own key, which comes next in the file.
        if (setting == Setting::Staff) {
            EXPECT_FALSE(model.staff);
            EXPECT_TRUE(model.ingredient);
        }
    });
    EXPECT_EQ(applied, (std::vector<Setting>{
                           Setting::Password, Setting::FirmName, Setting::FirmAddress,
                           Setting::TransportSummaryTemplate, Setting::RouteSheetTemplate,
                           Setting::InvoiceTemplate, Setting::ShiftSummaryTemplate,
                           Setting::Torg12Template, Setting::Top, Setting::Left, Setting::Height,
                           Setting::Width, Setting::Staff, Setting::Ingredient}));
    EXPECT_EQ(model.password, QStringLiteral("Crypted"));
    EXPECT_EQ(model.firmAddress, QStringLiteral("Тула"));
    EXPECT_EQ(model.templates[3], QStringLiteral("/t/4.lrf"));
    EXPECT_EQ(QList<int>({model.top, model.left, model.height, model.width}),
              QList<int>({1, 2, 3, 4}));
    EXPECT_FALSE(model.ingredient);
    EXPECT_EQ(model.databaseFile, QString());  // written, never read
    EXPECT_EQ(model.YellowList, QString());    // read at the login

    // A second model loaded at the login moment reads only that moment's keys. take then copies
    // them across, so the firm name read at start-up stays as it was.
    SettingsModel atLogin;
    atLogin.load(Settings(path), ReadAt::Login, "/p/");
    model.take(atLogin, ReadAt::Login);
    EXPECT_EQ(QStringList({model.YellowList, model.GreenList, model.BlueList}),
              QStringList({"0;1  А", "0;2  Б", "0;3  В"}));
    EXPECT_EQ(model.firmName, QStringLiteral("Колос"));  // not taken from the login's read
}
