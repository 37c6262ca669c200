/*
 * Builds the reports page's three tabs (orders, summary report and pay), places their controls at
 * fixed coordinates and wires each button to its command. layOut later stretches those controls to
 * the window size from the positions the constructor set. The summary tab's three buttons start
 * disabled: booksOpened enables the consumption and products buttons, and the revenue button is
 * enabled only by the products command. applyOption shows or hides the pay or the summary tab.
 */
#include "reports/ReportsTab.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include "context/AppContext.h"
#include "widgets/AccessibleNames.h"
#include "widgets/Bounds.h"
#include "widgets/Controls.h"
#include "widgets/DBGrid.h"
#include "widgets/DBNavigator.h"
#include "widgets/EventGuard.h"
#include "widgets/TStringGrid.h"

namespace {

// "с" and "по" date boxes of a period.
std::pair<QDateEdit*, QDateEdit*> period(QWidget* parent, const char* from, const char* to,
                                         int top) {
    label(parent, QStringLiteral("с"), 8, top + 4);
    QDateEdit* first = dateEdit(parent, from, 24, top, 120, 24);
    label(parent, QStringLiteral("по"), 156, top + 4);
    // The pair comes back in order, start then end, which the std::tie calls below rely on.
    QDateEdit* last = dateEdit(parent, to, 180, top, 120, 24);
    return {first, last};
}

QCheckBox* shiftFilter(QWidget* parent, const char* name, int left, int top) {
    auto* box = make<QCheckBox>(parent, name, left, top, 160, 20);
    box->setText(QStringLiteral("Фильтр по смене"));
    return box;
}

// The note is shown read-only in Memo2 on the pay tab.
const char* const kPayNote =
    "Общая сумма заработка за смену делится на сумму  КТУ(коэф.трудового участия)  мены и "
    "начисляется каждому работнику смены по его КТУ";

}  // namespace

