/*
 * Builds a three-row TZAKAZ table, puts a named Dataset over it and wraps that in a DatasetSource.
 * It then prepares a report whose fields address the dataset by its name and searches the PDF text
 * for the expected lines.
 */
#include <gtest/gtest.h>

#include "engine/EngineSupport.h"
#include "engine/Report.h"
#include "reports/DatasetSource.h"
#include "support/TestDb.h"

// Orders read from SQLite drive the master band with their exact decimals, and the dataset's
// current row stays where it was.
TEST(DatasetSource, OrdersOfADatasetFillTheReport) {
    TestDb db;
    db.exec(QStringLiteral(
        "insert into TZAKAZ (FMAGAZIND, FTOVARD, FKOLVO, FCENA, FSUM, FUD) values "
        "('Ромашка', 'Батон', 0.1, 10.05, 1.005, 0), ('Ромашка', 'Булка', 0.2, 3.3333, 0.6667, 0), "
        "('Лютик', 'Кекс', 3, 0.1, 0.3, 0)"));
    // The name must match the SqlZAKAZ prefix that the template's fields use.
    Dataset orders(QStringLiteral("SqlZAKAZ"));
    orders.setFileName(db.path());
    orders.query(QStringLiteral("select * from TZAKAZ order by _ID"));
    // Moved off the first row so that the final check can tell whether preparing the report
    // disturbed the position.
    orders.moveTo(1);

    DatasetSource source(orders);
    Report report;
    report.setTemplate(templateOf(QStringLiteral(R"(<report version="1">
      <band type="masterData" height="6">
        <text x="0" y="0" width="190" height="5">[LINE]. [SqlZAKAZ."FMAGAZIND"] [SqlZAKAZ."FTOVARD"] [SqlZAKAZ."FKOLVO"] x [SqlZAKAZ."FCENA"]</text>
      </band>
      <band type="reportSummary" height="6">
        <text x="0" y="0" width="190" height="5">[SUM(SqlZAKAZ."FKOLVO")] [SUM(SqlZAKAZ."FSUM")] [COUNT()]</text>
      </band>
    </report>)")));
    report.setDataSource(&source);
    QTemporaryDir dir;
    const QString text = pdfText(writePdf(report.prepare(), dir));
    // Summary: 0.1+0.2+3 prints as 3,3, and 1.005+0.6667+0.3 = 1.9717 prints as 1,972, with a
    // decimal comma throughout.
    for (const char* line : {"1. Ромашка Батон 0,1 x 10,05", "2. Ромашка Булка 0,2 x 3,333",
                             "3. Лютик Кекс 3 x 0,1", "3,3 1,972 3"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line << " in\n"
                                                            << text.toStdString();
    EXPECT_EQ(orders.recNo(), 1);
}
