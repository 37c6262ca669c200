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

#include "context/WindowState.h"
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

}  // namespace

TForm2::TForm2(WindowState& state, QWidget* parent) : QWidget(parent), state_(state) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Маршрутная сетка"));
    setGeometry(111, 91, 929, 569);

    Image1 = make<QLabel>(this, "Image1", 0, 0, width(), height());
    Image1->setContextMenuPolicy(Qt::CustomContextMenu);

    StringGrid1 = make<TStringGrid>(this, "StringGrid1", 0, 0, 928, 569);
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
    StringGrid1->setRouteGrid([this] { return state_.routeTotalsRow(); });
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
    state_.RouteGridDrawing = 1;
    TStringGrid& grid = *StringGrid1;
    if (grid.rowCount() > 0) grid.setRowHeight(0, kHeaderHeight);
    const int totals = state_.RouteGridRowCount - 1;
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
