// Temporary stand-in for the design page until its own implementation is merged: bands one
// under another, a click makes a band current, insertExpression adds a text there.
#include "reports/engine/DesignView.h"

#include <QMouseEvent>

// After every document change, a current band index that no longer exists falls back to -1 and the
// widget takes its new size hint, so sizeHint has to agree with bandRect.
DesignView::DesignView(DesignDocument& document, QWidget* parent)
    : QWidget(parent), document_(document) {
    setFocusPolicy(Qt::StrongFocus);
    connect(&document_, &DesignDocument::changed, this, [this] {
        if (currentBand_ >= int(document_.reportTemplate().bands.size())) currentBand_ = -1;
        resize(sizeHint());
    });
}

// Only stores the scale; the widget's size follows it at the document's next change.
void DesignView::setZoom(double pixelsPerMm) { zoom_ = pixelsPerMm; }
void DesignView::setGridStep(double mm) { grid_ = mm; }
void DesignView::setSnap(bool on) { snap_ = on; }
void DesignView::startInsert(ObjectKind) {}
void DesignView::editText() {}
bool DesignView::finishTextEdit() { return true; }
QPlainTextEdit* DesignView::textEditor() const { return nullptr; }

// Without a current band nothing is added; otherwise each call adds one text object of 30 by 5 mm,
// holding the expression, to that band.
void DesignView::insertExpression(const QString& expression) {
    if (currentBand_ < 0) return;
    ReportObject o;
    o.text = expression;
    o.width = 30;
    o.height = 5;
    document_.insertObject(currentBand_, o);
}

// Bands stack from the top, each its height plus a 5 mm strip: with heights 20 and 10, band 1
// starts at 25 mm and is 15 mm tall, both times the zoom. The width is the page's.
QRectF DesignView::bandRect(int band) const {
    double top = 0;
    for (int i = 0; i < band; ++i) top += document_.band(i).height + 5;
    const QSizeF page = pageSize(document_.reportTemplate().page);
    return QRectF(0, top * zoom_, page.width() * zoom_, (document_.band(band).height + 5) * zoom_);
}

// The object's y counts from the band's top plus the 5 mm strip; its x counts from the widget's
// left edge.
QRectF DesignView::objectRect(ObjectRef ref) const {
    const ReportObject& o = document_.object(ref);
    return QRectF(o.x * zoom_, bandRect(ref.band).top() + (5 + o.y) * zoom_, o.width * zoom_,
                  o.height * zoom_);
}

// The height is the last band's bottom; with no bands it is 100 pixels.
QSize DesignView::sizeHint() const {
    const int bands = int(document_.reportTemplate().bands.size());
    return QSize(qRound(pageSize(document_.reportTemplate().page).width() * zoom_),
                 bands ? qRound(bandRect(bands - 1).bottom()) : 100);
}

// Every band that contains the point becomes current in turn, so a point on the edge two bands
// share leaves the lower band current after two signals. A press outside all bands keeps the
// current band.
void DesignView::mousePressEvent(QMouseEvent* event) {
    for (int i = 0; i < int(document_.reportTemplate().bands.size()); ++i)
        if (bandRect(i).contains(event->position())) {
            currentBand_ = i;
            emit currentBandChanged(i);
        }
}
