// The route grid window "Маршрутная сетка" and its filling by "Сетка" on the order tab.

#include "reports/RouteGridWindow.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

#include "context/AppContext.h"
#include "data/DatabaseDate.h"
#include "data/NumberText.h"
#include "data/Trim.h"
#include "reports/Names.h"
#include "reports/ReportsTab.h"
#include "reports/Totals.h"
#include "widgets/AccessibleNames.h"
#include "widgets/Colours.h"
#include "widgets/Controls.h"
#include "widgets/EscapeKey.h"
#include "widgets/EventGuard.h"
#include "widgets/TStringGrid.h"

namespace {

constexpr int kHeaderHeight = 180;
constexpr int kTotalsHeight = 100;
constexpr int kNameWidth = 170;
constexpr int kRecipientWidth = 30;

// Header and totals texts of the route grid: upward and centred in the cell from column 1 on,
// horizontal 2 pixels in for column 0. Both start (top left of the text as it reads) at
// y = bottom - (H - TW) / 2. A longer text than its cell holds is elided: a rotated one to the
// cell's height less 2 pixels at either end; a horizontal one to the width less 2 pixels at
// either end and to what leaves a line's height below it (the start moves down as TW grows).
// Tells whether the text was cut.
bool drawRouteText(QPainter& p, int col, const QRect& rect, const QString& full) {
    const QFontMetrics fm(p.font());
    const int room =
        col >= 1 ? rect.height() - 4 : std::min(rect.width() - 4, rect.height() - 2 * fm.height());
    const QString text = fm.elidedText(full, Qt::ElideRight, std::max(room, 0));
    const int tw = fm.horizontalAdvance(text);
    const int bottom = rect.top() + rect.height();
    const int y = bottom - (rect.height() - tw) / 2;
    p.save();
    if (col >= 1) {
        p.translate(rect.left() + (rect.width() - fm.height()) / 2, y);
        p.rotate(-90);
        p.drawText(0, fm.ascent(), text);
    } else {
        p.drawText(rect.left() + 2, y + fm.ascent(), text);
    }
    p.restore();
    return text != full;
}

}  // namespace

RouteGrid::RouteGrid(QWidget* parent) : TStringGrid(parent) {}

void RouteGrid::fill(const TStringGrid& orders) {
    setRowCount(orders.colCount() + 1);
    setColCount(orders.rowCount());
    RouteGridRowCount = rowCount();
    clearCells();
    for (int r = 0; r < orders.rowCount(); ++r)
        for (int c = 0; c < orders.colCount(); ++c) {
            const QString text = orders.cell(c, r);
            if (text != u"0") setCell(r, c, text);
        }
}

void RouteGrid::DrawCellText(QPainter& p, int col, int row, const QRect& rect,
                             const QString& text) {
    if (row == 0 || (RouteGridDrawing && row == totalsRow()))
        markElided(col, row, drawRouteText(p, col, rect, text));
    else
        TStringGrid::DrawCellText(p, col, row, rect, text);
}

