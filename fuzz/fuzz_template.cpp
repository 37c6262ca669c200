// The template reader, which reads template files and the designer's clipboard: any bytes are
// either refused with ReportError or give a template that is written and read back unchanged.
// The same bytes pasted into a document either change nothing or leave a template that reads back.
#include <cstdint>

#include "Check.h"
#include "engine/DesignDocument.h"
#include "engine/ReportError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const Template t = parseTemplate(input, QStringLiteral("fuzz"));
        const QByteArray written = templateXml(t);
        FUZZ_CHECK(parseTemplate(written, QStringLiteral("written")) == t);
        FUZZ_CHECK(templateXml(parseTemplate(written, QStringLiteral("written"))) == written);
    } catch (const ReportError&) {
    }

    DesignDocument document;
    Template page;
    page.bands.push_back(Band{BandKind::MasterData, 10, {}, {}});
    document.reset(page, {});
    try {
        document.paste(0, input);
    } catch (const ReportError&) {
        FUZZ_CHECK(document.reportTemplate() == page && document.undoStack().count() == 0);
        return 0;
    }
    const Template& pasted = document.reportTemplate();
    FUZZ_CHECK(parseTemplate(templateXml(pasted), QStringLiteral("pasted")) == pasted);
    return 0;
}
