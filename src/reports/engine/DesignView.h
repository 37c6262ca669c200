#pragma once

#include <QWidget>

#include "reports/engine/DesignDocument.h"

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
    QPlainTextEdit* textEditor() const;
    // Puts an expression such as [SqlZAKAZ."FKOLVO"] at the cursor of the open editor; without
    // one, adds a new text object with it to the current band.
    void insertExpression(const QString& expression);

    // Where a band and an object lie on the widget, in pixels (for the window and tests).
    QRectF bandRect(int band) const;
    QRectF objectRect(ObjectRef ref) const;

    QSize sizeHint() const override;

  signals:
    void currentBandChanged(int band);

  private:
    DesignDocument& document_;
    double zoom_ = 3;
    double grid_ = 1;
    bool snap_ = true;
    int currentBand_ = -1;
};
