/*
 * Checks that, at the design size, every control on each page of PageControl2 is whole on screen
 * and overlaps no other control. visiblePart maps a control's rectangle up through its parents to
 * the sheet and cuts it by each parent's bounds, so a clipped control comes back smaller than its
 * own size.
 */
#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include "catalogs/CatalogsFixture.h"
#include "widgets/DBGrid.h"
#include "widgets/DBNavigator.h"

namespace {

// The part of a control that its parents leave visible, in the sheet's coordinates.
QRect visiblePart(QWidget* control, QWidget* sheet) {
    QRect r = control->rect();
    // Each step moves r into the parent's coordinates and cuts it to the parent's rect. control
    // must lie inside sheet, because the walk only stops on reaching it.
    for (QWidget* w = control; w != sheet; w = w->parentWidget())
        r = r.translated(w->pos()).intersected(w->parentWidget()->rect());
    return r;
}

}  // namespace

// At the design size every control of every sub-tab is whole on screen and none covers another.
TEST_F(CatalogsTest, EverySubTabShowsAllItsControlsAtTheDesignSize) {
    for (int i = 0; i < tab().PageControl2->count(); ++i) {
        QWidget* sheet = tab().PageControl2->widget(i);
        show(sheet);
        std::vector<QWidget*> controls;
        for (QWidget* w : sheet->findChildren<QWidget*>()) {
            // A navigator counts as one control, so its own buttons are left out and only buttons
            // outside navigators are checked one by one.
            const bool leaf = qobject_cast<QLabel*>(w) || qobject_cast<QLineEdit*>(w) ||
                              qobject_cast<DBNavigator*>(w) || qobject_cast<DBGrid*>(w) ||
                              (qobject_cast<QAbstractButton*>(w) &&
                               !qobject_cast<DBNavigator*>(w->parentWidget()));
            if (leaf && w->isVisibleTo(sheet)) controls.push_back(w);
        }
        for (QWidget* w : controls) {
            const QString name =
                w->objectName().isEmpty() ? w->property("text").toString() : w->objectName();
            EXPECT_EQ(visiblePart(w, sheet).size(), w->size())
                << sheet->objectName().toStdString() << ": " << name.toStdString();
            for (QWidget* other : controls)
                if (other < w && visiblePart(w, sheet).intersects(visiblePart(other, sheet)))
                    ADD_FAILURE() << name.toStdString() << " covers "
                                  << other->objectName().toStdString()
                                  << other->property("text").toString().toStdString();
        }
    }
}
