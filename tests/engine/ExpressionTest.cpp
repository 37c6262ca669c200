// Expressions, variables, number formats, amounts in words and text placement, in the PDF.

#include <gtest/gtest.h>

#include "engine/DesignDocument.h"
#include "engine/EngineSupport.h"
#include "engine/Expression.h"
#include "engine/NumberText.h"
#include "engine/Report.h"
#include "engine/ReportError.h"
#include "support/Expect.h"

namespace {

// One case: the text of a template object, its number format (or an empty string for none), and
// the exact text the PDF must show after the case's label.
struct Case {
    const char* text;
    const char* format;
    const char* expected;
};

// The cases read the single row of the first test (QTY 2,5, PRICE 10,1, and TEXTSUM as the string
// "1234567,8") and the variables nakl, fdatezak and ccs that its callback sets. Results print with
// a decimal comma, and division by zero and unset names print nothing. Names differ by case.
// FORMAT rounds half to even, so 0.125 gives 0,12 and 0.135 gives 0,14.
const Case kCases[] = {
    {"[R.\"NAME\"]", "", "Кекс «Весна»"},
    {"[R.\"QTY\"] шт. по [R.\"PRICE\"]", "", "2,5 шт. по 10,1"},
    {"[R.\"QTY\"*R.\"PRICE\"]", "", "25,25"},
    {"[R.\"QTY\" * R.\"PRICE\"]", "0.00", "25,25"},
    {"[0.1 + 0.2]", "", "0,3"},
    {"[(1 + 2) * -3 / 4]", "", "-2,25"},
    {"[10 / 3]", "0.####", "3,3333"},
    {"[1 / 0]", "", ""},
    {"[R.\"TEXTSUM\"]", "# ##0.00", "1 234 567,80"},
    {"[R.\"TEXTSUM\" + 0.2]", "", "1234568"},
    {"[R.\"TEXTSUM\"]", "", "1234567,8"},
    {"[FORMAT(R.\"QTY\", '000.0')]", "", "002,5"},
    {"[FORMAT(0.125, '0.00')] [FORMAT(0.135, '0.00')]", "", "0,12 0,14"},
    {"Накладная № [nakl] от [fdatezak]", "", "Накладная № 17 от 05.03.2024"},
    {"[Nakl][NAKL][unknown]", "", ""},
    {"[ccs] стр.", "", "3 стр."},
    {"[WORDS(R.\"TEXTSUM\")]", "",
     "Один миллион двести тридцать четыре тысячи пятьсот шестьдесят семь рублей 80 копеек"},
    {"[words(ccs * 7)]", "", "Двадцать один рубль 00 копеек"},
    {"[NUMWORDS(ccs)] записи, [numwords(R.\"TEXTSUM\")]", "",
     "три записи, один миллион двести тридцать четыре тысячи пятьсот шестьдесят семь"},
    {"[IF(R.\"QTY\", 'есть', 'нет')] [IF(0, 'есть', 'нет')] [IF(' ', 1, 2)] [IF(unknown, 1, 2)]",
     "", "есть нет 2 2"},
    {"[IF(0, R.\"NAME\" * 2, R.\"QTY\" * 2)]", "0.00", "5,00"},  // the other branch is not made
    {"Шапка[IF(CONTINUED, ' (продолжение)', '')]", "", "Шапка"},
};

// Each case is a label and a text object on a line of its own, all in one band.
QString casesTemplate() {
    // Case i sits at y = 6·i mm: a 15 mm label "#i:" at x 0 and a 185 mm text cell at x 15, each 5
    // mm high, so rows never overlap and pdftotext keeps each on its own line. Case 3, for
    // example, is at y 18.
    QString objects;
    for (size_t i = 0; i < std::size(kCases); ++i) {
        const Case& c = kCases[i];
        // The format attribute is written only when the case has one. The text is HTML-escaped so
        // its quotes and any markup characters stay valid XML content.
        objects +=
            QStringLiteral(R"(<text x="0" y="%1" width="15" height="5">#%2:</text>)"
                           R"(<text x="15" y="%1" width="185" height="5"%3>%4</text>)")
                .arg(i * 6)
                .arg(i)
                .arg(*c.format ? QStringLiteral(" format=\"%1\"").arg(QLatin1String(c.format))
                               : QString())
                .arg(QString::fromUtf8(c.text).toHtmlEscaped());
    }
    // The title band is 6 mm high per case, so every row fits inside the one band.
    return QStringLiteral(
               R"(<report version="1"><page paper="A4" orientation="portrait" left="5" top="5" right="5" bottom="5"/><band type="reportTitle" height="%1">%2</band></report>)")
        .arg(std::size(kCases) * 6)
        .arg(objects);
}

}  // namespace

