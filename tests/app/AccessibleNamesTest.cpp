// Every control that the operator can reach or press has a name that assistive technology reads
// out, in words rather than signs, and no two controls shown at once share one.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <map>

#include "app/SettingsTab.h"
#include "catalogs/CatalogsTab.h"
#include "engine/DesignDocument.h"
#include "engine/windows/DesignerWindow.h"
#include "orders/OrderTab.h"
#include "orders/SelectionWindow.h"
#include "reports/InvoiceBatchWindow.h"
#include "reports/ReportsTab.h"
#include "reports/RouteGridWindow.h"
#include "support/ShellFixture.h"
#include "widgets/DBNavigator.h"

namespace {

QString spokenName(QWidget* control) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(control);
    return a ? a->text(QAccessible::Name).trimmed() : QString();
}

// Reached by Tab or pressed; a control that hands its focus on (a tab control to its tab row, a
// spin box to its text) counts as the one that takes it.
bool interactive(const QWidget* w) {
    return w->isVisible() && !w->focusProxy() &&
           ((w->focusPolicy() & Qt::TabFocus) || qobject_cast<const QAbstractButton*>(w));
}

// A navigator's buttons are named alike in every book, a tab row after its current tab.
bool namedAlike(const QWidget* w) {
    return qobject_cast<DBNavigator*>(w->parentWidget()) || qobject_cast<const QTabBar*>(w);
}

// A control of its own, not the text of a spin box (the box is read).
bool isControl(const QWidget* w) {
    if (qobject_cast<const QAbstractSpinBox*>(w->parentWidget())) return false;
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QAbstractItemView*>(w);
}

bool hasWord(const QString& name) {
    return std::any_of(name.begin(), name.end(), [](QChar ch) { return ch.isLetter(); });
}

// Every interactive control, or with `everyControl` also those that the mouse alone uses (the
// designer's tool boxes and lists keep the keys with the design page).
void expectNamed(QWidget* window, const QString& where, bool everyControl = false) {
    std::map<QString, const QWidget*> seen;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!interactive(w) && !(everyControl && w->isVisible() && isControl(w))) continue;
        const QString control =
            QStringLiteral("%1: %2 (%3)")
                .arg(where, w->objectName(), QLatin1String(w->metaObject()->className()));
        const QString name = spokenName(w);
        if (!hasWord(name)) {
            ADD_FAILURE() << control.toStdString() << " has no name in words: \""
                          << name.toStdString() << "\"";
        } else if (!namedAlike(w) && !seen.emplace(name, w).second) {
            ADD_FAILURE() << control.toStdString() << " shares the name \"" << name.toStdString()
                          << "\" with " << seen[name]->objectName().toStdString();
        }
    }
}

}  // namespace

TEST_F(ShellTest, EveryWindowNamesEveryControl) {
    auto form = open();
    ASSERT_TRUE(login(*form, QString::fromLatin1(kDefault)));
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    visitEveryTab(*form, [&](const QString& where) { expectNamed(form.get(), where); });

    Windows& w = form.windows();
    for (QWidget* window :
         {static_cast<QWidget*>(w.f_podbor.get()), static_cast<QWidget*>(w.f_print_n.get()),
          static_cast<QWidget*>(w.Form2.get())}) {
        window->show();
        expectNamed(window, window->windowTitle());
        window->hide();
    }

    // The designer on the route sheet, its panels for a band and for a text, its page setup and
    // its preview.
    form->settings->Edit9->setText(QStringLiteral(KORVEL_TEMPLATES_DIR "/m_list.lrf"));
    form->settings->chbx_2->setChecked(true);
    const auto walk = [](QDialog& window) {
        window.show();
        expectNamed(&window, window.objectName());
        window.close();
    };
    dialogs.previews.push_back([&](QDialog& designer) {
        walk(designer);
        designer.show();
        DesignDocument& document = static_cast<DesignerWindow&>(designer).document();
        expectNamed(&designer, QStringLiteral("designer, no selection"), true);
        const auto& bands = document.reportTemplate().bands;
        const auto band = std::find_if(bands.begin(), bands.end(), [](const Band& b) {
            return std::any_of(b.objects.begin(), b.objects.end(),
                               [](const ReportObject& o) { return o.kind == ObjectKind::Text; });
        });
        ASSERT_NE(band, bands.end());
        const auto text =
            std::find_if(band->objects.begin(), band->objects.end(),
                         [](const ReportObject& o) { return o.kind == ObjectKind::Text; });
        document.setSelection({{int(band - bands.begin()), int(text - band->objects.begin())}});
        expectNamed(&designer, QStringLiteral("designer, a text selected"), true);
        EXPECT_EQ(spokenName(designer.findChild<QWidget*>(QStringLiteral("y"))),
                  QStringLiteral("Отступ сверху"));
        EXPECT_EQ(spokenName(designer.findChild<QWidget*>(QStringLiteral("frameTop"))),
                  QStringLiteral("Рамка сверху"));
        designer.close();
        dialogs.previews.push_back(walk);
        designer.findChild<QAction*>(QStringLiteral("actionPageSetup"))->trigger();
        dialogs.previews.push_back(walk);
        designer.findChild<QAction*>(QStringLiteral("actionPreview"))->trigger();
    });
    form->settings->Button10->click();
    EXPECT_TRUE(dialogs.previews.empty());

    // What the names say where a caption is missing or the same on several controls.
    EXPECT_EQ(spokenName(form->orders->SpeedButton1), QStringLiteral("Загрузить"));
    EXPECT_EQ(spokenName(form->catalogs->DBNavigator5->button(DBNavigator::nbFirst)),
              QStringLiteral("Первая запись"));
    EXPECT_EQ(spokenName(form->catalogs->DBNavigator5->button(DBNavigator::nbEdit)),
              QStringLiteral("Изменить"));
    EXPECT_EQ(spokenName(form->settings->chbx_2), QStringLiteral("Шаблон: Маршрутный лист"));
    EXPECT_EQ(spokenName(form->reports->SpeedButton9), QStringLiteral("Рассчитать зарплату"));
    EXPECT_EQ(spokenName(form->SpeedButton6), QStringLiteral("Выход без вопросов"));
    EXPECT_EQ(form->orders->SpeedButton11->toolTip(), QStringLiteral("Накладные для маршрута"));
}
