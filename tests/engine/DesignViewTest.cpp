// The design page driven by the mouse and the keyboard as the operator works on it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

#include "engine/EngineSupport.h"
#include "engine/windows/DesignView.h"
#include "support/Expect.h"
#include "support/ScriptedDialogs.h"

// Boxes in test messages.
static void PrintTo(const QRectF& r, std::ostream* os) {
    *os << r.x() << ", " << r.y() << " " << r.width() << "x" << r.height();
}

namespace {

// References give a band, then an object's index within that band. All three sit in the master
// data band (band 1), in the order the sheet lists them.
constexpr ObjectRef kFirst{1, 0};   // a text at 2.5, 0.5 mm: off the grid
constexpr ObjectRef kSecond{1, 1};  // a text at 50, 0
// Its box has zero height, so a rubber band or a handle reaches it only at y = 10 mm of the band.
constexpr ObjectRef kLine{1, 2};    // across the band at 10 mm

// Band 0 is the page header and band 1 the master data. Tests compare the document with a fresh
// copy of this template to prove that an undo left nothing behind.
Template sheet() {
    return templateOf(QStringLiteral(R"(<report version="1">
      <page paper="A4" orientation="portrait" left="10" top="10" right="10" bottom="10"/>
      <band type="pageHeader" height="10">
        <text x="0" y="0" width="100" height="6">Лист [PAGE]</text>
      </band>
      <band type="masterData" height="20">
        <text x="2.5" y="0.5" width="40" height="6" frame="all">[SqlZAKAZ."FTOVARD"]</text>
        <text x="50" y="0" width="30" height="6" align="right">[SqlZAKAZ."FKOLVO"]</text>
        <line x="0" y="10" width="190" height="0"/>
      </band>
    </report>)"));
}

class DesignViewTest : public ::testing::Test {
  protected:
    // Each test starts from the unedited sheet. At zoom 5 the helpers turn millimetres into pixels
    // by multiplying by five. A grid step of 1 mm makes snapped values whole millimetres.
    void SetUp() override {
        doc.reset(sheet(), QString());
        view.setZoom(5);  // a pixel is 0.2 mm
        view.setGridStep(1);
        view.show();
        view.activateWindow();
        // Key clicks go to the focused widget, so the window must be active first. If it never
        // becomes active, the ASSERT stops the setup and so the test.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
        view.setFocus();
    }

    // A point of a band, mm from its top left corner.
    QPoint at(int band, double x, double y) const {
        // Scales the millimetre offset by the zoom, adds it to the band's pixel corner and rounds
        // to the nearest pixel. Band 0 at x = 150 mm lands 750 px right of its left edge.
        return (view.bandRect(band).topLeft() + QPointF(x, y) * view.zoom()).toPoint();
    }
    QPoint centre(ObjectRef ref) const { return view.objectRect(ref).center().toPoint(); }
    const ReportObject& object(ObjectRef ref) const { return doc.object(ref); }
    // Each entry of the undo stack is one step the operator can take back, so the count shows how
    // many steps an action made.
    int steps() { return doc.undoStack().count(); }

    void click(QPoint p, Qt::KeyboardModifiers mods = {}) {
        QTest::mouseClick(&view, Qt::LeftButton, mods, p);
    }
    // Presses, moves there in two steps and holds the button.
    void dragHeld(QPoint from, QPoint to, Qt::KeyboardModifiers mods = {}) {
        QTest::mousePress(&view, Qt::LeftButton, mods, from);
        // The halfway move gives the view a move event before the last one, as a real drag does.
        QTest::mouseMove(&view, from + (to - from) / 2);
        QTest::mouseMove(&view, to);
    }
    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = {}) {
        dragHeld(from, to, mods);
        // Released at the end point with the same modifiers as the press.
        QTest::mouseRelease(&view, Qt::LeftButton, mods, to);
    }
    static void key(int k, Qt::KeyboardModifiers mods = {}) {
        // Sent to whatever has the focus, not to the view, so keys reach the in-place editor while
        // it is open.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(k), mods);
    }
    // Types into the focused widget key by key, letters outside ASCII too.
    static void type(const QString& text) {
        // Each character goes as event text with no key code. Letters such as Cyrillic ones, which
        // have no Qt::Key of their own, still arrive this way.
        for (QChar c : text)
            QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown,
                                QString(c), {});
    }
    QPlainTextEdit* focusedEditor() const {
        // Null both when no editor is open and when one is open but has lost the focus.
        return QApplication::focusWidget() == view.textEditor() ? view.textEditor() : nullptr;
    }