TEST(ReportExpressions, FieldsVariablesArithmeticFormatsAndWordsGiveExactTexts) {
    // Decimal units are ten-thousandths, as the expected texts show: 25000 units print as 2,5 and
    // 101000 as 10,1, so QTY*PRICE is 25,25.
    TableSource source(QStringLiteral("R"),
                       {QStringLiteral("NAME"), QStringLiteral("QTY"), QStringLiteral("PRICE"),
                        QStringLiteral("TEXTSUM")},
                       {{"Кекс «Весна»", Value(Decimal::fromUnits(25000)),
                         Value(Decimal::fromUnits(101000)), "1234567,8"}});
    QStringList asked;
    Report report;
    report.setTemplate(templateOf(casesTemplate()));
    report.setDataSource(&source);
    // Only three names get a value. Every name asked for is recorded, and the rest are left
    // untouched, which the cases expect to print as nothing.
    report.setVariableCallback([&](const QString& name, Value& value) {
        asked << name;
        if (name == QLatin1String("nakl")) value = qint64(17);
        if (name == QLatin1String("fdatezak")) value = QStringLiteral("05.03.2024");
        if (name == QLatin1String("ccs")) value = qint64(3);
    });
    QTemporaryDir dir;
    // Layout mode keeps each 5 mm row on one line of text, so the lines can be searched by label.
    const QStringList lines = pdfText(writePdf(report.prepare(), dir)).split(QLatin1Char('\n'));
    for (size_t i = 0; i < std::size(kCases); ++i) {
        SCOPED_TRACE(kCases[i].text);
        const QString label = QStringLiteral("#%1:").arg(i);
        // The trailing colon in the label keeps "#1:" from matching the line of "#10:". Trimming
        // removes the indentation that layout mode adds.
        const auto line = std::find_if(lines.begin(), lines.end(), [&](const QString& l) {
            return l.trimmed().startsWith(label);
        });
        // ASSERT ends the test before the end iterator could be dereferenced below.
        ASSERT_NE(line, lines.end());
        // What follows the label, trimmed, must be exactly the expected text.
        EXPECT_EQ(line->trimmed().mid(label.size()).trimmed(),
                  QString::fromUtf8(kCases[i].expected));
    }
    // Both spellings reached the callback as written, so variable names are passed on with their
    // case kept, not folded.
    EXPECT_TRUE(asked.contains(QStringLiteral("Nakl")) && asked.contains(QStringLiteral("NAKL")));
}

