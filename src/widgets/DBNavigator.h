#pragma once

#include <QWidget>
#include <array>
#include <vector>

class QToolButton;
class Dataset;

// Record navigator: a row of buttons that Tab reaches and Space presses; a mouse click leaves the
// focus where it is. A press first ends the editing of the control that holds the focus, then
// performs the button's own action on the dataset, then emits clicked. Buttons are enabled by the
// dataset's state: none while it is closed; Cancel and Post only while it edits or inserts; Edit
// only while it does not; the others while open. Each button shows a glyph and is named by what it
// does ("Первая запись", "Изменить").
class DBNavigator : public QWidget {
    Q_OBJECT
  public:
    enum Button {
        nbFirst,
        nbPrior,
        nbNext,
        nbLast,
        nbInsert,
        nbDelete,
        nbEdit,
        nbPost,
        nbCancel,
        nbRefresh
    };
    Q_ENUM(Button)
    static constexpr int kButtons = nbRefresh + 1;

    explicit DBNavigator(QWidget* parent = nullptr);
    void setDataset(Dataset* dataset);
    Dataset* dataset() const { return dataset_; }

    void setVisibleButtons(const std::vector<Button>& buttons);
    bool isButtonVisible(Button b) const;
    // One hint per button in button order; shown as tool tips only while showHint is on.
    void setHints(const QStringList& hints);
    void setShowHint(bool on);
    QToolButton* button(Button b) const { return buttons_[size_t(b)]; }

  signals:
    void clicked(DBNavigator::Button button);  // after the button's own action

  private:
    void press(Button b);
    void act(Button b);
    void updateButtons();
    void updateHints();

    Dataset* dataset_ = nullptr;
    std::array<QToolButton*, kButtons> buttons_{};
    std::array<bool, kButtons> visible_{};
    QStringList hints_;
    bool showHint_ = false;
};