    ScopedDialogs dialogs;
    DesignDocument doc;
    // The view is built from doc. Members are built in declaration order and destroyed in reverse,
    // so doc exists before the view and outlives it.
    DesignView view{doc};
};

using Refs = std::vector<ObjectRef>;

}  // namespace

TEST_F(DesignViewTest, ClickShiftClickAndRubberBandSelect) {
    QSignalSpy current(&view, &DesignView::currentBandChanged);
    // A plain click replaces the selection. Shift+click adds an unselected object and removes a
    // selected one.
    click(centre(kFirst));
    EXPECT_EQ(doc.selection(), Refs{kFirst});
    click(centre(kSecond), Qt::ShiftModifier);
    EXPECT_EQ(doc.selection(), (Refs{kFirst, kSecond}));
    click(centre(kFirst), Qt::ShiftModifier);
    EXPECT_EQ(doc.selection(), Refs{kSecond});

    // The header's only text is 100 mm wide, so 150 mm is empty space. The click clears the
    // selection and makes band 0 current.
    click(at(0, 150, 5));  // empty place of the page header
    EXPECT_TRUE(doc.selection().empty());
    EXPECT_EQ(view.currentBand(), 0);

    // The box touches the second text and the line, not the first text.
    drag(at(1, 45, 3), at(1, 55, 12));
    // The box spans 45 to 55 mm across and 3 to 12 mm down. The second text (50 to 80 across, 0 to
    // 6 down) and the line at 10 mm cross it; the first text, 2.5 to 42.5 across, does not.
    EXPECT_EQ(doc.selection(), (Refs{kSecond, kLine}));
    EXPECT_EQ(view.currentBand(), 1);
    // Dragged up and to the left, the box still covers 30 to 44 by 4 to 8 mm, which meets only the
    // first text. With Shift it is added after the objects already selected.
    drag(at(1, 44, 8), at(1, 30, 4), Qt::ShiftModifier);
    EXPECT_EQ(doc.selection(), (Refs{kSecond, kLine, kFirst}));
    // A click on one of several selected objects leaves it alone selected.
    click(centre(kSecond));
    EXPECT_EQ(doc.selection(), Refs{kSecond});
    // The current band changes three times: to band 1 on the first click, to band 0 at the empty
    // header, and back to band 1 with the box. The other clicks stay in a band that is already
    // current.
    EXPECT_EQ(current.size(), 3);
    // Selection is not an undo step, so none of the clicks or boxes above adds to the stack.
    EXPECT_EQ(steps(), 0);
}

TEST_F(DesignViewTest, DragMovesTheSelectionLiveAndAsOneStepWithTheCornerOnTheGrid) {
    // Without snap the pressed text moves by exactly the mouse's 10.4 by 4.6 mm: 2.5 + 10.4 = 12.9
    // and 0.5 + 4.6 = 5.1. With snap its corner goes to the grid instead, at 13 and 5.
    const struct {
        bool snap;
        double x, y;  // where the pressed text lands
    } cases[] = {{true, 13, 5}, {false, 12.9, 5.1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.snap);
        view.setSnap(c.snap);
        // A plain click comes first, so each round starts with only the first text selected before
        // the second is added.
        click(centre(kFirst));
        click(centre(kSecond), Qt::ShiftModifier);
        const QRectF before = view.objectRect(kSecond);
        const QPoint to = centre(kFirst) + QPoint(52, 23);  // 10.4 and 4.6 mm
        dragHeld(centre(kFirst), to);
        // While the button is held, only the view shows the move; the model and the undo stack
        // change on release.
        EXPECT_EQ(object(kFirst).x, 2.5);  // nothing changed yet, but it shows
        EXPECT_EQ(steps(), 0);
        // The 10.4 mm shift is 52 px at zoom 5, so the drawn box has moved more than 40 px.
        EXPECT_GT(view.objectRect(kSecond).left(), before.left() + 40);
        QTest::mouseRelease(&view, Qt::LeftButton, {}, to);

        EXPECT_EQ(object(kFirst).box(), QRectF(c.x, c.y, 40, 6));
        // The second text moves by the first one's delta and is not snapped itself. With snap it
        // goes to 50 + 10.5 = 60.5 across and 0 + 4.5 down.
        EXPECT_EQ(object(kSecond).box(), QRectF(50 + c.x - 2.5, c.y - 0.5, 30, 6));
        EXPECT_EQ(view.objectRect(kSecond).topLeft(),
                  before.topLeft() + QPointF(c.x - 2.5, c.y - 0.5) * 5);
        EXPECT_EQ(steps(), 1);
        // One undo takes the whole move back. Clearing the stack lets the next round count from
        // zero.
        doc.undoStack().undo();
        EXPECT_EQ(doc.reportTemplate(), sheet());
        doc.undoStack().clear();
    }
}