TEST(ReportExpressions, MalformedExpressionsAndNonNumbersAreClearErrors) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"[1 +]", "Ошибка в выражении [1 +]: выражение оборвано"},
        {"[(1]", "Ошибка в выражении [(1]: ожидается «)»"},
        {"Итог [SUM(1)", "Нет закрывающей скобки ] после «[SUM(1)»"},
        {"[MAX(1)]", "Ошибка в выражении [MAX(1)]: неизвестная функция MAX"},
        {"[IF(1, 2)]", "Ошибка в выражении [IF(1, 2)]: IF принимает аргументов: 3"},
        {"[SUM(SUM(1))]", "Ошибка в выражении [SUM(SUM(1))]: SUM внутри SUM"},
        {"[FORMAT(1, 'x')]", "Ошибка в выражении [FORMAT(1, 'x')]: неверный формат числа"},
        {"[R.\"NAME\" 1]", "Ошибка в выражении [R.\"NAME\" 1]: лишний текст «1»"},
    };
    // These errors come from CompiledText::compile alone, with no data or template: syntax, an
    // unknown function, a wrong argument count, SUM inside SUM, and a bad number format.
    for (const auto& c : cases)
        EXPECT_EQ(reportErrorOf([&] { CompiledText::compile(QString::fromUtf8(c.text)); }),
                  QString::fromUtf8(c.error))
            << c.text;

    // A text field used in arithmetic compiles, and fails only when preparing reads the row. The
    // message quotes both the value and the object's text.
    TableSource source(QStringLiteral("R"), {QStringLiteral("NAME")}, {{"Батон"}});
    Report report;
    report.setTemplate(templateOf(QStringLiteral(R"(<report version="1">
      <band type="masterData" height="5"><text x="0" y="0" width="40" height="5">[R."NAME" * 2]</text></band>
    </report>)")));
    report.setDataSource(&source);
    EXPECT_EQ(reportErrorOf([&] { report.prepare(); }),
              QStringLiteral("«Батон» не число (в тексте «[R.\"NAME\" * 2]»)"));
}

TEST(ReportExpressions, AmountsAndWholeNumbersInRussianWords) {
    const struct {
        qint64 kopecks;
        const char* words;
    } cases[] = {
        {0, "Ноль рублей 00 копеек"},
        {1, "Ноль рублей 01 копейка"},
        {100, "Один рубль 00 копеек"},
        {222, "Два рубля 22 копейки"},
        {511, "Пять рублей 11 копеек"},
        {1100, "Одиннадцать рублей 00 копеек"},
        {11400, "Сто четырнадцать рублей 00 копеек"},
        {100000, "Одна тысяча рублей 00 копеек"},
        {200000, "Две тысячи рублей 00 копеек"},
        {2100000, "Двадцать одна тысяча рублей 00 копеек"},
        {1200000000, "Двенадцать миллионов рублей 00 копеек"},
        {100000100, "Один миллион один рубль 00 копеек"},
        {-350, "Минус три рубля 50 копеек"},
    };
    // Units are ten-thousandths, so kopecks times 100 are whole kopecks: 222 kopecks are 22200
    // units, which is two rubles and 22 kopecks.
    for (const auto& c : cases)
        EXPECT_EQ(amountInWords(Decimal::fromUnits(c.kopecks * 100)), QString::fromUtf8(c.words));
    // Tenths of a kopeck round to the nearest kopeck, a half to the even one.
    EXPECT_EQ(amountInWords(Decimal::fromUnits(12345)), QStringLiteral("Один рубль 23 копейки"));
    // 12345 units are 1,2345 rubles, or 23,45 kopecks, which rounds down to 23. 12350 units are
    // 23,5 kopecks, an exact half, which goes to the even 24.
    EXPECT_EQ(amountInWords(Decimal::fromUnits(12350)), QStringLiteral("Один рубль 24 копейки"));

    // Whole numbers, as counts of records are written: masculine, the fraction left out.
    const struct {
        qint64 units;
        // At ten-thousandths, 29999 is 2,9999 and still reads "два", so the fraction is cut rather
        // than rounded. 22000000 is 2200.
        const char* words;
    } numbers[] = {
        {0, "ноль"},
        {10000, "один"},
        {29999, "два"},
        {120000, "двенадцать"},
        {210000, "двадцать один"},
        {10000000, "одна тысяча"},
        {22000000, "две тысячи двести"},
        {-50000, "минус пять"},
    };
    for (const auto& n : numbers)
        EXPECT_EQ(wholeInWords(Decimal::fromUnits(n.units)), QString::fromUtf8(n.words));
}

TEST(ReportExpressions, AlignmentRotationAndFramesPlaceTheText) {
    // Boxes in mm on a page with no margins; the PDF reports points (72 per inch).
    const QString xml = QStringLiteral(R"(<report version="1">
      <page paper="A4" orientation="portrait" left="0" top="0" right="0" bottom="0"/>
      <band type="reportTitle" height="100">
        <text x="10" y="10" width="100" height="10" align="right" valign="bottom" frame="all" fill="#e0e0e0">Справа</text>
        <text x="10" y="30" width="100" height="10" align="center">Посредине</text>
        <text x="10" y="50" width="10" height="40" rotation="90" align="center" valign="middle">Повёрнуто</text>
        <text x="40" y="50" width="20" height="20" wrap="true" size="12" bold="true" italic="true">слово слово слово</text>
        <line x="0" y="95" width="200" height="0" lineWidth="0.5"/>
        <rect x="120" y="10" width="20" height="20" fill="#ffcc00"/>
      </band>
    </report>)");
    Report report;
    report.setTemplate(templateOf(xml));
    QTemporaryDir dir;
    const auto words = pdfWords(writePdf(report.prepare(), dir));
    const auto find = [&](const char* text) {
        for (const PdfWord& w : words)
            if (w.text == QString::fromUtf8(text)) return w.box;
        ADD_FAILURE() << "no word " << text;
        return QRectF();
    };
    // Converts millimetres to points, about 2,835 points each, so template boxes can be compared
    // with pdftotext boxes.
    const double pt = 72 / 25.4;
    const QRectF right = find("Справа");
    // The box spans 10 to 110 mm and is right-aligned, so the word should end 0,5 mm inside its
    // right edge, at about 310,4 points.
    EXPECT_NEAR(right.right(), (110 - 0.5) * pt, 2.0);  // inside the padding
    // Bottom-aligned in a box that ends at y 20 mm, about 56,7 points.
    EXPECT_NEAR(right.bottom(), 20 * pt, 2.5);
    const QRectF centre = find("Посредине");
    // Centred in 10 to 110 mm, so its middle is at 60 mm.
    EXPECT_NEAR(centre.center().x(), 60 * pt, 1.5);
    const QRectF turned = find("Повёрнуто");
    // Turned 90 degrees, the word's box is tall and narrow. Requiring three times the width tells
    // it apart from an upright word.
    EXPECT_GT(turned.height(), 3 * turned.width()) << "read from bottom to top";
    // The box spans x 10 to 20 mm and y 50 to 90 mm, and the word is centred both ways, so its
    // middle should be at (15, 70) mm.
    EXPECT_NEAR(turned.center().y(), 70 * pt, 2.0);
    EXPECT_NEAR(turned.center().x(), 15 * pt, 2.0);
    int wrapped = 0;
    double previousTop = -1;
    // Each "слово" must start lower than the one before. previousTop begins at -1 so the first
    // word always passes.
    for (const PdfWord& w : words)
        if (w.text == QStringLiteral("слово")) {
            ++wrapped;
            EXPECT_GT(w.box.top(), previousTop) << "one word a line in a 20 mm box";
            previousTop = w.box.top();
        }
    // The count catches a word that merged with another or went missing.
    EXPECT_EQ(wrapped, 3);
}

namespace {

QString repeated(const char* piece, int times) { return QString::fromUtf8(piece).repeated(times); }

// nested("(", 2, ")") gives "((1))". With "WORDS(" it nests calls instead of plain brackets.
QString nested(const char* open, int depth, const char* close) {
    return repeated(open, depth) + QStringLiteral("1") + repeated(close, depth);
}

// One text object on the third line of a template file.
QString oneText(const QString& content) {
    return QStringLiteral(
               "<report version=\"1\">\n<band type=\"reportTitle\" height=\"5\">\n"
               "<text x=\"0\" y=\"0\" width=\"50\" height=\"5\">%1</text></band></report>")
        .arg(content.toHtmlEscaped());
}

// The text of the first object a report prepares, or the error preparing it.
QString made(Report& report) {
    // reportErrorOf yields "(no error)" when nothing is thrown, and that string picks between the
    // text made and the error.
    QString text;
    const QString error =
        reportErrorOf([&] { text = report.prepare().pages().at(0).items.at(0).text; });
    return error == QStringLiteral("(no error)") ? text : error;
}

QString made(const Template& t) {
    Report report;
    report.setTemplate(t);
    return made(report);
}

}  // namespace

TEST(ReportExpressions, NestingAndLengthAreBoundedWhereTheTextIsRead) {
    // The depth limit is 32: 32 levels pass and 33 fail. Unary minus signs and nested calls count
    // as levels just as brackets do.
    const char* const deep = "вложенность глубже 32 уровней";
    const struct {
        const char* name;
        QString expression;
        const char* made;    // the text made, or nullptr when refused
        const char* reason;  // why it is refused
    } cases[] = {
        {"32 brackets", nested("(", 32, ")"), "1", nullptr},
        {"33 brackets", nested("(", 33, ")"), nullptr, deep},
        {"400 brackets", nested("(", 400, ")"), nullptr, deep},
        {"12 000 brackets", nested("(", 12000, ")"), nullptr, "выражение длиннее 1000 знаков"},
        {"32 minus signs", repeated("-", 32) + "1", "1", nullptr},
        {"33 minus signs", repeated("-", 33) + "1", nullptr, deep},
        {"33 calls", nested("WORDS(", 33, ")"), nullptr, deep},
        {"500 terms", "1" + repeated("+1", 499), "500", nullptr},
        {"a long chain of every operator", "0" + repeated("+6*2/3-1", 110), "330", nullptr},
        {"100 000 terms", "1" + repeated("+1", 99999), nullptr, "выражение длиннее 1000 знаков"},
    };
    // Expressions over 1000 characters are refused for length before depth, so 12 000 brackets (24
    // 001 characters) get the length message. "1" plus 499 "+1" is 999 characters and passes. The
    // operator chain is 881 characters, and each "+6*2/3-1" adds 3, so 110 pieces give 330.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("deep.lrf"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = QStringLiteral("[%1]").arg(c.expression);
        // Refusals quote at most 80 characters of the expression, followed by an ellipsis.
        const QString shown =
            c.expression.size() > 80 ? c.expression.left(80) + QStringLiteral("…") : c.expression;
        // Stays empty when the case is expected to succeed.
        const QString refusal = c.made ? QString()
                                       : QStringLiteral("Ошибка в выражении [%1]: %2")
                                             .arg(shown, QString::fromUtf8(c.reason));
        // The file is rewritten for every case and read back through readTemplate, so the checks
        // made while reading a file apply.
        writeAll(path, oneText(text).toUtf8());
        Template read;
        const QString error = reportErrorOf([&] { read = readTemplate(path); });
        if (c.made) {
            EXPECT_EQ(error, QStringLiteral("(no error)"));
            EXPECT_EQ(made(read), QString::fromUtf8(c.made));
        } else {
            // A file refuses a text too long for a paper before its expressions.
            const QString why = text.size() > Template::kMaxTextLength
                                    ? QStringLiteral("текст длиннее 4000 знаков")
                                    : refusal;
            EXPECT_EQ(error, QStringLiteral("Шаблон «%1», строка 3: %2").arg(path, why));
        }
        // A template made in memory is bounded when it is prepared.
        Template t;
        // This template is built without parsing, so the reading checks never run. prepare must
        // reach the same result, and its refusal carries no file or line.
        ReportObject o;
        o.text = text;
        t.bands.push_back({BandKind::ReportTitle, 5, {}, {o}});
        EXPECT_EQ(made(t), c.made ? QString::fromUtf8(c.made) : refusal);
    }
}

