#pragma once

#include <QLineEdit>
#include <functional>

class Dataset;
class EntryCheck;

// Data-aware edit box bound to one field of a dataset's current record. It shows the field's
// display text; while the dataset edits or inserts, every change of the box's text, typed or set
// by the program, goes into the field (text that is no value of the field's kind sets it to null
// and stays in the box as typed). What the operator enters is checked as EntryCheck says, to the
// width of the field. Emits editingDone when it loses the focus, on Enter, and
// when a button that takes no focus is clicked while it holds the focus, whether or not anything
// was typed and read-only or not.
class DBEdit : public QLineEdit {
    Q_OBJECT
  public:
    explicit DBEdit(QWidget* parent = nullptr);
    void setDataField(Dataset* dataset, const QString& field);
    Dataset* dataset() const { return dataset_; }
    QString dataField() const { return field_; }

    void setColor(const QColor& color);  // background
    QColor color() const;
    // Every character that comes into the box, typed, pasted, dropped or from an input method,
    // passes the filter; a null character is dropped, and so is a control character.
    void setKeyFilter(std::function<void(QChar&)> filter);

  signals:
    void editingDone();

  protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    void showField();
    void writeField(const QString& text);
    int fieldWidth() const;  // the characters an entry of the field may hold

    EntryCheck* entry_;
    Dataset* dataset_ = nullptr;
    QString field_;
    bool writing_ = false;  // the field is being set from the box
    bool showing_ = false;  // the box is being set from the field
};
