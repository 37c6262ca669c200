/*
 * Tests two translation helpers. TranslateDialogButtons translates only the exact Yes, No and
 * Cancel sources of the QPlatformTheme context. RussianTexts, while it lives, makes Qt's own
 * dialogs, buttons and number formats Russian, and removes all of it when it goes out of scope.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

#include "app/DialogButtons.h"
#include "app/RussianTexts.h"

TEST(TranslateDialogButtons, ReplacesExactlyTheThreeCaptions) {
    TranslateDialogButtons buttons;
    QCoreApplication::installTranslator(&buttons);
    struct Case {
        const char* source;
        const char* shown;
    };
    // Sources with another case, more words or no ampersand are not translated.
    for (const Case c :
         {Case{"&Yes", "&Да"}, Case{"&No", "&Нет"}, Case{"Cancel", "Отмена"},
          Case{"cancel", "cancel"}, Case{"Cancel the order", "Cancel the order"},
          Case{"&Yes to All", "&Yes to All"}, Case{"Yes", "Yes"}, Case{"&OK", "&OK"}})
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", c.source),
                  QString::fromUtf8(c.shown))
            << c.source;

    // The button box reads its captions through the installed translator.
    QDialogButtonBox box(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel);
    EXPECT_EQ(box.button(QDialogButtonBox::Yes)->text(), QStringLiteral("&Да"));
    EXPECT_EQ(box.button(QDialogButtonBox::No)->text(), QStringLiteral("&Нет"));
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Отмена"));
    QCoreApplication::removeTranslator(&buttons);
}

// With the program's texts in place a file dialog speaks Russian throughout, the standard
// buttons keep their captions, and numbers and dates are Russian; afterwards Qt is English again.
TEST(RussianTexts, QtsOwnDialogsSpeakRussian) {
    const QLocale before;
    // Under the C locale, 2.5 prints as "2.5". The "2,5" check below therefore shows that
    // RussianTexts sets the default locale itself.
    QLocale::setDefault(QLocale::c());
    {
        RussianTexts russian;
        QFileDialog dialog(nullptr, QStringLiteral("Сохранить в PDF"));
        // Qt's own dialog widgets are needed so that findChildren can see their labels and
        // buttons.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        const QStringList english = {QStringLiteral("Look in:"), QStringLiteral("File &name:"),
                                     QStringLiteral("Files of type:"), QStringLiteral("&Save"),
                                     QStringLiteral("Cancel")};
        for (const QString& text : english)
            EXPECT_NE(QCoreApplication::translate("QFileDialog", text.toUtf8().constData()), text)
                << text.toStdString();
        for (const QLabel* label : dialog.findChildren<QLabel*>())
            EXPECT_FALSE(english.contains(label->text())) << label->text().toStdString();
        for (const QPushButton* button : dialog.findChildren<QPushButton*>())
            EXPECT_FALSE(english.contains(button->text())) << button->text().toStdString();
        EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"))->text(),
                  QStringLiteral("Перейти к:"));

        QDialogButtonBox box(QDialogButtonBox::Yes | QDialogButtonBox::No |
                             QDialogButtonBox::Cancel);
        EXPECT_EQ(box.button(QDialogButtonBox::Yes)->text(), QStringLiteral("&Да"));
        EXPECT_EQ(box.button(QDialogButtonBox::No)->text(), QStringLiteral("&Нет"));
        EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Отмена"));
        // Only the decimal separator is checked; dates are not.
        EXPECT_EQ(QLocale().toString(2.5), QStringLiteral("2,5"));
    }
    // The scope has ended, so the translation is gone again.
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
    QLocale::setDefault(before);
}