ReportsTab::ReportsTab(AppContext& context, QWidget* page) : QObject(page), context_(context) {
    Datasets& db = context.db;
    PageControl3 = make<QTabWidget>(page, "PageControl3", 0, 0, 1008, 683);
    TabSheet1 = addTab(PageControl3, "TabSheet1", QStringLiteral("Заявки"));
    TabSheet9 = addTab(PageControl3, "TabSheet9", QStringLiteral("Сводный отчет"));
    TabSheet14 = addTab(PageControl3, "TabSheet14", QStringLiteral("Зарплата"));

    // The orders tab's controls and menu are built before the summary tab's.
    createOrderSelection();

    // DateEdit5 gets the period's start and DateEdit6 its end, both at the tab's top.
    std::tie(DateEdit5, DateEdit6) = period(TabSheet9, "DateEdit5", "DateEdit6", 2);
    label(TabSheet9, QStringLiteral("Смена"), 320, 6);
    // One shift box serves both groups; each group's own check box decides whether the shift
    // filters its report.
    SpinEdit2 = make<QSpinBox>(TabSheet9, "SpinEdit2", 368, 2, 50, 24);
    SpinEdit2->setRange(1, 4);
    SpinEdit2->setValue(1);
    GroupBox2 = groupBox(TabSheet9, "GroupBox2", QStringLiteral("Расход ингредиентов за период"), 4,
                         30, 644, 594);
    SpeedButton5 = button(GroupBox2, "SpeedButton5", QStringLiteral("Рассчитать"), 6, 6, 120, 28);
    CheckBox2 = shiftFilter(GroupBox2, "CheckBox2", 136, 10);
    DBGrid17 = dbGrid(GroupBox2, "DBGrid17", db.Sqlraschod,
                      {column("FDESCR", "Ингредиент", 220),
                       column("NGCOL", "Расход", NumberFormat::Quantity, 90)},
                      6, 40, 362, 518);
    label(GroupBox2, QStringLiteral("Итого"), 380, 22);
    label(GroupBox2, QStringLiteral("Итого расход"), 444, 22);
    StringGrid2 = make<TStringGrid>(GroupBox2, "StringGrid2", 376, 41, 264, 518);
    StringGrid2->setColCount(2);
    // Five rows only to start; the consumption fill resets the row count to the query's rows plus
    // one.
    StringGrid2->setRowCount(5);
    GroupBox4 =
        groupBox(TabSheet9, "GroupBox4", QStringLiteral("Изделий за период"), 648, 30, 352, 594);
    SpeedButton7 = button(GroupBox4, "SpeedButton7", QStringLiteral("Рассчитать"), 0, 6, 120, 28);
    CheckBox1 = shiftFilter(GroupBox4, "CheckBox1", 128, 10);
    DBGrid16 = dbGrid(
        GroupBox4, "DBGrid16", db.SqlITOGO,
        {column("FTOVARD", "Изделие", 220), column("FITOGO", "Кол-во", NumberFormat::Quantity, 90)},
        0, 40, 344, 464);
    GroupBox16 =
        groupBox(GroupBox4, "GroupBox16", QStringLiteral("Выручка за период"), 0, 504, 344, 64);
    SpeedButton8 = button(GroupBox16, "SpeedButton8", QStringLiteral("Рассчитать"), 4, 6, 120, 28);
    // The dashes stand until the revenue command writes the period's total.
    Label2 = label(GroupBox16, QStringLiteral("---------------------"), 140, 12, "Label2");
    Label2->setMinimumWidth(190);
    // All three start disabled until booksOpened or, for the revenue, the products command enables
    // them.
    for (QPushButton* b : {SpeedButton5, SpeedButton7, SpeedButton8}) b->setEnabled(false);

    std::tie(DateEdit7, DateEdit8) = period(TabSheet14, "DateEdit7", "DateEdit8", 8);
    SpeedButton9 =
        button(TabSheet14, "SpeedButton9", QStringLiteral("Рассчитать"), 320, 6, 120, 28);
    Memo2 = make<QPlainTextEdit>(TabSheet14, "Memo2", 456, 4, 528, 52);
    Memo2->setReadOnly(true);
    Memo2->setPlainText(QString::fromUtf8(kPayNote));
    StringGrid3 = make<TStringGrid>(TabSheet14, "StringGrid3", 16, 64, 968, 312);
    StringGrid3->setDefaultColWidth(100);
    // Five columns at first; the pay display adds a column per date from column 2 on.
    StringGrid3->setColCount(5);
    StringGrid3->setRowCount(5);
    // Column 0 holds the worker's id and column 1 the name, hence one narrow and one wide column.
    for (int col : {0, 1}) StringGrid3->setColWidth(col, col == 0 ? 28 : 197);
    StringGrid3->setOptions(StringGrid3->options() | TStringGrid::goRowSelect);
    label(TabSheet14, QStringLiteral("Итого за период"), 440, 396);
    StringGrid4 = make<TStringGrid>(TabSheet14, "StringGrid4", 16, 392, 416, 248);
    StringGrid4->setColCount(2);
    StringGrid4->setRowCount(5);
    // The totals grid holds each worker's name in column 0 and total in column 1.
    StringGrid4->setColWidth(0, 236);
    StringGrid4->setColWidth(1, 134);

    setAccessibleNames({{DateEdit9, "Дата выборки заявок"},
                        {SpinEdit3, "Смена выборки заявок"},
                        {DBGrid6, "Заявки"},
                        {DateEdit5, "Начало периода сводного отчета"},
                        {DateEdit6, "Конец периода сводного отчета"},
                        {SpinEdit2, "Смена сводного отчета"},
                        {SpeedButton5, "Рассчитать расход ингредиентов"},
                        {CheckBox2, "Фильтр по смене: расход ингредиентов"},
                        {DBGrid17, "Расход ингредиентов"},
                        {StringGrid2, "Итого расход"},
                        {SpeedButton7, "Рассчитать изделия за период"},
                        {CheckBox1, "Фильтр по смене: изделия и выручка"},
                        {DBGrid16, "Изделия за период"},
                        {SpeedButton8, "Рассчитать выручку за период"},
                        {DateEdit7, "Начало периода зарплаты"},
                        {DateEdit8, "Конец периода зарплаты"},
                        {SpeedButton9, "Рассчитать зарплату"},
                        {Memo2, "Как начисляется зарплата"},
                        {StringGrid3, "Зарплата по дням"},
                        {StringGrid4, "Зарплата за период"}});
    on(SpeedButton5, &QPushButton::clicked, this, [this] { SpeedButton5Click(); });
    on(SpeedButton7, &QPushButton::clicked, this, [this] { SpeedButton7Click(); });
    on(SpeedButton8, &QPushButton::clicked, this, [this] { SpeedButton8Click(); });
    on(SpeedButton9, &QPushButton::clicked, this, [this] { SpeedButton9Click(); });
    // Each cell of the pay grid is drawn by StringGrid3DrawCell through runGuarded.
    StringGrid3->onDrawCell = [this](QPainter& p, int c, int r, const QRect& rect) {
        runGuarded([&] { StringGrid3DrawCell(p, c, r, rect); });
    };
}

