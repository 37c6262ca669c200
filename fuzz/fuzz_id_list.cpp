// The reader of a route's client list.
#include <QStringList>
#include <cstdint>

#include "Check.h"
#include "data/IdList.h"

namespace {

// The ids, or nothing when the reader refuses the list.
std::optional<std::vector<Value>> ids(const QString& text) {
    try {
        return parseIdList(text);
    } catch (const IdListError& e) {
        FUZZ_CHECK(QString::fromStdString(e.what()).startsWith(
            QStringLiteral("Список получателей маршрута не читается: «")));
        return std::nullopt;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto list = ids(text);
    // Spaces after the commas change nothing.
    QString spaced = text;
    spaced.replace(QLatin1Char(','), QLatin1String(", "));
    FUZZ_CHECK(ids(spaced) == list);
    if (!list) return 0;
    if (text.trimmed().isEmpty()) {
        FUZZ_CHECK(list->empty());
        return 0;
    }
    // One integer per piece; written back as a plain list, it reads as the same ids.
    FUZZ_CHECK(qsizetype(list->size()) == text.count(QLatin1Char(',')) + 1);
    QStringList numbers;
    for (const Value& id : *list) {
        FUZZ_CHECK(id.integer() != nullptr);
        numbers << QString::number(*id.integer());
    }
    FUZZ_CHECK(ids(numbers.join(QLatin1Char(','))) == list);
    return 0;
}
