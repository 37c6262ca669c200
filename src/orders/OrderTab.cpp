/*
 * Builds the order tab's widgets at fixed pixel positions, connects them to their handlers and
 * keeps the shared working day in step with the date box, the shift box and the route filter. The
 * constructor runs first. It leaves every action button but "Вход" disabled, sets the tab chain
 * and routes the grid's callbacks to the handlers. Afterwards Personals moves the same widgets
 * between the layouts with and without the staff list, and layOut stretches the order grid with
 * the window. fillStaffList refills the staff check list whenever the context reports that the
 * staff list changed.
 */
#include "orders/OrderTab.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>

#include "context/AppContext.h"
#include "data/IdList.h"
#include "data/Walk.h"
#include "orders/CellText.h"
#include "widgets/AccessibleNames.h"
#include "widgets/CheckListBox.h"
#include "widgets/Controls.h"
#include "widgets/DBGrid.h"
#include "widgets/EventGuard.h"
#include "widgets/TStringGrid.h"

// The QObject base is parented to the page, so Qt deletes this object with the page. context_ is
// only a reference, so the context must outlive the tab.
OrderTab::OrderTab(AppContext& context, QWidget* page)
    : QObject(page), TabSheet8(page), context_(context) {
    // Coordinates are absolute pixels in the parent. These are the staff-on positions, and the
    // staffOn branch of Personals restores exactly these values, so a change here must be made
    // there too.
    GroupBox1 = groupBox(page, "GroupBox1", QString(), 0, 0, 592, 157);
    SpeedButton10 = button(GroupBox1, "SpeedButton10", QStringLiteral("Вход"), 0, -8, 144, 22);
    SpeedButton1 = button(GroupBox1, "SpeedButton1", QString(), 0, 16, 72, 22);
    SpeedButton1->setToolTip(QStringLiteral("Загрузить сетку для выбранной даты"));
    SpeedButton1->setIcon(page->style()->standardIcon(QStyle::SP_BrowserReload));
    SpeedButton17 = button(GroupBox1, "SpeedButton17", QString(), 72, 16, 72, 22);
    SpeedButton17->setToolTip(QStringLiteral("Очистить не выделенные"));
    SpeedButton17->setIcon(page->style()->standardIcon(QStyle::SP_DialogResetButton));
    SpeedButton2 =
        button(GroupBox1, "SpeedButton2", QStringLiteral("Записать в БД"), 0, 40, 144, 22);
    SpeedButton2->setToolTip(QStringLiteral("Записать сетку в базу данных"));
    SpeedButton3 = button(GroupBox1, "SpeedButton3", QStringLiteral("Лист"), 0, 64, 144, 22);
    SpeedButton18 = button(GroupBox1, "SpeedButton18", QStringLiteral("Сетка"), 0, 88, 144, 22);
    SpeedButton18->setToolTip(QStringLiteral("Маршрутная сетка"));
    SpeedButton11 =
        button(GroupBox1, "SpeedButton11", QStringLiteral("Накладные"), 0, 112, 144, 22);
    SpeedButton11->setToolTip(QStringLiteral("Накладные для маршрута"));

    CheckListBox1 = make<CheckListBox>(GroupBox1, "CheckListBox1", 340, -1, 222, 128);
    CheckListBox1->setToolTip(QStringLiteral("Отметьте работников смены"));

    GroupBox17 = groupBox(GroupBox1, "GroupBox17", QString(), 152, -9, 184, 144);
    Label5 = label(GroupBox17, QStringLiteral("Дата"), 64, -8, "Label5");
    DateEdit3 = dateEdit(GroupBox17, "DateEdit3", 9, 8, 153, 28);
    Label6 = label(GroupBox17, QStringLiteral("Смена"), 40, 64, "Label6");
    SpinEdit1 = make<QSpinBox>(GroupBox17, "SpinEdit1", 112, 53, 50, 28);
    // Shifts run from 1 to 4, and the box clamps typed values to that range. shareDay copies the
    // starting value of 1 into the working day.
    SpinEdit1->setRange(1, 4);
    SpinEdit1->setValue(1);
    SpeedButton12 =
        button(GroupBox17, "SpeedButton12", QStringLiteral("Итого за смену"), 16, 96, 144, 22);

    GroupBox9 = groupBox(page, "GroupBox9", QString(), 568, 0, 440, 157);
    DBGrid12 = make<DBGrid>(GroupBox9, "DBGrid12", 4, -1, 218, 105);
    DBGrid12->setReadOnly(true);
    // The writer later takes the current rows of these two datasets as the route and the transport
    // of the write, and names them in its confirmation question.
    DBGrid12->setDataset(&context.db.Sqlmarshrut);
    DBGrid12->setColumns({{QStringLiteral("_ID"), QStringLiteral("№"), 30},
                          {QStringLiteral("FDESCR"), QStringLiteral("Маршрут"), 150}});
    DBGrid19 = make<DBGrid>(GroupBox9, "DBGrid19", 228, -1, 202, 128);
    DBGrid19->setReadOnly(true);
    DBGrid19->setDataset(&context.db.SqlTRANSPORT);
    DBGrid19->setColumns({{QStringLiteral("FDESCR"), QStringLiteral("Транспорт"), 180}});
    Chbx_marshrut = make<QCheckBox>(GroupBox9, "Chbx_marshrut", 8, 112, 200, 20);
    Chbx_marshrut->setText(QStringLiteral("фильтр по маршруту"));
    Chbx_marshrut->setToolTip(QStringLiteral(
        "Загружается список получателей согласно справочнику,  устанавливать до приема заявок"));

    StringGrid1 = make<TStringGrid>(page, "StringGrid1", 0, 160, 996, 520);
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    font.setPixelSize(12);
    StringGrid1->setFont(font);
    StringGrid1->setColCount(5);  // the string grid's usual initial shape
    StringGrid1->setRowCount(5);
    StringGrid1->setOptions(TStringGrid::goFixedVertLine | TStringGrid::goFixedHorzLine |
                            TStringGrid::goVertLine | TStringGrid::goHorzLine |
                            TStringGrid::goRangeSelect | TStringGrid::goEditing |
                            TStringGrid::goRowSelect | TStringGrid::goSmoothScroll);

    // dayOpened enables the load button, and a successful write enables "Лист", "Сетка" and
    // "Накладные".
    for (QPushButton* b : {SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton18, SpeedButton11,
                           SpeedButton12, SpeedButton17})
        b->setEnabled(false);

    // Tab follows the day's work: route, route filter, transport, date, shift, load, the grid,
    // write, the papers; then the rest of the panel. The program starts on "Вход".
    QWidget* const chain[] = {DBGrid12,      Chbx_marshrut, DBGrid19,      DateEdit3,
                              SpinEdit1,     SpeedButton1,  StringGrid1,   SpeedButton2,
                              SpeedButton3,  SpeedButton18, SpeedButton11, SpeedButton12,
                              SpeedButton17, CheckListBox1, SpeedButton10};
    // Each call links one neighbour pair, so the 15 widgets need 14 calls. Starting at 1 keeps
    // chain[i - 1] in range.
    for (size_t i = 1; i < std::size(chain); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
    SpeedButton10->setFocus();
    setAccessibleNames({{SpeedButton1, "Загрузить"},
                        {SpeedButton17, "Очистить не выделенные"},
                        {CheckListBox1, "Работники смены"},
                        {DateEdit3, "Дата заявок"},
                        {SpinEdit1, "Смена"},
                        {DBGrid12, "Маршруты"},
                        {DBGrid19, "Транспорт"},
                        {StringGrid1, "Сетка заявок"}});

    on(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    on(SpeedButton17, &QPushButton::clicked, this, [this] { SpeedButton17Click(); });
    on(SpeedButton2, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });
    on(DBGrid12, &DBGrid::cellClicked, this, [this] { DBGrid12CellClick(); });
    // A click in the transport grid runs the route grid's handler too, so that handler has to suit
    // either grid.
    on(DBGrid19, &DBGrid::cellClicked, this, [this] { DBGrid12CellClick(); });
    // A drawing error reaches the application, which shows it after the paint.
    StringGrid1->onDrawCell = [this](QPainter& p, int c, int r, const QRect& rect) {
        StringGrid1DrawCell(p, c, r, rect);
    };
    StringGrid1->onSelectCell = [this](int c, int r, bool& can) {
        // Unlike the draw callback, the other grid callbacks go through runGuarded. can is passed
        // on by reference, so the handler's verdict reaches the grid.
        runGuarded([&] { StringGrid1SelectCell(c, r, can); });
    };
    StringGrid1->onEditingDone = [this] { runGuarded([&] { StringGrid1EditingDone(); }); };
    StringGrid1->onEnter = [this] { runGuarded([&] { StringGrid1Enter(); }); };
    StringGrid1->onKeyDown = [this](QKeyEvent* k) { runGuarded([&] { StringGrid1KeyDown(k); }); };
    StringGrid1->onKeyPress = [this](QChar& k) { runGuarded([&] { StringGrid1KeyPress(k); }); };
    StringGrid1->onAcceptText = cellTextFits;
    // The connection has this tab as its context, so Qt drops it when the tab is destroyed.
    connect(&context, &AppContext::staffListChanged, this, [this] { fillStaffList(); });
    // This runs last, after the boxes hold their starting values, so the working day begins with
    // the shown date, shift 1 and the filter off.
    shareDay();
}

// The lambdas hold a reference to the context's day and are tied to this tab, so they stop when
// the tab goes. The first three lines cover the values set before the signals were connected.
void OrderTab::shareDay() {
    WorkingDay& day = context_.day;
    day.shownDate = DateEdit3->date();
    day.shift = SpinEdit1->value();
    day.byRoute = Chbx_marshrut->isChecked();
    connect(DateEdit3, &QDateEdit::dateChanged, this, [&day](QDate date) { day.shownDate = date; });
    connect(SpinEdit1, &QSpinBox::valueChanged, this, [&day](int shift) { day.shift = shift; });
    connect(Chbx_marshrut, &QCheckBox::toggled, this, [&day](bool on) { day.byRoute = on; });
}

// The grid takes the window size less 10 px in width and 190 px in height, which leaves room for
// the panel above its top at y 160. For example, PW 1024 and PH 768 give 1014 × 578.
void OrderTab::layOut(const WindowSize& size) {
    setWidth(StringGrid1, size.PW - 10);
    setHeight(StringGrid1, size.PH - 190);
}

void OrderTab::applyOption(Option option, bool on) {
    // Every option other than staff accounting leaves this tab unchanged.
    if (option != Option::Staff) return;
    CheckListBox1->setVisible(on);
    Personals(on);
}

void OrderTab::Personals(bool staffOn) {
    // With the staff list shown, the load and clear buttons share one 144 px row as 72 px icons.
    // Without it they widen and take their texts back, and the route and transport group moves
    // left into the freed room.
    setWidth(GroupBox1, staffOn ? 592 : 416);
    if (staffOn) {
        setBounds(SpeedButton1, 0, 16, 72, 22);
        SpeedButton1->setText(QString());
        setBounds(SpeedButton17, 72, 16, 72, 22);
        SpeedButton17->setText(QString());
        setBounds(GroupBox17, 152, -9, 184, 144);
        // Label6 keeps its own size; only its position changes.
        setBounds(Label6, 40, 64, Label6->width(), Label6->height());
        setBounds(SpinEdit1, 112, 53, 50, 28);
        setBounds(SpeedButton12, 16, 96, 144, 22);
        setLeft(GroupBox9, 568);
        setWidth(GroupBox9, 440);
        setWidth(DBGrid12, 218);
        setBounds(DBGrid19, 228, -1, 202, 128);
    } else {
        setBounds(SpeedButton1, 0, 16, 144, 22);
        SpeedButton1->setText(QStringLiteral("Загрузить"));
        setBounds(SpeedButton17, 176, 13, 208, 28);
        SpeedButton17->setText(QStringLiteral("Очистить не выделенные"));
        setBounds(GroupBox17, 152, 47, 248, 87);
        setBounds(Label6, 182, 8, Label6->width(), Label6->height());
        setBounds(SpinEdit1, 184, 32, 50, 28);
        setBounds(SpeedButton12, 10, 40, 144, 22);
        setLeft(GroupBox9, 424);
        setWidth(GroupBox9, 568);
        setWidth(DBGrid12, 268);
        setBounds(DBGrid19, 280, -1, 272, 128);
    }
    CheckListBox1->setVisible(staffOn);
}

void OrderTab::dayOpened(const QDate& day) {
    // Setting a different date emits dateChanged, and the connection made in shareDay copies it
    // into the working day. The same date emits nothing, but the day already holds it.
    DateEdit3->setDate(day);
    SpeedButton1->setEnabled(true);
}

void OrderTab::loggedIn() {
    // "Вход" stays disabled after login. Focus moves to the route grid, the first widget in the
    // tab chain.
    SpeedButton10->setEnabled(false);
    DBGrid12->setFocus();
}

// The answer follows the write button's enabled state, not the grid's contents.
bool OrderTab::mayHoldUnwritten() const { return SpeedButton2->isEnabled(); }

void OrderTab::fillStaffList() {
    Dataset& staff = context_.db.Sqlschtat;
    // Clearing first keeps a refill from adding the staff a second time.
    CheckListBox1->clear();
    walk(staff, [&] {
        // The item text carries the worker's _ID through keyedItem. The write reads that key back
        // with itemKey to find the worker's КТУ, so FSTRING is shown only for display.
        CheckListBox1->addCheckItem(keyedItem(staff.field(QStringLiteral("_ID")).asText(),
                                              staff.field(QStringLiteral("FSTRING")).asText()));
    });
}
