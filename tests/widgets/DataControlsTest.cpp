#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"
#include "widgets/DBEdit.h"
#include "widgets/DBNavigator.h"

namespace {

using B = DBNavigator::Button;

// Three prices shown in a window by two bound boxes and a navigator, beside a plain box.
struct DataControlsTest : ::testing::Test {
    TestDb db;
    ScopedDialogs dialogs;
    Dataset prices{QStringLiteral("SqlRASCEN")};
    QWidget window;
    DBEdit* price = new DBEdit(&window);    // FCENAZ, a decimal
    DBEdit* product = new DBEdit(&window);  // FTOVAR, an integer
    DBNavigator* nav = new DBNavigator(&window);
    QLineEdit* other = new QLineEdit(&window);

    void SetUp() override {
        db.exec(
            QStringLiteral("insert into TRASCEN (_ID, FTOVAR, FCENAZ) values "
                           "(1, 10, 2.5), (2, 11, 1.2345), (3, 12, NULL)"));
        prices.setFileName(db.path());
        prices.setTableName(QStringLiteral("TRASCEN"));
        prices.query(QStringLiteral("select _ID, FTOVAR, FCENAZ from TRASCEN order by _ID"));
        price->setDataField(&prices, QStringLiteral("FCENAZ"));
        product->setDataField(&prices, QStringLiteral("FTOVAR"));
        nav->setDataset(&prices);
        auto* layout = new QVBoxLayout(&window);
        for (QWidget* w : std::initializer_list<QWidget*>{price, product, nav, other})
            layout->addWidget(w);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    void press(B b) { QTest::mouseClick(nav->button(b), Qt::LeftButton); }
    void focus(QWidget* w) {
        w->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(w->hasFocus());
    }
    QString stored(int row, const char* field) {
        return valueText(prices.value(row, prices.fieldIndex(QString::fromLatin1(field))));
    }
};

// The three roads by which text comes into a box without a key of its own.
void paste(QLineEdit* box, const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}

void drop(QLineEdit* box, const QString& text) {
    QMimeData data;
    data.setText(text);
    const QPoint at(box->width() - 2, box->height() / 2);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(box, &enter);
    QDropEvent event(at, Qt::CopyAction, &data, Qt::LeftButton, {}, QEvent::Drop);
    QApplication::sendEvent(box, &event);
}

void inputMethod(QLineEdit* box, const QString& text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(box, &event);
}

const std::pair<const char*, void (*)(QLineEdit*, const QString&)> kRoads[] = {
    {"paste", paste}, {"drop", drop}, {"input method", inputMethod}};

const QString kRefused = QStringLiteral(
    "Текст не принят: перевод строки, табуляция и другие управляющие символы в поле не "
    "допускаются.");

}  // namespace

TEST_F(DataControlsTest, BoxShowsTheFieldOfTheCurrentRecord) {
    EXPECT_EQ(price->text(), QStringLiteral("2,5"));
    EXPECT_EQ(product->text(), QStringLiteral("10"));
    prices.moveTo(1);
    EXPECT_EQ(price->text(), QStringLiteral("1,234")) << "display form 0.###";
    press(B::nbNext);
    EXPECT_EQ(price->text(), QString());
    EXPECT_EQ(product->text(), QStringLiteral("12"));
    prices.close();
    EXPECT_EQ(product->text(), QString());

    price->setColor(QColor(0xC0, 0xDC, 0xC0));
    EXPECT_EQ(price->color(), QColor(0xC0, 0xDC, 0xC0));
}

TEST_F(DataControlsTest, TypedTextGoesIntoTheRecordOnlyWhileEditing) {
    focus(price);
    price->selectAll();
    QTest::keyClicks(price, QStringLiteral("7"));
    EXPECT_EQ(price->text(), QStringLiteral("7"));
    EXPECT_EQ(stored(0, "FCENAZ"), QStringLiteral("2,5")) << "browsing: the record keeps its value";

    press(B::nbEdit);
    ASSERT_EQ(prices.state(), Dataset::State::Edit);
    EXPECT_EQ(price->text(), QStringLiteral("2,5")) << "the record shows again";
    price->selectAll();
    QTest::keyClicks(price, QStringLiteral("3,75"));
    EXPECT_EQ(price->text(), QStringLiteral("3,75"));
    EXPECT_EQ(prices.field(QStringLiteral("FCENAZ")).asDecimal(), *Decimal::parse("3,75"));

    // Text that is no number of the field's kind leaves it empty and stays in the box.
    focus(product);
    QTest::keyClicks(product, QStringLiteral("x"));
    EXPECT_EQ(product->text(), QStringLiteral("10x"));
    EXPECT_TRUE(prices.field(QStringLiteral("FTOVAR")).isNull());

    press(B::nbCancel);
    EXPECT_EQ(price->text(), QStringLiteral("2,5"));
    EXPECT_EQ(product->text(), QStringLiteral("10"));

    // A read-only box takes no typing at all.
    press(B::nbEdit);
    price->setReadOnly(true);
    focus(price);
    QTest::keyClicks(price, QStringLiteral("9"));
    EXPECT_EQ(price->text(), QStringLiteral("2,5"));
    EXPECT_EQ(stored(0, "FCENAZ"), QStringLiteral("2,5"));
}

TEST_F(DataControlsTest, BoxReportsEditingDoneOnExitEnterAndNavigatorClicks) {
    QSignalSpy done(price, &DBEdit::editingDone);
    price->setReadOnly(true);
    focus(price);
    focus(other);
    EXPECT_EQ(done.count(), 1) << "focus lost, read-only and nothing typed";

    focus(price);
    QTest::keyClick(price, Qt::Key_Return);
    EXPECT_EQ(done.count(), 2);

    // The navigator's buttons take no focus: the box keeps it and still reports.
    QSignalSpy clicked(nav, &DBNavigator::clicked);
    press(B::nbNext);
    EXPECT_TRUE(price->hasFocus());
    EXPECT_EQ(done.count(), 3);
    EXPECT_EQ(clicked.count(), 1);
}

TEST_F(DataControlsTest, KeyFilterSeesEveryTypedCharacter) {
    price->setKeyFilter([](QChar& key) {
        if (key == QLatin1Char('.')) key = QLatin1Char(',');
        if (key.isLetter()) key = QChar();
    });
    press(B::nbEdit);
    focus(price);
    price->clear();
    QTest::keyClicks(price, QStringLiteral("1.5a"));
    EXPECT_EQ(price->text(), QStringLiteral("1,5"));
    QTest::keyClick(price, Qt::Key_Backspace);
    QTest::keyClick(price, Qt::Key_Home);
    QTest::keyClick(price, Qt::Key_Delete);
    EXPECT_EQ(price->text(), QStringLiteral(",")) << "editing keys pass the filter untouched";
}

TEST_F(DataControlsTest, NavigatorButtonsFollowTheDatasetState) {
    auto enabled = [&] {
        QString out;
        for (int b = 0; b < DBNavigator::kButtons; ++b)
            out += nav->button(B(b))->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return out;
    };
    // First Prior Next Last Insert Delete Edit Post Cancel Refresh
    EXPECT_EQ(enabled(), QStringLiteral("1111111001"));
    press(B::nbEdit);
    EXPECT_EQ(enabled(), QStringLiteral("1111110111"));
    press(B::nbCancel);
    press(B::nbInsert);
    EXPECT_EQ(enabled(), QStringLiteral("1111110111"));
    prices.close();
    EXPECT_EQ(enabled(), QStringLiteral("0000000000"));
    nav->setDataset(nullptr);
    EXPECT_EQ(enabled(), QStringLiteral("0000000000"));
}

TEST_F(DataControlsTest, NavigatorActsBeforeItReportsTheClick) {
    std::vector<std::pair<B, int>> seen;  // button, current row when reported
    std::vector<Dataset::State> states;
    QObject::connect(nav, &DBNavigator::clicked, [&](B b) {
        seen.push_back({b, prices.recNo()});
        states.push_back(prices.state());
    });
    press(B::nbLast);
    press(B::nbPrior);
    press(B::nbFirst);
    press(B::nbNext);
    press(B::nbInsert);
    press(B::nbCancel);
    const std::vector<std::pair<B, int>> expected = {{B::nbLast, 2},   {B::nbPrior, 1},
                                                     {B::nbFirst, 0},  {B::nbNext, 1},
                                                     {B::nbInsert, 1}, {B::nbCancel, 1}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(states[4], Dataset::State::Insert);
    EXPECT_EQ(states[5], Dataset::State::Browse);
    EXPECT_EQ(prices.recordCount(), 3);

    // Refresh reads the rows again and stays at the same place.
    db.exec(QStringLiteral("update TRASCEN set FTOVAR = 21 where _ID = 2"));
    press(B::nbRefresh);
    EXPECT_EQ(prices.recNo(), 1);
    EXPECT_EQ(product->text(), QStringLiteral("21"));
}

TEST_F(DataControlsTest, NavigatorShowsItsButtonSetAndHintsOnlyWhenAsked) {
    nav->setHints({QStringLiteral("Первая "), QStringLiteral("Предыдущая ")});
    EXPECT_EQ(nav->button(B::nbFirst)->toolTip(), QString());
    nav->setShowHint(true);
    EXPECT_EQ(nav->button(B::nbFirst)->toolTip(), QStringLiteral("Первая "));
    EXPECT_EQ(nav->button(B::nbNext)->toolTip(), QString());

    nav->setVisibleButtons({B::nbCancel, B::nbEdit});
    for (int b = 0; b < DBNavigator::kButtons; ++b) {
        const bool shown = b == B::nbCancel || b == B::nbEdit;
        EXPECT_EQ(nav->button(B(b))->isVisible(), shown) << b;
        EXPECT_EQ(nav->isButtonVisible(B(b)), shown) << b;
    }
    QCoreApplication::processEvents();
    EXPECT_GT(nav->button(B::nbCancel)->width(), nav->width() / 3)
        << "the shown buttons share the row";
}

// Text that comes by any road passes the key filter character by character, as typed keys do;
// control characters never stay.
TEST_F(DataControlsTest, KeyFilterSeesPastedDroppedAndInputMethodText) {
    price->setKeyFilter([](QChar& key) {
        if (key == QLatin1Char('-')) key = QLatin1Char(',');
        if (key.isLetter()) key = QChar();
    });
    press(B::nbEdit);
    for (const auto& [road, enter] : kRoads) {
        SCOPED_TRACE(road);
        focus(price);
        price->clear();
        enter(price, QStringLiteral("-3a\n\t5"));
        EXPECT_EQ(price->text(), QStringLiteral(",35"));
        EXPECT_EQ(prices.field(QStringLiteral("FCENAZ")).asDecimal(), *Decimal::parse("0,35"));
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialogs.shown.empty());
}

// Without a key filter a change that would add a line break or another control character is
// undone, however it came, and a message says why; a stored text that holds one shows as it is
// and can still be edited.
TEST_F(DataControlsTest, BoxRefusesControlCharactersWithAMessage) {
    press(B::nbEdit);
    for (const auto& [road, enter] : kRoads) {
        SCOPED_TRACE(road);
        for (const QString& text :
             {QStringLiteral("7\n8"), QStringLiteral("\t"), QStringLiteral("7\u2028")}) {
            dialogs.shown.clear();
            focus(price);
            enter(price, text);
            EXPECT_EQ(price->text(), QStringLiteral("2,5"));
            EXPECT_EQ(stored(0, "FCENAZ"), QStringLiteral("2,5"));
            QCoreApplication::processEvents();
            EXPECT_EQ(dialogs.texts(QStringLiteral("message")), QStringList{kRefused});
        }
    }

    dialogs.shown.clear();
    prices.field(QStringLiteral("FCENAZ")).setValue(QStringLiteral("1\n2"));
    EXPECT_EQ(price->text(), QStringLiteral("1\n2"));
    focus(price);
    QTest::keyClick(price, Qt::Key_End);
    QTest::keyClicks(price, QStringLiteral("3"));
    EXPECT_EQ(price->text(), QStringLiteral("1 23")) << "an edited text keeps no line break";
    QTest::keyClick(price, Qt::Key_Home);
    QTest::keyClick(price, Qt::Key_Right);
    QTest::keyClick(price, Qt::Key_Delete);
    EXPECT_EQ(price->text(), QStringLiteral("123"));
    EXPECT_EQ(prices.field(QStringLiteral("FCENAZ")).asDecimal(), *Decimal::parse("123"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialogs.shown.empty());
}

// A stored text with control characters, replaced or extended by a text that also holds one,
// is refused as any other: the count of control characters is no pass.
TEST_F(DataControlsTest, StoredControlCharactersLetNoOtherIn) {
    press(B::nbEdit);
    for (const auto& [road, enter] : kRoads) {
        SCOPED_TRACE(road);
        for (const bool replace : {true, false}) {
            dialogs.shown.clear();
            prices.field(QStringLiteral("FCENAZ")).setValue(QStringLiteral("1\n2"));
            focus(price);
            if (replace) price->selectAll();
            enter(price, QStringLiteral("3\n4"));
            EXPECT_EQ(price->text(), QStringLiteral("1\n2"));
            QCoreApplication::processEvents();
            EXPECT_EQ(dialogs.texts(QStringLiteral("message")), QStringList{kRefused});
        }
    }
}

// A box takes no more characters than its field holds (24 for a number), by any road, and says
// so; a longer text already stored may be shortened, not lengthened.
TEST_F(DataControlsTest, BoxTakesNoMoreThanItsFieldHolds) {
    const QString refused =
        QStringLiteral("Текст не принят: в поле помещается не более 24 знаков.");
    press(B::nbEdit);
    const auto typeKeys = [](QLineEdit* box, const QString& text) { QTest::keyClicks(box, text); };
    std::vector<std::pair<const char*, void (*)(QLineEdit*, const QString&)>> roads(
        std::begin(kRoads), std::end(kRoads));
    roads.emplace_back("typed", typeKeys);
    for (const auto& [road, enter] : roads) {
        SCOPED_TRACE(road);
        dialogs.shown.clear();
        prices.field(QStringLiteral("FCENAZ")).setValue(QStringLiteral("1"));
        focus(price);
        QTest::keyClick(price, Qt::Key_End);
        enter(price, QString(23, QLatin1Char('2')));
        EXPECT_EQ(price->text().size(), 24);
        enter(price, QStringLiteral("3"));
        EXPECT_EQ(price->text().size(), 24);
        QCoreApplication::processEvents();
        EXPECT_EQ(dialogs.texts(QStringLiteral("message")), QStringList{refused});
    }

    dialogs.shown.clear();
    prices.field(QStringLiteral("FCENAZ")).setValue(QString(30, QLatin1Char('5')));
    focus(price);
    QTest::keyClick(price, Qt::Key_End);
    QTest::keyClick(price, Qt::Key_Backspace);
    EXPECT_EQ(price->text().size(), 29);
    QTest::keyClicks(price, QStringLiteral("6"));
    EXPECT_EQ(price->text().size(), 29);
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.texts(QStringLiteral("message")), QStringList{refused});
}

// Text the program sets into the box while the record is edited reaches the record as typed
// text does, and stays when another field of the record changes; while browsing it stays in
// the box only.
TEST_F(DataControlsTest, TextSetByTheProgramGoesIntoTheRecordWhileEditing) {
    price->setText(QStringLiteral("9"));
    EXPECT_EQ(stored(0, "FCENAZ"), QStringLiteral("2,5"));
    press(B::nbEdit);
    EXPECT_EQ(price->text(), QStringLiteral("2,5"));
    price->setText(QStringLiteral("9"));
    focus(product);
    QTest::keyClicks(product, QStringLiteral("1"));
    EXPECT_EQ(price->text(), QStringLiteral("9"));
    prices.post();
    EXPECT_EQ(stored(0, "FCENAZ"), QStringLiteral("9"));
    EXPECT_EQ(stored(0, "FTOVAR"), QStringLiteral("101"));
}