TEST(ReportExpressions, ADeepExpressionIsRefusedInGroupsPastesAndSavedPages) {
    // 400 levels make 801 characters, under the length limit, so every refusal here is for depth
    // and quotes the first 80 characters.
    const QString deep = nested("(", 400, ")");
    const QString refusal =
        QStringLiteral("Ошибка в выражении [%1…]: вложенность глубже 32 уровней")
            .arg(deep.left(80));
    EXPECT_EQ(reportErrorOf([&] {
                  parseTemplate(QStringLiteral("<report version=\"1\">\n<band type=\"groupHeader\" "
                                               "height=\"5\" field=\"%1\"/></report>")
                                    .arg(deep)
                                    .toUtf8(),
                                QStringLiteral("t.lrf"));
              }),
              QStringLiteral("Шаблон «t.lrf», строка 2: %1").arg(refusal));

    Template t;
    ReportObject o;
    o.text = QStringLiteral("[%1]").arg(deep);
    t.bands.push_back({BandKind::MasterData, 5, {}, {o}});
    QTemporaryDir dir;
    const QString saved = dir.filePath(QStringLiteral("pages.krp"));
    PreparedReport(t, QStringLiteral("Лист")).save(saved);
    EXPECT_EQ(reportErrorOf([&] { PreparedReport::load(saved); }),
              QStringLiteral("Шаблон «%1», строка 5: %2").arg(saved, refusal));

    DesignDocument doc;
    Template page;
    page.bands.push_back({BandKind::MasterData, 10, {}, {}});
    // Band 1 is the group header whose field setBandField tries to replace below.
    page.bands.push_back({BandKind::GroupHeader, 10, QStringLiteral("1"), {}});
    doc.reset(page, {});
    // Pasting XML whose only object carries the deep text is refused as having no template objects
    // in the clipboard.
    EXPECT_EQ(reportErrorOf([&] { doc.paste(0, templateXml(t)); }),
              QStringLiteral("В буфере обмена нет объектов шаблона"));
    EXPECT_EQ(reportErrorOf([&] { doc.setBandField(1, deep); }), refusal);
    // Neither refused edit leaves any trace: the document still equals the page it was reset with.
    EXPECT_EQ(doc.reportTemplate(), page);
}

