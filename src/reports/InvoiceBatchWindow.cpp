#include "reports/InvoiceBatchWindow.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>

#include "context/AppContext.h"
#include "data/Trim.h"
#include "data/Walk.h"
#include "widgets/AccessibleNames.h"
#include "widgets/CheckListBox.h"
#include "widgets/Colours.h"
#include "widgets/Controls.h"
#include "widgets/EscapeKey.h"
#include "widgets/EventGuard.h"

Tf_print_n::Tf_print_n(AppContext& context) : QWidget(nullptr, Qt::Tool), context_(context) {
    setObjectName(QStringLiteral("f_print_n"));
    setWindowTitle(QStringLiteral("Печать накладных"));
    setFixedSize(472, 520);

    BitBtn2 = button(this, "BitBtn2", QStringLiteral("Убрать отметки"), 8, 8, 136, 28);
    BitBtn2->setIcon(style()->standardIcon(QStyle::SP_DialogResetButton));
    CheckBox1 = make<QCheckBox>(this, "CheckBox1", 152, 11, 144, 22);
    CheckBox1->setText(QStringLiteral("у распечатанных"));
    CheckBox1->setToolTip(QStringLiteral("Убрать отметки у распечатанных"));
    BitBtn3 = button(this, "BitBtn3", QStringLiteral("Отметить все"), 312, 8, 152, 28);
    BitBtn3->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));

    CheckListBox1 = make<CheckListBox>(this, "CheckListBox1", 8, 44, 296, 468);
    CheckListBox1->setToolTip(QStringLiteral("Отметить нужные для печати"));
    QPalette cream = CheckListBox1->palette();
    cream.setColor(QPalette::Base, clCream);
    CheckListBox1->setPalette(cream);
    QFont bold = CheckListBox1->font();
    bold.setBold(true);
    CheckListBox1->setFont(bold);

    SpeedButton11 = button(this, "SpeedButton11", QStringLiteral("Печать"), 312, 44, 152, 32);
    SpeedButton11->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    CheckBox2 = make<QCheckBox>(this, "CheckBox2", 316, 82, 148, 22);
    CheckBox2->setText(QStringLiteral("с просмотром"));

    RadioGroup1 = groupBox(this, "RadioGroup1", QString(), 312, 108, 152, 84);
    RadioGroup1Items = new QButtonGroup(RadioGroup1);
    const char* const forms[] = {"простая", "торг12"};
    for (int i = 0; i < 2; ++i) {
        auto* choice = make<QRadioButton>(RadioGroup1, i ? "RadioGroup1Torg12" : "RadioGroup1Plain",
                                          10, -2 + 26 * i, 132, 24);
        choice->setText(QString::fromUtf8(forms[i]));
        RadioGroup1Items->addButton(choice, i);
    }
    RadioGroup1Items->button(0)->setChecked(true);

    Label1 = label(this, QStringLiteral("Число копий"), 316, 200, "Label1");
    SpinEdit1 = make<QSpinBox>(this, "SpinEdit1", 316, 220, 64, 28);
    SpinEdit1->setRange(1, 5);
    SpinEdit1->setValue(2);

    BitBtn1 = button(this, "BitBtn1", QStringLiteral("Закрыть"), 312, 480, 152, 32);
    BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));

    setAccessibleNames({{CheckListBox1, "Получатели накладных"}, {SpinEdit1, "Число копий"}});

    new EscapeKey(this, [this] { BitBtn1Click(); });
    on(SpeedButton11, &QPushButton::clicked, this, [this] { SpeedButton11Click(); });
    on(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    on(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    on(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
}

void Tf_print_n::BitBtn1Click() { hide(); }

void Tf_print_n::BitBtn3Click() {
    for (int i = 0; i < CheckListBox1->count(); ++i) CheckListBox1->setChecked(i, true);
}