TForm2::TForm2(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Маршрутная сетка"));
    setGeometry(111, 91, 929, 569);

    Image1 = make<QLabel>(this, "Image1", 0, 0, width(), height());
    Image1->setContextMenuPolicy(Qt::CustomContextMenu);

    StringGrid1 = new RouteGrid(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    setBounds(StringGrid1, 0, 0, 928, 569);
    QFont font(QStringLiteral("Courier New"));
    font.setBold(true);
    font.setPixelSize(12);
    StringGrid1->setFont(font);
    setBackground(StringGrid1, QPalette::Base, clCream);
    StringGrid1->setDefaultColWidth(60);
    StringGrid1->setDefaultRowHeight(23);
    StringGrid1->setOptions(TStringGrid::goFixedVertLine | TStringGrid::goFixedHorzLine |
                            TStringGrid::goVertLine | TStringGrid::goHorzLine |
                            TStringGrid::goEditing | TStringGrid::goSmoothScroll);
    StringGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    StringGrid1->viewport()->installEventFilter(this);

    SpeedButton1 = button(this, "SpeedButton1", QString(), 344, 632, 134, 22);
    setBackground(SpeedButton1, QPalette::Button, QColor(0x80, 0, 0));  // clMaroon

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* MenuItem1 = PopupMenu1->addAction(QStringLiteral("Копировать"));
    MenuItem1->setObjectName(QStringLiteral("MenuItem1"));

    setAccessibleNames(
        {{StringGrid1, "Маршрутная сетка"}, {SpeedButton1, "Копировать весь экран"}});

    StringGrid1->onDrawCell = [this](QPainter&, int c, int r, const QRect&) {
        runGuarded([&] { StringGrid1DrawCell(c, r); });
    };
    new EscapeKey(this, [this] { close(); });
    on(MenuItem1, &QAction::triggered, this, [this] { MenuItem1Click(); });
    on(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    for (QWidget* w : {static_cast<QWidget*>(Image1), static_cast<QWidget*>(StringGrid1)})
        connect(w, &QWidget::customContextMenuRequested, this,
                [this, w](const QPoint& pos) { PopupMenu1->popup(w->mapToGlobal(pos)); });
}

void TForm2::measureColumns() {
    const TStringGrid& grid = *StringGrid1;
    textWidths_.assign(size_t(grid.colCount()), 0);
    for (int col = 0; col < grid.colCount(); ++col)
        textWidths_[size_t(col)] =
            grid.widestText(col, 1, grid.rowCount() - 2) + TStringGrid::kTextRoom;
}

// Sizes the header and totals rows and the drawn cell's column, a recipient's column as wide as
// its widest quantity when that is wider; the texts come from the grid.
void TForm2::StringGrid1DrawCell(int col, int) {
    RouteGrid& grid = *StringGrid1;
    grid.RouteGridDrawing = true;
    if (grid.rowCount() > 0) grid.setRowHeight(0, kHeaderHeight);
    const int totals = grid.totalsRow();
    if (totals >= 0 && totals < grid.rowCount()) grid.setRowHeight(totals, kTotalsHeight);
    const int measured = size_t(col) < textWidths_.size() ? textWidths_[size_t(col)] : 0;
    grid.setColWidth(col, col == 0 ? kNameWidth : std::max(kRecipientWidth, measured));
}

// The screen area that the window's client area covers, drawn at the top left of the image's
// bitmap (a first copy makes one of the image's size), on the clipboard.
void TForm2::StringGrid1Click() {
    if (bitmap_.isNull()) bitmap_ = QPixmap(Image1->size());
    bitmap_.fill(Qt::white);
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    QScreen* screen = this->screen();
    const QPoint local = origin - screen->geometry().topLeft();
    const QPixmap area = screen->grabWindow(0, local.x(), local.y(), width(), height());
    QPainter(&bitmap_).drawPixmap(0, 0, area);
    QGuiApplication::clipboard()->setPixmap(bitmap_);
}

void TForm2::MenuItem1Click() { StringGrid1Click(); }

// The whole screen becomes the image's picture and goes on the clipboard; later copies of the
// window draw into this screen-sized bitmap.
void TForm2::SpeedButton1Click() {
    setBounds(Image1, 0, 0, width(), height());
    bitmap_ = screen()->grabWindow(0);
    Image1->setPixmap(bitmap_);
    QGuiApplication::clipboard()->setPixmap(bitmap_);
}

void TForm2::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    setBounds(Image1, 0, 0, width(), height());
}

// A left click anywhere on the grid copies the window.
bool TForm2::eventFilter(QObject* watched, QEvent* event) {
    if (watched == StringGrid1->viewport() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        runGuarded([this] { StringGrid1Click(); });
    return QWidget::eventFilter(watched, event);
}

// "Сетка": the order grid on its side, with each recipient's money total of the date, shift and
// current transport in the last row; the window opens at the main window's place. Date and shift
// are those the order tab's boxes show at the press.
void ReportsTab::SpeedButton18Click(const TStringGrid& orders, TForm2& window) {
    Datasets& db = context_.db;
    const WorkingDay& day = context_.day;
    Dataset& sums = db.SqlSVOD2;
    const ControlsDisabled quiet({&sums});
    sums.query(QStringLiteral("select %1 as summag, sum(FKOLVO) as sumkol, FMAGAZIND "
                              "from TZAKAZ where FUD <> 1 and FKOLVO > 0 and FDATE = ? and "
                              "FTRANSPORT = ? and FSMENA = ? group by FMAGAZIND order by FMAGAZIND")
                   .arg(moneyTotal()),
               {databaseDate(day.shownDate),
                db.SqlTRANSPORT.field(QStringLiteral("_ID")).asInteger(), day.shift});

    RouteGrid& route = *window.StringGrid1;
    route.fill(orders);
    const int totals = route.totalsRow();
    // A name finds the first sum row, in name order, of the whole name in any letter case.
    for (int col = 1; col < route.colCount(); ++col) {
        const QString name = trimText(orders.cell(0, col));
        if (!name.isEmpty() && locateName(sums, QStringLiteral("FMAGAZIND"), name))
            route.setCell(
                col, totals,
                numberText(sums.field(QStringLiteral("summag")).value(), NumberFormat::Money));
    }
    route.setCell(0, 0, trimText(db.SqlTRANSPORT.field(QStringLiteral("FDESCR")).asText()));
    route.setCell(0, totals, QStringLiteral("СУММА :"));
    window.measureColumns();

    window.move(context_.window.pos());
    window.update();
    window.show();
}