TEST(ReportExpressions, ArithmeticBeyondTheDecimalRangeFailsTheReportNamingTheTemplate) {
    // LOWEST is INT64_MIN units, so negating it cannot be represented. WHOLE, 10^15, is past the
    // range once it takes part in the report.
    const Decimal big = Decimal::fromUnits(INT64_C(5000000000000000000));  // 500 trillion
    TableSource source(QStringLiteral("R"),
                       {QStringLiteral("BIG"), QStringLiteral("LOWEST"), QStringLiteral("WHOLE")},
                       {{big, Decimal::fromUnits(INT64_MIN), qint64(1000000000000000)},
                        {big, Decimal(), qint64(1)}});
    // Fourteen nines make about 10^14. Nine of them sum to 899 999 999 999 991 and fit, while ten
    // go out of range with either sign. SUM over the two rows, and BIG minus minus BIG, both reach
    // 10^15.
    const QString nines = QStringLiteral("99999999999999");
    const struct {
        QString text;
        const char* made;  // nullptr: out of range
    } cases[] = {
        {"[" + nines + repeated("+99999999999999", 8) + "]", "899999999999991"},
        {"[" + nines + repeated("+99999999999999", 9) + "]", nullptr},
        {"[-" + nines + repeated("-99999999999999", 9) + "]", nullptr},
        {"[R.\"BIG\"]", "500000000000000"},
        {"[SUM(R.\"BIG\")]", nullptr},
        {"[R.\"BIG\" - -R.\"BIG\"]", nullptr},
        {"[-R.\"LOWEST\"]", nullptr},
        {"[R.\"WHOLE\"]", nullptr},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sums.lrf"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.left(40).toStdString());
        writeAll(path, oneText(c.text).toUtf8());
        Report report;
        report.loadFromFile(path);
        report.setDataSource(&source);
        // A template read from a file names its path in the error and quotes the object's whole
        // text.
        EXPECT_EQ(
            made(report),
            c.made ? QString::fromUtf8(c.made)
                   : QStringLiteral("Шаблон «%1»: Число вне допустимого диапазона (в тексте «%2»)")
                         .arg(path, c.text));
    }

    // A group whose expression leaves the range.
    writeAll(path,
             "<report version=\"1\"><band type=\"groupHeader\" height=\"5\" "
             "field=\"R.&quot;BIG&quot; + R.&quot;BIG&quot;\"/></report>");
    Report grouped;
    grouped.loadFromFile(path);
    grouped.setDataSource(&source);
    // Twice BIG is 10^15, out of range. The message quotes no text because the expression belongs
    // to the band, not to a text object.
    EXPECT_EQ(reportErrorOf([&] { grouped.prepare(); }),
              QStringLiteral("Шаблон «%1»: Число вне допустимого диапазона").arg(path));
}
