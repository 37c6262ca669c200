#pragma once

#include <QWidget>
#include <functional>

#include "engine/DesignDocument.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QToolButton;

// Runs a designer command; a ReportError it raises is shown as a message. False then.
bool tryEdit(const std::function<void()>& command);

// The properties of the selected objects, each change applied to all of them as one undo step
// named by the property; with nothing selected, the height, stretching (and group expression and
// repeating) of a band.
// Typed values are taken on Enter or when the box loses the focus.
class PropertyPanel : public QWidget {
    Q_OBJECT
  public:
    explicit PropertyPanel(DesignDocument& document, QWidget* parent = nullptr);

    // The band shown while no object is selected; -1 for none.
    void setBand(int band);

  private:
    void buildObjectPage();
    void buildBandPage();
    void refresh();
    void showObject(const ReportObject& o);
    void showBand();
    // Changes every selected object (no step when that changes nothing).
    void apply(const QString& name, const std::function<void(ReportObject&)>& change);
    QDoubleSpinBox* lengthBox(const char* name, const QString& step,
                              const std::function<void(ReportObject&, double)>& set);
    QCheckBox* tickBox(const char* name, const QString& text, const QString& step,
                       const std::function<void(ReportObject&, bool)>& set);
    QComboBox* choiceBox(const char* name, const QStringList& items, const QString& step,
                         const std::function<void(ReportObject&, int)>& set);

    DesignDocument& document_;
    int band_ = -1;

    QStackedWidget* pages_;
    QLabel* objectTitle_;
    QDoubleSpinBox *x_, *y_, *width_, *height_;
    QWidget* textGroup_;
    QFontComboBox* font_;
    QDoubleSpinBox* size_;
    QCheckBox *bold_, *italic_, *wrap_;
    QComboBox *align_, *valign_, *rotation_;
    QLineEdit* format_;
    QCheckBox* frame_[4];
    QDoubleSpinBox* lineWidth_;
    QToolButton *fill_, *noFill_;

    QLabel* bandTitle_;
    QDoubleSpinBox* bandHeight_;
    QLineEdit* bandField_;
    QCheckBox *bandStretch_, *bandRepeat_;
};
