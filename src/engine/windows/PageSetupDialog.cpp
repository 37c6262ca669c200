/*
 * Builds a dialog that edits a PageSettings value with a paper combo box, portrait and landscape
 * radio buttons and four margin spin boxes, all filled from the settings given to the constructor.
 * Nothing is written back while the dialog is open; after accept() the caller reads the edited
 * values through page(), which copies them out of the widgets.
 */
#include "engine/windows/PageSetupDialog.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QPushButton>
#include <QRadioButton>

#include "engine/DesignDocument.h"

PageSetupDialog::PageSetupDialog(const PageSettings& page, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("PageSetupDialog"));
    setWindowTitle(QStringLiteral("Параметры страницы"));
    auto* form = new QFormLayout(this);

    paper_ = new QComboBox(this);
    paper_->setObjectName(QStringLiteral("paper"));
    paper_->addItems({QStringLiteral("A3"), QStringLiteral("A4"), QStringLiteral("A5"),
                      QStringLiteral("Letter")});
    // The combo box is not editable, so a paper name missing from the four listed leaves the first
    // item, A3, current, and page() then returns A3.
    paper_->setCurrentText(page.paper);
    form->addRow(QStringLiteral("Бумага"), paper_);

    portrait_ = new QRadioButton(QStringLiteral("Книжная"), this);
    portrait_->setObjectName(QStringLiteral("portrait"));
    landscape_ = new QRadioButton(QStringLiteral("Альбомная"), this);
    landscape_->setObjectName(QStringLiteral("landscape"));
    (page.landscape ? landscape_ : portrait_)->setChecked(true);
    auto* orientation = new QHBoxLayout;
    orientation->addWidget(portrait_);
    orientation->addWidget(landscape_);
    form->addRow(QStringLiteral("Ориентация"), orientation);

    // Each tuple ties a member to create to its object name, caption and starting value, so one
    // loop builds all four margin boxes.
    const std::tuple<QDoubleSpinBox**, const char*, QString, double> margins[] = {
        {&left_, "marginLeft", QStringLiteral("Поле слева"), page.left},
        {&top_, "marginTop", QStringLiteral("Поле сверху"), page.top},
        {&right_, "marginRight", QStringLiteral("Поле справа"), page.right},
        {&bottom_, "marginBottom", QStringLiteral("Поле снизу"), page.bottom}};
    // The range is set before the value because a QDoubleSpinBox clamps to its range, whose
    // default maximum is 99.99. With one decimal, a margin of 12.34 mm shows and returns as 12.3.
    for (const auto& [box, name, caption, value] : margins) {
        *box = new QDoubleSpinBox(this);
        (*box)->setObjectName(QLatin1String(name));
        (*box)->setRange(0, DesignDocument::kMaxLength);
        (*box)->setDecimals(1);
        (*box)->setSuffix(QStringLiteral(" мм"));
        (*box)->setValue(value);
        form->addRow(caption, *box);
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// A fresh PageSettings is filled, so any field the dialog has no control for keeps its default
// rather than the value passed to the constructor.
PageSettings PageSetupDialog::page() const {
    PageSettings p;
    p.paper = paper_->currentText();
    p.landscape = landscape_->isChecked();
    p.left = left_->value();
    p.top = top_->value();
    p.right = right_->value();
    p.bottom = bottom_->value();
    return p;
}
