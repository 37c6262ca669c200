/*
 * Builds a row of tool buttons, one per Button value, and turns each press into an action on the
 * dataset. Every button is connected to press(), which ends the focused control's editing, then
 * runs act() and emits clicked, all guarded against exceptions. updateButtons recomputes each
 * button's enabled state whenever the dataset changes state, reopens or is destroyed, so the
 * dataset pointer is the only state the buttons read.
 */
#include "widgets/DBNavigator.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <algorithm>

#include "data/Dataset.h"
#include "widgets/EditingDone.h"
#include "widgets/EventGuard.h"

namespace {

// Glyph, object name and the name read out of each button, in button order.
struct Face {
    const char16_t* glyph;
    const char* name;
    const char16_t* spoken;
};
// Indexed by the Button value, so the rows must stay in the enum's order.
constexpr Face kFaces[DBNavigator::kButtons] = {{u"|◀", "nbFirst", u"Первая запись"},
                                                {u"◀", "nbPrior", u"Предыдущая запись"},
                                                {u"▶", "nbNext", u"Следующая запись"},
                                                {u"▶|", "nbLast", u"Последняя запись"},
                                                {u"+", "nbInsert", u"Добавить запись"},
                                                {u"−", "nbDelete", u"Удалить запись"},
                                                {u"✎", "nbEdit", u"Изменить"},
                                                {u"✔", "nbPost", u"Сохранить"},
                                                {u"✘", "nbCancel", u"Отменить изменения"},
                                                {u"⟳", "nbRefresh", u"Обновить"}};

}  // namespace

DBNavigator::DBNavigator(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int i = 0; i < kButtons; ++i) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(kFaces[i].name));
        b->setText(QString::fromUtf16(kFaces[i].glyph));
        b->setAccessibleName(QString::fromUtf16(kFaces[i].spoken));
        b->setFocusPolicy(Qt::TabFocus);  // reached by Tab, pressed by Space; a click leaves it
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        row->addWidget(b);
        buttons_[size_t(i)] = b;
        // i is captured by value, so each lambda keeps its own button index.
        connect(b, &QToolButton::clicked, this, [this, i] { press(Button(i)); });
    }
    // All buttons start visible; updateButtons then disables them all, since no dataset is set
    // yet.
    visible_.fill(true);
    updateButtons();
}

void DBNavigator::setDataset(Dataset* dataset) {
    // Drops every connection from the old dataset to this navigator before taking the new one.
    if (dataset_) disconnect(dataset_, nullptr, this, nullptr);
    dataset_ = dataset;
    if (dataset) {
        connect(dataset, &Dataset::stateChanged, this, &DBNavigator::updateButtons);
        connect(dataset, &Dataset::reopened, this, &DBNavigator::updateButtons);
        // Clears the pointer when the dataset is destroyed, so later calls to act() and
        // updateButtons see no dataset.
        connect(dataset, &QObject::destroyed, this, [this] {
            dataset_ = nullptr;
            updateButtons();
        });
    }
    updateButtons();
}

void DBNavigator::setVisibleButtons(const std::vector<Button>& buttons) {
    // Buttons not named in the list are hidden; a button named twice is simply set twice.
    visible_.fill(false);
    for (Button b : buttons) visible_[size_t(b)] = true;
    for (int i = 0; i < kButtons; ++i) buttons_[size_t(i)]->setVisible(visible_[size_t(i)]);
}

bool DBNavigator::isButtonVisible(Button b) const { return visible_[size_t(b)]; }

void DBNavigator::setHints(const QStringList& hints) {
    hints_ = hints;
    updateHints();
}

void DBNavigator::setShowHint(bool on) {
    showHint_ = on;
    updateHints();
}

void DBNavigator::updateHints() {
    // A button past the end of hints_ gets no tool tip. With three hints, buttons from nbLast on
    // show none, and all buttons show none while showHint_ is off.
    for (int i = 0; i < kButtons; ++i)
        buttons_[size_t(i)]->setToolTip(showHint_ && i < hints_.size() ? hints_[i] : QString());
}

void DBNavigator::press(Button b) {
    // A click does not move the focus to the button, so the edited control still holds it here;
    // its editing ends before the action reads or moves the dataset.
    finishFocusedEditing();
    // An exception from the action goes to the error dialog, and clicked is then not emitted.
    runGuarded([&] {
        act(b);
        emit clicked(b);
    });
}

// The button's own action. Delete has none: records are never erased from these lists.
void DBNavigator::act(Button b) {
    if (!dataset_) return;
    Dataset& ds = *dataset_;
    switch (b) {
        case nbFirst:
            return ds.first();
        case nbPrior:
            return ds.moveTo(ds.recNo() - 1);
        case nbNext:
            return ds.next();
        case nbLast:
            return ds.last();
        case nbInsert:
            return ds.insert();
        case nbDelete:
            return;
        case nbEdit:
            return ds.edit();
        case nbPost:
            return ds.post();
        case nbCancel:
            return ds.cancel();
        case nbRefresh: {
            // Read the rows again and stay at the same place.
            const int row = ds.recNo();
            // Closing and reopening reads the rows again; the old position is then limited to the
            // new last row, so row 7 with 5 rows read becomes row 4.
            ds.close();
            ds.open();
            return ds.moveTo(std::min(row, ds.recordCount() - 1));
        }
    }
}

void DBNavigator::updateButtons() {
    const bool open = dataset_ && dataset_->active();
    // Post and Cancel are enabled only in Edit or Insert and Edit only outside them; every other
    // button, Delete included, is enabled whenever the dataset is open.
    const bool editing = open && (dataset_->state() == Dataset::State::Edit ||
                                  dataset_->state() == Dataset::State::Insert);
    for (int i = 0; i < kButtons; ++i) {
        bool on = open;
        if (i == nbCancel || i == nbPost) on = editing;
        if (i == nbEdit) on = open && !editing;
        buttons_[size_t(i)]->setEnabled(on);
    }
}
