#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>
#include <optional>

#include "catalogs/CatalogsTab.h"
#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"
#include "widgets/EditingDone.h"

namespace {

// What a key does in a book: a navigator button, or the write button (no navigator button).
struct BookKey {
    int key;
    bool grid;  // only in the book's list grid
    std::optional<DBNavigator::Button> button;
};

// In a list grid, Insert adds a record, F2 edits the current one; in the grid and the book's
// edit boxes, Esc cancels and Ctrl+Return writes.
constexpr BookKey kBookKeys[] = {{Qt::Key_Insert, true, DBNavigator::nbInsert},
                                 {Qt::Key_F2, true, DBNavigator::nbEdit},
                                 {Qt::Key_Escape, false, DBNavigator::nbCancel},
                                 {Qt::Key_Return, false, std::nullopt},
                                 {Qt::Key_Enter, false, std::nullopt}};

const BookKey* bookKey(const QKeyEvent& event, bool inGrid) {
    const Qt::KeyboardModifiers mods = event.modifiers() & ~Qt::KeypadModifier;
    for (const BookKey& k : kBookKeys) {
        if (k.key != event.key() || (k.grid && !inGrid)) continue;
        if (mods == (k.button ? Qt::NoModifier : Qt::ControlModifier)) return &k;
    }
    return nullptr;
}

// Presses a button as a click would; false when it cannot be pressed now. A navigator button
// ends the focused control's editing itself; before a write button the focus would move to it.
bool pressIfOffered(QAbstractButton* button, bool shown, bool finishEditing) {
    if (!shown || !button->isEnabled()) return false;
    if (finishEditing) finishFocusedEditing();
    button->click();
    return true;
}

}  // namespace

void CatalogsTab::connectKeys() {
    for (const CatalogBook& b : catalogBooks()) {
        (this->*b.grid)->installEventFilter(this);
        for (BookBox box : b.unlocked) (this->*box)->installEventFilter(this);
    }
}

// A book's key goes to the button that does the same; a key that finds its button disabled or
// hidden goes on to the control (F2 then opens the grid's cell editor).
bool CatalogsTab::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    for (const CatalogBook& b : catalogBooks()) {
        const bool inGrid = watched == this->*b.grid;
        const bool inBox = std::any_of(b.unlocked.begin(), b.unlocked.end(),
                                       [&](BookBox box) { return watched == this->*box; });
        if (!inGrid && !inBox) continue;
        const BookKey* k = bookKey(*static_cast<QKeyEvent*>(event), inGrid);
        if (!k) return false;
        DBNavigator* navigator = this->*b.navigator;
        return k->button ? pressIfOffered(navigator->button(*k->button),
                                          navigator->isButtonVisible(*k->button), false)
                         : pressIfOffered(this->*b.write, true, true);
    }
    return QObject::eventFilter(watched, event);
}