// Each size uses values set by the lines above it, so their order matters. For PW = 1200: T = 400,
// GroupBox2 is 775 wide, GroupBox4 is 400 wide with its left at 785 minus GroupBox2's left, and
// StringGrid2 takes GroupBox2's width less DBGrid17's 380 and 20 more.
void ReportsTab::layOut(const WindowSize& size) {
    const int PW = size.PW, PH = size.PH;
    setHeight(PageControl3, PH - topOf(PageControl3));
    // GroupBox2 ends 70 pixels above the page's bottom, and the ingredient grids fill it down to
    // 30 pixels from its foot.
    setHeight(GroupBox2, heightOf(PageControl3) - topOf(GroupBox2) - 70);
    setHeight(DBGrid17, heightOf(GroupBox2) - topOf(DBGrid17) - 30);
    setHeight(StringGrid2, heightOf(DBGrid17));
    setHeight(GroupBox4, heightOf(GroupBox2));
    // GroupBox16 moves to the foot of GroupBox4 first, so DBGrid16 takes the height left above it.
    setTop(GroupBox16, heightOf(GroupBox4) - heightOf(GroupBox16) - 20);
    setHeight(DBGrid16, heightOf(GroupBox4) - topOf(DBGrid16) - heightOf(GroupBox16) - 20);
    const int T = PW / 3;
    setWidth(GroupBox2, 2 * T - 25);
    setLeft(GroupBox4, 2 * T - 15 - leftOf(GroupBox2));
    setWidth(GroupBox4, T);
    setWidth(DBGrid16, widthOf(GroupBox4) - 2);
    setWidth(DBGrid17, T - 20);
    setLeft(StringGrid2, leftOf(DBGrid17) + widthOf(DBGrid17) + 2);
    setWidth(StringGrid2, widthOf(GroupBox2) - widthOf(DBGrid17) - 20);
    setWidth(GroupBox16, widthOf(GroupBox4) - 2);
    setHeight(DBGrid6, PH - topOf(DBGrid6) - 80);
    // The navigator sits 10 pixels below the orders grid's bottom edge at PH - 80.
    setTop(DBNavigator6, PH - 90);
    setWidth(DBGrid6, PW - 40);
    setWidth(StringGrid3, PW - 30);
    setHeight(StringGrid4, PH - topOf(StringGrid4) - 80);
}

// Both ends get today, a one-day period.
void ReportsTab::summaryPeriodToday() {
    DateEdit5->setDate(QDate::currentDate());
    DateEdit6->setDate(QDate::currentDate());
}

void ReportsTab::payPeriodToday() {
    DateEdit7->setDate(QDate::currentDate());
    DateEdit8->setDate(QDate::currentDate());
}

// Only consumption and products are enabled here; revenue still waits for the products command.
void ReportsTab::booksOpened() {
    SpeedButton5->setEnabled(true);
    SpeedButton7->setEnabled(true);
}

// Staff accounting shows "Зарплата"; ingredient accounting "Сводный отчет".
void ReportsTab::applyOption(Option option, bool on) {
    // Any option other than Staff toggles the summary tab.
    setTabVisible(PageControl3, option == Option::Staff ? TabSheet14 : TabSheet9, on);
}
