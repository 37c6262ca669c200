// The reader of saved pages (.krp), which the preview loads: a file of any content is either
// refused with ReportError or gives pages that save and load back unchanged.
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>

#include "Check.h"
#include "engine/PreparedReport.h"
#include "engine/ReportError.h"

namespace {

// Compares title, page, objects, page count, and each item's object, top, text, shift and grow;
// other fields of pages or items are not compared.
bool samePages(const PreparedReport& a, const PreparedReport& b) {
    if (a.title() != b.title() || a.page() != b.page() || a.objects() != b.objects() ||
        a.pageCount() != b.pageCount())
        return false;
    // Page counts already match here, so reading b's pages up to a's count stays in range.
    for (int p = 0; p < a.pageCount(); ++p) {
        const auto& x = a.pages()[size_t(p)].items;
        const auto& y = b.pages()[size_t(p)].items;
        if (x.size() != y.size()) return false;
        for (size_t i = 0; i < x.size(); ++i)
            if (x[i].object != y[i].object || x[i].top != y[i].top || x[i].text != y[i].text ||
                x[i].shift != y[i].shift || x[i].grow != y[i].grow)
                return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Static, so every run reuses one directory; truncating the file keeps one input's bytes out
    // of the next.
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pages.krp"));
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
               file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size));
    file.close();

    PreparedReport loaded;
    try {
        loaded = PreparedReport::load(path);
    } catch (const ReportError&) {
        // Refused input passes without checks; any other exception escapes and stops the fuzzer.
        return 0;
    }
    const QString copy = dir.filePath(QStringLiteral("copy.krp"));
    loaded.save(copy);
    // Loading the copy sits outside any try, so a ReportError on a file just saved also stops the
    // fuzzer.
    FUZZ_CHECK(samePages(PreparedReport::load(copy), loaded));
    return 0;
}
