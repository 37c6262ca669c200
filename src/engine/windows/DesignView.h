#pragma once

#include <QWidget>
#include <optional>

#include "engine/DesignDocument.h"

class QPlainTextEdit;

// The design page of a template: the paper at its real proportions and, below the top margin,
// the bands one under another, each with a strip naming its kind (and group expression) and its
// objects drawn as they print (texts show their expressions). The operator selects objects
// (click, Shift+click, rubber band), moves and resizes them with the mouse (snapped to the grid)
// and the arrow keys (Shift: size), drags a band's lower edge to change its height, places new
// objects, and edits a text in place (double click, Enter or F2; Ctrl+Enter or a click outside
// ends the edit, Esc cancels it).
class DesignView : public QWidget {
    Q_OBJECT
  public:
    explicit DesignView(DesignDocument& document, QWidget* parent = nullptr);

    void setZoom(double pixelsPerMm);
    double zoom() const { return zoom_; }
    // Grid step in mm for snapping and arrow keys; snapping can be turned off (the arrows then
    // move by 0.1 mm).
    void setGridStep(double mm);
    double gridStep() const { return grid_; }
    void setSnap(bool on);
    bool snap() const { return snap_; }

    // The band new objects and pastes go to: the band last clicked, -1 when there is none.
    int currentBand() const { return currentBand_; }
    // The next press in a band places a new object of this kind there (a drag gives its size).
    void startInsert(ObjectKind kind);
    // Opens the in-place editor on the selected text object (one selected, a text).
    void editText();
    // The open in-place editor, or nullptr.
    QPlainTextEdit* textEditor() const { return editor_; }
    // Commits the open in-place edit: true when none is open or the text was taken; false when
    // it was refused (the message has been shown and the editor stays open).
    bool finishTextEdit();
    // Puts an expression such as [SqlZAKAZ."FKOLVO"] at the cursor of the open editor; without
    // one, adds a new text object with it at a free place of the current band (the first band
    // when none is current) and selects it; ReportError when the expression is refused.
    void insertExpression(const QString& expression);

    // Where a band and an object lie on the widget, in pixels (for the window and tests).
    QRectF bandRect(int band) const;
    QRectF objectRect(ObjectRef ref) const;

    QSize sizeHint() const override;

  signals:
    void currentBandChanged(int band);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // What a press of the left button started.
    enum class Gesture { None, Move, Resize, BandHeight, Rubber, Insert };
    struct Drag {
        Gesture gesture = Gesture::None;
        QPointF press;
        QPointF at;
        bool started = false;         // moved far enough to be a drag
        ObjectRef ref;                // Move: the pressed object; Resize: the resized one
        int handle = -1;              // Resize
        int band = -1;                // BandHeight, Insert
        bool selectAlone = false;     // Move: a click without a drag selects ref alone
        std::vector<ObjectRef> kept;  // Rubber: the selection it adds to
        // What the drag would do if it ended now.
        QPointF delta;      // Move, mm
        QRectF box;         // Resize, mm
        double height = 0;  // BandHeight, mm
    };

    const Template& shown() const { return preview_ ? *preview_ : document_.reportTemplate(); }
    std::vector<QRectF> bandRects() const;
    QRectF objectRect(const Template& t, const std::vector<QRectF>& bands, ObjectRef ref) const;
    QRectF paperRect() const;
    int bandAt(const QPointF& p) const;
    int bandEdgeAt(const QPointF& p) const;
    std::optional<ObjectRef> objectAt(const QPointF& p) const;
    int handleAt(const QPointF& p) const;
    QPointF toMm(const QPointF& pixels, int band) const;
    double snapped(double mm) const;

    void paintBand(QPainter& painter, int band, const QRectF& r) const;
    void paintObjects(QPainter& painter, int band, const QRectF& r) const;
    void paintSelection(QPainter& painter) const;
    void setCurrentBand(int band);
    void pressObject(ObjectRef ref, bool toggle);
    void dragTo(const QPointF& p);
    void finishDrag();
    QRectF resizedBox() const;
    QRectF insertBox(const Drag& drag) const;
    void placeNew(int band, const QRectF& box);
    QRectF freeBox(int band, const QSizeF& size) const;
    void updateCursor(const QPointF& p);
    void documentChanged();
    void refresh();
    void placeEditor();
    void closeEditor();

    DesignDocument& document_;
    double zoom_ = 3;
    double grid_ = 1;
    bool snap_ = true;
    int currentBand_ = -1;
    int stripHeight_ = 0;  // pixels of the caption strip above each band
    std::optional<ObjectKind> insert_;
    Drag drag_;
    std::optional<Template> preview_;  // the template as the drag in progress leaves it
    QPlainTextEdit* editor_ = nullptr;
    ObjectRef edited_;
};
