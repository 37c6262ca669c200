// "Редактировать отмеченный шаблон печати": the ticked template in the designer through
// frReport1, with the order dataset's fields and the report variables.

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "app/SettingsTab.h"
#include "engine/ReportError.h"
#include "engine/windows/DesignerWindow.h"
#include "orders/OrderFixture.h"
#include "reports/Printing.h"

namespace {

// The exact text the settings tab must show, once, when the ticked template cannot be loaded.
const QString kMissingOrMalformed =
    QStringLiteral("Выбранный шаблон отсутствует или неправильно задан.");

// What the designer opened on, and what it listed.
struct Opened {
    // The path the designer's document reports, empty when it opened on no file.
    QString path;
    Template t;
    // Every entry of the designer's "fieldList", in list order.
    QStringList fields;
};

class DesignerButtonTest : public OrderFixture {
  protected:
    void SetUp() override {
        copyTemplates();
        form->show();
        form->PageControl1->setCurrentWidget(form->TabSheet3);
        // The window must be exposed before the mouse clicks of the tests reach its widgets.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    SettingsTab& settings() { return *form->settings; }

    // Clicks the box's centre so it toggles as a user's click would, firing its handlers.
    static void click(QCheckBox* box) {
        QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    }

    // Presses the button; the designer, when it opens, is closed again untouched.
    std::optional<Opened> press() {
        // Filled only by the preview handler, so it stays empty when no designer dialog is shown.
        std::optional<Opened> opened;
        // The handler runs when the next dialog is shown. It records what the designer opened on,
        // then closes it through "actionClose", which must reject it.
        dlg.previews.push_back([&](QDialog& dialog) {
            auto& designer = static_cast<DesignerWindow&>(dialog);
            opened = Opened{designer.document().path(), designer.document().reportTemplate(), {}};
            const auto* list = designer.findChild<QListWidget*>(QStringLiteral("fieldList"));
            for (int i = 0; i < list->count(); ++i) opened->fields << list->item(i)->text();
            designer.findChild<QAction*>(QStringLiteral("actionClose"))->trigger();
            EXPECT_EQ(designer.result(), QDialog::Rejected);
        });
        QTest::mouseClick(settings().Button10, Qt::LeftButton);
        // With no designer shown the handler is still queued; clearing it keeps it from firing on
        // a later test dialog.
        if (!opened) dlg.previews.clear();
        return opened;
    }
};

TEST_F(DesignerButtonTest, EachTickedBoxOpensItsTemplateWithTheOrderFieldsAndTheVariables) {
    QStringList offered;
    // The sixteen order dataset columns, each written as "[SqlZAKAZ."name"]", come before the five
    // report variables, in that order.
    for (const char* field :
         {"_ID", "FMAGAZIN", "FTOVAR", "FKOLVO", "FTRANSPORT", "FUD", "FDATE", "FNAKL", "FTOVARD",
          "FTRANSPORTD", "FMAGAZIND", "FSMENA", "FCENA", "FSUM", "fkolob", "fmarshrut"})
        offered << QStringLiteral("[SqlZAKAZ.\"%1\"]").arg(QLatin1String(field));
    offered << "[ccs]"
            << "[nakl]"
            << "[FirmName]"
            << "[FirmAdr]"
            << "[fdatezak]";
    QCheckBox* const ticks[] = {settings().chbx_1, settings().chbx_2, settings().chbx_3,
                                settings().chbx_4, settings().chbx_5};
    const auto edits = settings().templateEdits();
    // Each template edit is paired by index with the tick box at the same position.
    for (size_t i = 0; i < edits.size(); ++i) {
        const QString path = edits[i]->text();
        SCOPED_TRACE(path.toStdString());
        click(ticks[i]);
        const std::optional<Opened> opened = press();
        ASSERT_TRUE(opened);
        EXPECT_EQ(opened->path, path);
        EXPECT_EQ(opened->t, readTemplate(path));
        EXPECT_EQ(opened->fields, offered);
        // After the designer closes, frReport1 still holds the template it loaded.
        EXPECT_EQ(form->printing->frReport1.reportTemplate(), readTemplate(path));
    }
    EXPECT_TRUE(dlg.texts("message").isEmpty());
}

// Before anything is ticked, frReport1 is empty, so the designer shows no path and a default
// Template.
TEST_F(DesignerButtonTest, WithNoBoxTickedTheDesignerOpensOnWhatFrReport1Holds) {
    std::optional<Opened> opened = press();
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->path, QString());
    EXPECT_EQ(opened->t, Template());

    click(settings().chbx_2);
    ASSERT_TRUE(press());
    // Unticking loads nothing, so frReport1 keeps Edit9's template from the earlier press, and the
    // designer reopens on that file.
    click(settings().chbx_2);  // none ticked again
    opened = press();
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->path, settings().Edit9->text());
    EXPECT_EQ(opened->t, readTemplate(settings().Edit9->text()));
}

// The designer's preview is titled like the paper's own, with the loaded grid's date.
TEST_F(DesignerButtonTest, ThePreviewOfATemplateIsTitledWithItsPaper) {
    // Login and load give the grid the date that the preview title is expected to carry.
    login();
    load();
    click(settings().chbx_2);
    QString title;
    dlg.previews.push_back([&](QDialog& designer) {
        // Queued from inside the designer's handler, so it catches the preview dialog that
        // "actionPreview" opens before the designer is closed.
        dlg.previews.push_back([&](QDialog& preview) { title = preview.windowTitle(); });
        designer.findChild<QAction*>(QStringLiteral("actionPreview"))->trigger();
        designer.findChild<QAction*>(QStringLiteral("actionClose"))->trigger();
    });
    QTest::mouseClick(settings().Button10, Qt::LeftButton);
    EXPECT_EQ(title, QStringLiteral("Маршрутный лист 2024-03-15"));
}

TEST_F(DesignerButtonTest, AMissingOrMalformedTemplateShowsTheMessageAndNoDesigner) {
    click(settings().chbx_2);
    ASSERT_TRUE(press());
    // Snapshot of what frReport1 holds; none of the failing cases may replace it.
    const Template held = form->printing->frReport1.reportTemplate();
    const std::pair<const char*, QString> cases[] = {
        {"missing", db.dir() + QStringLiteral("absent.lrf")},
        {"malformed", db.dir() + QStringLiteral("broken.lrf")},
        {"nested 12 000 deep", db.dir() + QStringLiteral("deep.lrf")}};
    // The document stops inside an unclosed band tag.
    writeAll(cases[1].second, "<report version=\"1\"><band type=\"masterData\"");
    // An expression nested in 12000 pairs of parentheses inside an otherwise well-formed report.
    writeAll(cases[2].second,
             "<report version=\"1\"><band type=\"masterData\" height=\"5\">"
             "<text x=\"0\" y=\"0\" width=\"5\" height=\"5\">[" +
                 QByteArray(12000, '(') + '1' + QByteArray(12000, ')') +
                 "]</text></band></report>");
    click(settings().chbx_3);
    for (const auto& [name, path] : cases) {
        SCOPED_TRACE(name);
        dlg.shown.clear();
        // Each case is fed through Edit10, the path read for the ticked chbx_3.
        settings().Edit10->setText(path);
        EXPECT_FALSE(press());
        EXPECT_EQ(dlg.texts("message"), QStringList{kMissingOrMalformed});
        // Only the message dialog is shown, and no designer opens.
        EXPECT_EQ(dlg.shown.size(), 1u);
        EXPECT_EQ(form->printing->frReport1.reportTemplate(), held);
    }
}

}  // namespace
