#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPushButton>

#include "app/DialogButtons.h"

TEST(TranslateDialogButtons, ReplacesExactlyTheThreeCaptions) {
    TranslateDialogButtons buttons;
    QCoreApplication::installTranslator(&buttons);
    struct Case {
        const char* source;
        const char* shown;
    };
    for (const Case c :
         {Case{"&Yes", "&Да"}, Case{"&No", "&Нет"}, Case{"Cancel", "Отмена"},
          Case{"cancel", "cancel"}, Case{"Cancel the order", "Cancel the order"},
          Case{"&Yes to All", "&Yes to All"}, Case{"Yes", "Yes"}, Case{"&OK", "&OK"}})
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", c.source),
                  QString::fromUtf8(c.shown))
            << c.source;

    QDialogButtonBox box(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel);
    EXPECT_EQ(box.button(QDialogButtonBox::Yes)->text(), QStringLiteral("&Да"));
    EXPECT_EQ(box.button(QDialogButtonBox::No)->text(), QStringLiteral("&Нет"));
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Отмена"));
    QCoreApplication::removeTranslator(&buttons);
}
