// The five papers printed from the demo data as the operator prints them: every page within its
// paper, no text cut at the edge of its box and no two texts over each other. With
// KORVEL_PAPERS_DIR set, the papers are also kept there as PDF files.

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "DemoData.h"
#include "app/SettingsTab.h"
#include "engine/EngineSupport.h"
#include "engine/ObjectPainter.h"
#include "engine/windows/PreviewWindow.h"
#include "orders/OrderFixture.h"
#include "reports/InvoiceBatchWindow.h"

namespace {

constexpr double kTolerance = 0.05;  // mm

// Also for lines, whose boxes have no width or height.
bool inside(const QRectF& inner, const QRectF& outer) {
    return inner.left() >= outer.left() - kTolerance && inner.top() >= outer.top() - kTolerance &&
           inner.right() <= outer.right() + kTolerance &&
           inner.bottom() <= outer.bottom() + kTolerance;
}

// What is wrong on one page of a paper: an object beyond the margins, a text beyond its box,
// two texts over each other.
QStringList layoutFaults(const PreparedReport& report, int page) {
    const PageSettings& s = report.page();
    const QSizeF size = report.pageSize();
    const QRectF printable(s.left, s.top, size.width() - s.left - s.right,
                           size.height() - s.top - s.bottom);
    QStringList faults;
    std::vector<std::pair<QRectF, QString>> texts;
    for (const PlacedObject& item : report.pages()[size_t(page)].items) {
        const ReportObject& o = report.objects()[size_t(item.object)];
        const QRectF box = report.itemRect(item);
        if (!inside(box, printable))
            faults << QStringLiteral("beyond the margins: «%1»").arg(item.text);
        if (item.text.isEmpty()) continue;
        const QRectF bounds = textBounds(o, box, item.text, report.font(item.object));
        if (!inside(bounds, textArea(o, box))) faults << QStringLiteral("cut: «%1»").arg(item.text);
        for (const auto& [other, text] : texts)
            if (bounds.adjusted(kTolerance, kTolerance, -kTolerance, -kTolerance).intersects(other))
                faults << QStringLiteral("«%1» over «%2»").arg(item.text, text);
        texts.emplace_back(bounds, item.text);
    }
    return faults;
}

class DemoPapersTest : public OrderFixture {
  protected:
    void SetUp() override {
        copyTemplates();
        fillDemoData(db.path(), kDay);
        form->settings->Edit6->setText(
            QStringLiteral("ООО «Пекарня Колосок», ИНН 5503123456, КПП 550301001, "
                           "р/с 40702810945000012345 в ПАО «Сбербанк», БИК 045209673"));
        form->settings->Edit7->setText(
            QStringLiteral("644099, г. Омск, ул. Красный Путь, д. 12, тел. (3812) 21-34-56"));
        login();
        tab().DateEdit3->setDate(kDay);
        tab().SpinEdit1->setValue(1);
        dlg.answers.push_back(true);
        tab().SpeedButton1->click();
        dlg.answers.push_back(true);
        tab().SpeedButton2->click();
        ASSERT_TRUE(tab().SpeedButton3->isEnabled())
            << dlg.texts(QStringLiteral("error")).join(u'\n').toStdString();
    }

    // Queues a preview that keeps its pages under a name.
    void expectPreview(const QString& name) {
        dlg.previews.push_back([this, name](QDialog& window) {
            papers.emplace_back(name, dynamic_cast<PreviewWindow&>(window).report());
        });
    }

    // Prints the invoices of the current transport in the preview, in the form given.
    void printInvoices(int choice, const QString& name) {
        tab().SpeedButton11->click();
        Tf_print_n& batch = *form.windows().f_print_n;
        batch.CheckBox2->setChecked(true);
        batch.RadioGroup1Items->button(choice)->setChecked(true);
        for (int i = 0; i < 3; ++i) expectPreview(name);
        batch.SpeedButton11->click();
    }

    static inline const QDate kDay = QDate(2026, 12, 16);
    std::vector<std::pair<QString, PreparedReport>> papers;
};

}  // namespace

TEST_F(DemoPapersTest, EveryPaperFitsItsPages) {
    expectPreview(QStringLiteral("svodz"));
    expectPreview(QStringLiteral("m_list"));
    tab().SpeedButton3->click();
    expectPreview(QStringLiteral("svods"));
    tab().SpeedButton12->click();
    printInvoices(0, QStringLiteral("naklA4"));
    printInvoices(1, QStringLiteral("torg12"));
    ASSERT_EQ(papers.size(), 9u) << dlg.texts(QStringLiteral("error")).join(u'\n').toStdString();

    const QString keep = qEnvironmentVariable("KORVEL_PAPERS_DIR");
    int index = 0;
    for (const auto& [name, report] : papers) {
        SCOPED_TRACE(name.toStdString());
        for (int page = 0; page < report.pageCount(); ++page)
            EXPECT_EQ(layoutFaults(report, page).join(u'\n').toStdString(), "")
                << "page " << page + 1;
        if (!keep.isEmpty())
            report.writePdf(
                QDir(keep).filePath(QStringLiteral("%1-%2.pdf").arg(++index).arg(name)));
    }
}
