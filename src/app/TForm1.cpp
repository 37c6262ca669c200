#include "app/TForm1.h"

#include "app/Settings.h"
#include "orders/OrderTab.h"
#include "widgets/Bounds.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPushButton>
#include <QTabWidget>

namespace {

QWidget* addTab(QTabWidget* tabs, const char* name, const QString& caption) {
    auto* page = new QWidget;
    page->setObjectName(QString::fromLatin1(name));
    tabs->addTab(page, caption);
    return page;
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Form1"));
    terminate = [] { QCoreApplication::quit(); };

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    setBounds(PageControl1, 0, 16, 1016, 712);
    TabSheet8 = addTab(PageControl1, "TabSheet8", QStringLiteral("Сетка заявок"));
    TabSheet2 = addTab(PageControl1, "TabSheet2", QStringLiteral("Справочники"));
    TabSheet3 = addTab(PageControl1, "TabSheet3", QStringLiteral("Настройки"));
    TabSheet5 = addTab(PageControl1, "TabSheet5", QStringLiteral("Отчеты"));
    TabSheet10 = addTab(PageControl1, "TabSheet10", QStringLiteral("Сервис"));
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheet3), false);

    orders = new OrderTab(*this, TabSheet8);

    BitBtn1 = new QPushButton(this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    SpeedButton6 = new QPushButton(this);
    SpeedButton6->setObjectName(QStringLiteral("SpeedButton6"));
    SpeedButton6->setFlat(true);

    resize(1019, 731);
}

TForm1::~TForm1() = default;

void TForm1::resizeEvent(QResizeEvent* event) { QWidget::resizeEvent(event); }

void TForm1::closeEvent(QCloseEvent* event) { event->accept(); }
