/*
 * Helpers that create controls owned by their parent, give them Latin-1 object names and place
 * them with setBounds in design coordinates, most of them through make. There are also helpers for
 * date boxes, grid columns, background colours and tab pages.
 */
#include "widgets/Controls.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

// The label is sized to its text once, at creation; later text changes do not resize it.
QLabel* label(QWidget* parent, const QString& text, int left, int top, const char* name) {
    auto* l = new QLabel(text, parent);
    if (name) l->setObjectName(QString::fromLatin1(name));
    const QSize size = l->sizeHint();
    setBounds(l, left, top, size.width(), size.height());
    return l;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption, int left, int top,
                    int width, int height) {
    auto* b = make<QPushButton>(parent, name, left, top, width, height);
    b->setText(caption);
    return b;
}

QGroupBox* groupBox(QWidget* parent, const char* name, const QString& caption, int left, int top,
                    int width, int height) {
    auto* g = make<QGroupBox>(parent, name, left, top, width, height);
    g->setTitle(caption);
    return g;
}

namespace {

// One format is shared, so dateBoxText gives exactly what dateEdit displays.
const QString kDateBoxFormat = QStringLiteral("dd.MM.yyyy");

}  // namespace

QString dateBoxText(const QDate& date) { return date.toString(kDateBoxFormat); }

QDateEdit* dateEdit(QWidget* parent, const char* name, int left, int top, int width, int height) {
    auto* d = make<QDateEdit>(parent, name, left, top, width, height);
    d->setCalendarPopup(true);
    d->setDisplayFormat(kDateBoxFormat);
    d->setDate(QDate::currentDate());
    return d;
}

DBGrid* dbGrid(QWidget* parent, const char* name, Dataset& dataset, std::vector<GridColumn> columns,
               int left, int top, int width, int height) {
    auto* g = make<DBGrid>(parent, name, left, top, width, height);
    // The dataset is set before the columns, so the model reset in setColumns resolves each
    // column's field against this dataset.
    g->setDataset(&dataset);
    g->setColumns(std::move(columns));
    return g;
}

GridColumn column(const char* field, const char* title, int width) {
    // Field names are read as Latin-1 and titles as UTF-8.
    return {QString::fromLatin1(field), QString::fromUtf8(title), width};
}

GridColumn column(const char* field, const char* title, NumberFormat format, int width) {
    GridColumn c = column(field, title, width);
    c.format = format;
    return c;
}

void setBackground(QWidget* w, QPalette::ColorRole role, const QColor& color) {
    QPalette p = w->palette();
    p.setColor(role, color);
    w->setPalette(p);
    // Without auto-fill, the colour given to the role might not be painted behind the widget.
    w->setAutoFillBackground(true);
}

QWidget* addTab(QTabWidget* tabs, const char* name, const QString& caption) {
    // The page starts without a parent; addTab makes the tab widget its parent.
    auto* page = new QWidget;
    page->setObjectName(QString::fromLatin1(name));
    tabs->addTab(page, caption);
    return page;
}

void setTabVisible(QTabWidget* tabs, QWidget* page, bool visible) {
    tabs->setTabVisible(tabs->indexOf(page), visible);
}
