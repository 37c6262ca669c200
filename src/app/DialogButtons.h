#pragma once

#include <QTranslator>

// Gives the standard dialog buttons Russian captions: exactly "&Yes", "&No" and "Cancel" become
// "&Да", "&Нет" and "Отмена"; every other text keeps its value.
class TranslateDialogButtons : public QTranslator {
    Q_OBJECT
  public:
    using QTranslator::QTranslator;
    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override;
    bool isEmpty() const override { return false; }
};
