/*
 * Sets the Russian locale as the default and installs Qt's Russian translations, with the button
 * captions above them, for as long as the object lives.
 */
#include "app/RussianTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

RussianTexts::RussianTexts() {
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    QLocale::setDefault(russian);
    // Looks for qtbase_ru in Qt's translations folder; without it start-up goes on with Qt's texts
    // untranslated.
    if (qt_.load(russian, QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qt_);
    else
        qWarning("Qt's Russian translations are missing (Debian: qt6-translations-l10n)");
    QCoreApplication::installTranslator(&buttons_);  // searched first
}

// Both are removed so the application keeps no pointer to members being destroyed.
RussianTexts::~RussianTexts() {
    QCoreApplication::removeTranslator(&buttons_);
    QCoreApplication::removeTranslator(&qt_);
}
