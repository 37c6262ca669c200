#pragma once

#include <QTranslator>

#include "app/DialogButtons.h"

// The program speaks Russian from start-up: Qt's own texts (file dialogs, the menus of edit
// boxes) come from Qt's Russian translations (Debian: qt6-translations-l10n), the standard
// buttons' captions from TranslateDialogButtons over them, and numbers and dates follow the
// Russian locale. The translations are in effect while the object lives.
class RussianTexts {
  public:
    RussianTexts();
    ~RussianTexts();
    RussianTexts(const RussianTexts&) = delete;
    RussianTexts& operator=(const RussianTexts&) = delete;

  private:
    QTranslator qt_;
    TranslateDialogButtons buttons_;
};
