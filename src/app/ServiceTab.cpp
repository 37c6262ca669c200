/*
 * Fills the "Сервис" page with a read-only guide and a picture drawn in code by loafPicture at the
 * label's own 400 by 300 size.
 */
#include "app/ServiceTab.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPlainTextEdit>

#include "widgets/Controls.h"

namespace {

const char* const kGuide =
    "1. Программа позволяет гибко вести учет заявок.\n"
    "2. Войдите в программу кнопкой \"Вход\" с паролем по умолчанию и смените пароль на вкладке "
    "\"Настройки\".\n"
    "3. Заполните справочники; цены настраиваются по группам клиентов.\n"
    "4. На вкладке \"Настройки\" отметьте клиентов, чьи заказы повторяются.\n"
    "5. Заполните справочник штата.\n"
    "6. Заполните первую сетку заявок и запишите ее в базу.\n"
    "7. Каждую следующую сетку делайте из предыдущей: загрузите ее и очистите заказы, которые не "
    "повторяются.\n"
    "8. Ошибочную запись удалите на вкладке \"Отчеты\" или в справочниках.";

// A loaf of bread on a board.
QPixmap loafPicture(int width, int height) {
    QPixmap pixmap(width, height);
    pixmap.fill(QColor(0xFF, 0xF8, 0xE7));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The board spans 70% to 82% of the height; for 400 by 300 that is the rectangle at 32,210
    // sized 336 by 36.
    const QRectF board(width * 0.08, height * 0.70, width * 0.84, height * 0.12);
    p.setPen(QPen(QColor(0x6D, 0x4C, 0x2F), 2));
    p.setBrush(QColor(0xB0, 0x7A, 0x45));
    p.drawRoundedRect(board, 8, 8);
    QPainterPath loaf;
    const QRectF body(width * 0.16, height * 0.22, width * 0.68, height * 0.52);
    // The body, 22% to 74% down, overlaps the board's top and is drawn after it, so it rests on
    // the board; radii of 45% of its height round its ends almost fully, and it keeps the brown
    // pen set for the board as its outline.
    loaf.addRoundedRect(body, body.height() * 0.45, body.height() * 0.45);
    QLinearGradient crust(body.topLeft(), body.bottomLeft());
    crust.setColorAt(0, QColor(0xE0, 0x9A, 0x4A));
    crust.setColorAt(1, QColor(0x9C, 0x5A, 0x22));
    p.setBrush(crust);
    p.drawPath(loaf);
    p.setPen(QPen(QColor(0xF6, 0xD9, 0xA8), 5, Qt::SolidLine, Qt::RoundCap));
    // Four light slashes at 22%, 40%, 58% and 76% of the body's width, each running from a quarter
    // to 62% of its height and leaning right by 8% of its width.
    for (int i = 0; i < 4; ++i) {
        const double x = body.left() + body.width() * (0.22 + 0.18 * i);
        p.drawLine(QPointF(x, body.top() + body.height() * 0.25),
                   QPointF(x + body.width() * 0.08, body.top() + body.height() * 0.62));
    }
    return pixmap;
}

}  // namespace

ServiceTab::ServiceTab(QWidget* page) {
    Memo3 = make<QPlainTextEdit>(page, "Memo3", 8, 8, 560, 320);
    Memo3->setReadOnly(true);
    Memo3->setPlainText(QString::fromUtf8(kGuide));
    Memo3->setAccessibleName(QStringLiteral("Краткое руководство"));
    Image1 = make<QLabel>(page, "Image1", 584, 8, 400, 300);
    Image1->setPixmap(loafPicture(400, 300));
}