TEST_F(DesignViewTest, HandlesResizeToTheGrid) {
    // Each case drags one handle by a pixel offset. Bottom right of the second text: 80 + 7.2 and
    // 6 + 3.8 snap to 87 and 10, giving 37 by 10. Top left: 50 − 5.2 and 0 + 2.2 snap to 45 and 2
    // while the far corner stays put. The left handle pushed 42 mm right stops at the right side,
    // leaving width 0. The line's end handle ignores the 3.8 mm downward move and moves x to 5;
    // its middle handle gives it a height of 4.
    const struct {
        const char* handle;
        ObjectRef ref;
        QPointF corner;  // of the object's box, as a fraction of its size
        QPoint by;       // pixels
        QRectF result;
    } cases[] = {
        {"bottom right", kSecond, {1, 1}, {36, 19}, {50, 0, 37, 10}},  // 7.2, 3.8 mm
        {"top left", kSecond, {0, 0}, {-26, 11}, {45, 2, 35, 4}},      // -5.2, 2.2 mm
        {"left past the right side", kSecond, {0, 0.5}, {210, 0}, {80, 0, 0, 6}},
        {"line's end", kLine, {0, 0}, {26, 19}, {5, 10, 185, 0}},
        {"line's middle", kLine, {0.5, 0}, {0, 19}, {0, 10, 190, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.handle);
        click(centre(c.ref));
        const QRectF r = view.objectRect(c.ref);
        // The handle point is computed from the drawn rectangle, so it sits where the operator
        // would grab it at this zoom.
        const QPoint handle =
            QPointF(r.left() + r.width() * c.corner.x(), r.top() + r.height() * c.corner.y())
                .toPoint();
        drag(handle, handle + c.by);
        EXPECT_EQ(object(c.ref).box(), c.result);
        // A handle drag makes one step. Undoing and clearing restore the object and the count for
        // the next case.
        EXPECT_EQ(steps(), 1);
        doc.undoStack().undo();
        doc.undoStack().clear();
    }
}

TEST_F(DesignViewTest, ArrowKeysMoveAndShiftArrowsResizeEachRunOneStep) {
    click(centre(kSecond));
    // Three presses right and one down, with nothing else in between, make one step. Each press
    // moves one 1 mm grid step: 50 → 53 and 0 → 1.
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    key(Qt::Key_Down);
    EXPECT_EQ(object(kSecond).box(), QRectF(53, 1, 30, 6));
    EXPECT_EQ(steps(), 1);
    // Shift resizes instead: width 30 → 31 and height 6 → 5. This is a second step, because the
    // run of moves has ended.
    key(Qt::Key_Right, Qt::ShiftModifier);
    key(Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(object(kSecond).box(), QRectF(53, 1, 31, 5));
    EXPECT_EQ(steps(), 2);
    view.setSnap(false);
    // Without snap an arrow moves by 0.1 mm. This third run is its own step, so two undos land
    // back after the moves.
    key(Qt::Key_Left);
    EXPECT_EQ(object(kSecond).x, 52.9);

    doc.undoStack().undo();
    doc.undoStack().undo();
    EXPECT_EQ(object(kSecond).box(), QRectF(53, 1, 30, 6));
    doc.undoStack().undo();
    EXPECT_EQ(doc.reportTemplate(), sheet());
}

TEST_F(DesignViewTest, DraggingABandsLowerEdgeSetsItsHeight) {
    // 300 px right of the band's lower left corner is 60 mm in, a point on the lower edge itself.
    const QPoint edge = view.bandRect(1).bottomLeft().toPoint() + QPoint(300, 0);
    drag(edge, edge + QPoint(0, 26));  // 5.2 mm
    // The drag adds 5.2 mm, so 25.2 mm of height snaps to 25 mm, drawn 125 px tall.
    EXPECT_EQ(doc.band(1).height, 25);
    EXPECT_EQ(view.bandRect(1).height(), 25 * 5);
    const QPoint moved = view.bandRect(1).bottomLeft().toPoint() + QPoint(300, 0);
    // 200 px is 40 mm, twice the band's height. The height stops at zero however far above the top
    // the edge goes.
    drag(moved, moved - QPoint(0, 200));  // above its top: no height left
    EXPECT_EQ(doc.band(1).height, 0);
    EXPECT_EQ(steps(), 2);
    doc.undoStack().undo();
    EXPECT_EQ(doc.band(1).height, 25);
}

TEST_F(DesignViewTest, InsertPlacesAnObjectAtAClickOrOverADraggedBox) {
    const struct {
        ObjectKind kind;
        bool dragged;
        QRectF result;
    } cases[] = {
        {ObjectKind::Line, false, {100, 12, 40, 0}},
        {ObjectKind::Rect, false, {100, 12, 40, 20}},
        {ObjectKind::Rect, true, {100, 12, 21, 3}},
        {ObjectKind::Line, true, {100, 12, 21, 3}},
    };
    for (const auto& c : cases) {
        // Gives a distinct number to each case, from its kind and whether it was dragged.
        SCOPED_TRACE(int(c.kind) * 2 + c.dragged);
        view.startInsert(c.kind);
        if (c.dragged)
            drag(at(1, 100.2, 12.2), at(1, 120.6, 15.4));
        else
            click(at(1, 100.2, 12.2));
        // The band holds three objects, so the new one is the fourth. Undoing each insert keeps
        // that index free for the next case.
        const ObjectRef added{1, 3};
        EXPECT_EQ(doc.selection(), Refs{added});
        EXPECT_EQ(object(added).kind, c.kind);
        EXPECT_EQ(object(added).box(), c.result);
        EXPECT_EQ(object(added).frame, c.kind == ObjectKind::Rect ? FrameAll : 0);
        EXPECT_EQ(view.textEditor(), nullptr);
        doc.undoStack().undo();
    }
    // Esc leaves the insert mode: the next click selects.
    view.startInsert(ObjectKind::Rect);
    key(Qt::Key_Escape);
    click(centre(kSecond));
    EXPECT_EQ(doc.selection(), Refs{kSecond});
    EXPECT_EQ(doc.band(1).objects.size(), 3u);
    key(Qt::Key_Escape);  // and then clears the selection
    EXPECT_TRUE(doc.selection().empty());
    // Sent directly, so the event's accepted flag can be read after the view has handled it.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&view, &esc);
    EXPECT_FALSE(esc.isAccepted());  // nothing left to cancel: it goes on to close the window
}

TEST_F(DesignViewTest, ANewTextIsTypedInPlaceAndCtrlEnterTakesIt) {
    view.startInsert(ObjectKind::Text);
    // The click snaps 100.3, 12.2 to 100, 12 and places a new 40 by 6 text. It then opens the
    // editor on that text with the focus.
    click(at(1, 100.3, 12.2));
    QPlainTextEdit* editor = focusedEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(object({1, 3}).box(), QRectF(100, 12, 40, 6));
    type(QStringLiteral("Итого [SUM(SqlZAKAZ.\"FSUM\")]"));
    key(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(view.textEditor(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), &view);
    EXPECT_EQ(object({1, 3}).text, QStringLiteral("Итого [SUM(SqlZAKAZ.\"FSUM\")]"));
    // The insert and the typed text are two steps, so one undo leaves the new text in place with
    // its text empty.
    EXPECT_EQ(steps(), 2);
    doc.undoStack().undo();
    EXPECT_EQ(object({1, 3}).text, QString());
}

TEST_F(DesignViewTest, EscCancelsTheEditAndAClickOutsideTakesIt) {
    click(centre(kSecond));
    // Return on a selected text opens the in-place editor.
    key(Qt::Key_Return);
    ASSERT_NE(focusedEditor(), nullptr);
    type(QStringLiteral(" шт."));
    key(Qt::Key_Escape);
    EXPECT_EQ(view.textEditor(), nullptr);
    EXPECT_EQ(doc.reportTemplate(), sheet());
    EXPECT_EQ(doc.selection(), Refs{kSecond});  // the Esc went to the editor alone

    // F2 opens the editor as well. A click outside then commits the text and afterwards acts on
    // the place clicked.
    key(Qt::Key_F2);
    ASSERT_NE(focusedEditor(), nullptr);
    type(QStringLiteral(" шт."));
    click(at(1, 150, 15));
    EXPECT_EQ(view.textEditor(), nullptr);
    EXPECT_EQ(object(kSecond).text, QStringLiteral("[SqlZAKAZ.\"FKOLVO\"] шт."));
    EXPECT_TRUE(doc.selection().empty());  // the click went on to the empty place
    EXPECT_EQ(steps(), 1);
}

TEST_F(DesignViewTest, AMalformedExpressionIsRefusedWithTheEditorKeptOpen) {
    click(centre(kSecond));
    key(Qt::Key_Return);
    ASSERT_NE(focusedEditor(), nullptr);
    type(QStringLiteral(" [SUM("));
    // Ctrl with the keypad Enter commits just as Ctrl+Return does. The unclosed bracket makes the
    // view refuse the text with a message.
    key(Qt::Key_Enter, Qt::ControlModifier);
    ASSERT_EQ(dialogs.texts("message").size(), 1);
    EXPECT_EQ(focusedEditor(), view.textEditor());
    click(at(1, 150, 15));  // refused again: the click does nothing else
    EXPECT_EQ(dialogs.texts("message").size(), 2);
    EXPECT_EQ(doc.selection(), Refs{kSecond});
    ASSERT_NE(focusedEditor(), nullptr);
    EXPECT_EQ(doc.reportTemplate(), sheet());

    type(QStringLiteral("1)]"));
    // Once the expression is complete, finishing returns true and the typed text follows the old
    // text.
    EXPECT_TRUE(view.finishTextEdit());
    EXPECT_EQ(object(kSecond).text, QStringLiteral("[SqlZAKAZ.\"FKOLVO\"] [SUM(1)]"));
}

TEST_F(DesignViewTest, AnExpressionGoesIntoTheOpenEditorOrIntoANewTextAtAFreePlace) {
    click(centre(kSecond));  // a double click opens the editor
    QTest::mouseDClick(&view, Qt::LeftButton, {}, centre(kSecond));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, centre(kSecond));
    ASSERT_NE(focusedEditor(), nullptr);
    // With the editor open, the expression goes in at its cursor, here after the old text.
    view.insertExpression(QStringLiteral("[nakl]"));
    key(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(object(kSecond).text, QStringLiteral("[SqlZAKAZ.\"FKOLVO\"][nakl]"));

    view.insertExpression(QStringLiteral("[fdatezak]"));  // the current band: the last clicked
    const ObjectRef added{1, 3};
    // With no editor open, a new text holding the expression is added to band 1 and selected
    // alone.
    EXPECT_EQ(doc.selection(), Refs{added});
    EXPECT_EQ(object(added).text, QStringLiteral("[fdatezak]"));
    EXPECT_EQ(object(added).box(), QRectF(80, 0, 40, 6));  // right of the second text

    // An empty template has no band at all, so there is no current band to hold a text.
    doc.reset(Template{}, QString());
    view.insertExpression(QStringLiteral("[nakl]"));  // no band: nothing to add to
    EXPECT_EQ(steps(), 0);
}

TEST_F(DesignViewTest, WhatIsPastedOrTypedInPlaceIsBounded) {
    // 5000 characters, more than the editor keeps.
    QApplication::clipboard()->setText(QString(5000, QLatin1Char('a')));
    click(centre(kSecond));
    key(Qt::Key_F2);
    key(Qt::Key_V, Qt::ControlModifier);
    type(QStringLiteral("bc"));
    const QString text = view.textEditor()->toPlainText();
    // The editor stops at 4000 characters: the old 19-character text followed by 3981 pasted
    // letters. Because the text still ends in a, the typed bc did not get in.
    EXPECT_EQ(text.size(), 4000);
    EXPECT_TRUE(text.startsWith(QStringLiteral("[SqlZAKAZ.\"FKOLVO\"]aaa")));
    EXPECT_TRUE(text.endsWith(QLatin1Char('a')));
}
