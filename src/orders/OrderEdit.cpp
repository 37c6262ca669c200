/*
 * Event handlers for OrderTab's order grid: painting each cell with colours from the settings'
 * colour lists, tracking the selected row and the last edited cell, and marking emptied cells "X".
 * They also open the selection window on F5 and clear rows not in the yellow list. The select and
 * edit handlers set SelRow, EditRow and EditCol, and the draw handler reads them to paint the
 * selected name and the edited value red.
 */
#include <QDateEdit>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>

#include "context/AppContext.h"
#include "context/ColourList.h"
#include "context/KeyFilters.h"
#include "data/Trim.h"
#include "orders/OrderTab.h"
#include "orders/SelectionWindow.h"
#include "widgets/Dialogs.h"
#include "widgets/TStringGrid.h"

namespace {

// A text from x to the cell's right room, its top 1 pixel below the cell's, elided when longer.
void drawText(QPainter& p, const TStringGrid& grid, int col, int row, const QRect& rect, int x,
              const QColor& color) {
    p.setPen(color);
    // The room's right edge is the cell's right edge less kTextRight. A text longer than the room
    // is elided.
    const QRect room(x, rect.top() + 1, rect.left() + rect.width() - OrderTab::kTextRight - x,
                     rect.height() - 2);
    grid.drawText(p, col, row, room, Qt::AlignLeft | Qt::AlignTop, grid.cell(col, row));
}

}  // namespace

void OrderTab::StringGrid1DrawCell(QPainter& p, int col, int row, const QRect& rect) {
    const SettingsModel& colours = context_.settings;
    const TStringGrid& grid = *StringGrid1;
    const QPalette& palette = grid.palette();
    const QString name = grid.cell(0, row);
    QColor background = palette.color(QPalette::Base);
    // Header row and column take the button colour. Other cells of a row whose name is in the
    // yellow list are yellow.
    if (col == 0 || row == 0)
        background = palette.color(QPalette::Button);
    else if (inColourList(name, colours.YellowList))
        background = Qt::yellow;
    // Column 1 overrides the yellow: button colour, then green, then blue, so a name in both lists
    // shows blue.
    if (col == 1) {
        background = palette.color(QPalette::Button);
        if (inColourList(name, colours.GreenList)) background = QColor(0, 128, 0);
        if (inColourList(name, colours.BlueList)) background = Qt::blue;
    }
    p.fillRect(rect, background);

    p.setFont(grid.font());
    // Value cells start their text at the cell's middle. For a cell from x 100 that is 40 wide,
    // the text starts at 100 + 41 / 2 = 120.
    if (col >= 1 && row >= 1) {
        const bool edited = col == EditCol && row == EditRow;
        // The text begins at the cell's middle: Left + (Right - Left + 1) div 2 with Right the
        // first pixel past the cell.
        drawText(p, grid, col, row, rect, rect.left() + (rect.width() + 1) / 2,
                 edited ? Qt::red : Qt::black);
    }
    const int textLeft = rect.left() + OrderTab::kTextLeft;
    if (col == 0) {
        drawText(p, grid, col, row, rect, textLeft, Qt::black);
        // The selected row's name is drawn again in red over the black one.
        if (row == SelRow) drawText(p, grid, col, row, rect, textLeft, Qt::red);
    }
    if (row == 0) drawText(p, grid, col, row, rect, textLeft, Qt::black);
}

void OrderTab::StringGrid1SelectCell(int, int row, bool&) {
    // Repaints the window so the red name follows the new row.
    SelRow = row;
    context_.window.update();
}

// Remembers the cell as the edited one, drawn red. An emptied cell gets "X", which splitOrderCell
// reads as emptied and quantityNumber as zero.
void OrderTab::StringGrid1EditingDone() {
    EditRow = StringGrid1->row();
    EditCol = StringGrid1->col();
    if (StringGrid1->cell(EditCol, EditRow).isEmpty())
        StringGrid1->setCell(EditCol, EditRow, QStringLiteral("X"));
}

void OrderTab::StringGrid1Enter() {
    // Clears only the row-select bit and keeps the grid's other options.
    StringGrid1->setOptions(StringGrid1->options() & ~TStringGrid::goRowSelect);
}

void OrderTab::StringGrid1KeyDown(QKeyEvent* key) {
    if (key->key() != Qt::Key_F5) return;
    StringGrid1->finishEditing();  // the window's copy must not be overwritten by the editor
    Tf_podbor& window = context_.selection();
    // The selection window gets the current row's trimmed recipient name and today's date. It is
    // placed 5 pixels from the primary screen's right edge, level with the main window's top.
    window.Label1->setText(trimText(StringGrid1->cell(0, StringGrid1->row())));
    window.Label1->adjustSize();
    window.DateEdit3->setDate(QDate::currentDate());
    const int screenWidth = QGuiApplication::primaryScreen()->geometry().width();
    window.move(screenWidth - window.width() - 5, context_.window.y());
    window.show();
}

void OrderTab::StringGrid1KeyPress(QChar& key) { Klava2(key); }

void OrderTab::SpeedButton17Click() {
    if (!dialogs().question(
            QStringLiteral("ПРЕДУПРЕЖДЕНИЕ!Установите правильно дату, смену,состав смены,транспорт "
                           "сразу после очистки. Очистить, не выделенные желтыи цветом, строки? "),
            QStringLiteral("ОСТОРОЖНО!Очистка сетки")))
        return;
    // After confirmation, every row whose column 1 id is empty or not found in YellowList loses
    // all its cells from column 1 on; the names in column 0 stay.
    TStringGrid& grid = *StringGrid1;
    const QString& yellow = context_.settings.YellowList;
    for (int row = 1; row < grid.rowCount(); ++row) {
        const QString id = grid.cell(1, row);
        if (id.isEmpty() || !yellow.contains(id))
            for (int col = 1; col < grid.colCount(); ++col) grid.setCell(col, row, QString());
    }
}
