/*
 * Reads report templates from XML and writes them back. Reader walks the document with one
 * QXmlStreamReader, and each element handler reads its element through its own end tag. Element
 * wraps one element's attributes to parse and range-check them, and every failure is a ReportError
 * naming the template source and a line. The Named tables map attribute words to enum values in
 * both directions, so choice on reading and nameOf on writing use the same words. templateXml
 * leaves out most attributes whose values equal the defaults the reader falls back to.
 */
#include "engine/Template.h"

#include <QLocale>
#include <QPageSize>
#include <QSizeF>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cmath>
#include <optional>

#include "data/WholeFile.h"
#include "engine/Expression.h"
#include "engine/NumberText.h"
#include "engine/ReportError.h"

namespace {

// Largest template file readTemplate accepts (16 MiB); it is handed to readWholeFile as the limit.
constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;
// Upper bound for every length attribute: margins, band heights and object geometry alike.
constexpr double kMaxLength = 2000;  // mm

// One attribute word and the value it stands for; tables of these serve reading through choice and
// writing through nameOf.
struct Named {
    const char* name;
    int value;
};

const Named kBandKinds[] = {
    {"reportTitle", int(BandKind::ReportTitle)},     {"pageHeader", int(BandKind::PageHeader)},
    {"columnHeader", int(BandKind::ColumnHeader)},   {"masterData", int(BandKind::MasterData)},
    {"groupHeader", int(BandKind::GroupHeader)},     {"groupFooter", int(BandKind::GroupFooter)},
    {"reportSummary", int(BandKind::ReportSummary)}, {"columnFooter", int(BandKind::ColumnFooter)},
    {"pageFooter", int(BandKind::PageFooter)},
};
const Named kObjectKinds[] = {{"text", int(ObjectKind::Text)},
                              {"line", int(ObjectKind::Line)},
                              {"rect", int(ObjectKind::Rect)}};
const Named kAligns[] = {
    {"left", Qt::AlignLeft}, {"center", Qt::AlignHCenter}, {"right", Qt::AlignRight}};
const Named kVAligns[] = {
    {"top", Qt::AlignTop}, {"middle", Qt::AlignVCenter}, {"bottom", Qt::AlignBottom}};
const Named kSides[] = {
    {"left", FrameLeft}, {"top", FrameTop}, {"right", FrameRight}, {"bottom", FrameBottom}};
// Paper names accepted on the page element; paperSize maps the same names to sizes.
const Named kPapers[] = {{"A3", QPageSize::A3},
                         {"A4", QPageSize::A4},
                         {"A5", QPageSize::A5},
                         {"Letter", QPageSize::Letter}};

// Name of the first entry holding `value`, or of the table's first entry when none does, so
// writing only ever emits a word from the table.
template <size_t N>
const char* nameOf(const Named (&table)[N], int value) {
    for (const Named& n : table)
        if (n.value == value) return n.name;
    return table[0].name;
}

// Shortest text that reads back as the same double, e.g. 0.1 as "0.1", so saved lengths survive
// being read again.
QString number(double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); }

// Reads the attributes of the current element, failing with the file and line.
class Element {
  public:
    // The attributes and the line are copied here, so a failure reported later still names the
    // element's start line, even after the reader has moved past the element. Any attribute not in
    // `allowed` fails at once, so a misspelt attribute name is an error rather than ignored.
    Element(const QXmlStreamReader& xml, const QString& source,
            std::initializer_list<const char*> allowed)
        : attrs_(xml.attributes()), source_(source), line_(xml.lineNumber()) {
        for (const QXmlStreamAttribute& a : attrs_) {
            bool known = false;
            for (const char* name : allowed) known = known || a.name() == QLatin1String(name);
            if (!known) fail(QStringLiteral("неизвестный атрибут %1").arg(a.name()));
        }
    }

    // Same message shape as Reader::failHere: template source, line, reason.
    [[noreturn]] void fail(const QString& why) const {
        throw ReportError(
            QStringLiteral("Шаблон «%1», строка %2: %3").arg(source_).arg(line_).arg(why));
    }

    // An absent attribute gives nullopt, while a present but empty one gives an empty string, and
    // callers treat these differently.
    std::optional<QString> text(const char* name) const {
        if (!attrs_.hasAttribute(QLatin1String(name))) return std::nullopt;
        return attrs_.value(QLatin1String(name)).toString();
    }

    // When the attribute is absent, returns `fallback`, or fails when `required`. A present value
    // must parse as a finite number from 0 to kMaxLength, so "-1", "abc", "inf" and "2500" all
    // fail.
    double length(const char* name, double fallback, bool required = false) const {
        const auto t = text(name);
        if (!t) {
            if (required) fail(QStringLiteral("нет атрибута %1").arg(QLatin1String(name)));
            return fallback;
        }
        bool ok = false;
        const double v = t->toDouble(&ok);
        if (!ok || !std::isfinite(v) || v < 0 || v > kMaxLength)
            fail(QStringLiteral("%1=\"%2\": ожидается число миллиметров от 0 до %3")
                     .arg(QLatin1String(name), *t)
                     .arg(kMaxLength));
        return v;
    }

    // Only the exact words true and false are accepted, and absence means false; "1" or "TRUE"
    // fail.
    bool flag(const char* name) const {
        const auto t = text(name);
        if (!t || *t == QLatin1String("false")) return false;
        if (*t == QLatin1String("true")) return true;
        fail(QStringLiteral("%1=\"%2\": ожидается true или false").arg(QLatin1String(name), *t));
    }

    // Returns the value of the matching name, or `fallback` when the attribute is absent. A
    // mismatch fails with every allowed name listed; fail never returns, so nothing follows it.
    template <size_t N>
    int choice(const char* name, const Named (&table)[N], int fallback) const {
        const auto t = text(name);
        if (!t) return fallback;
        QStringList names;
        for (const Named& n : table) {
            if (*t == QLatin1String(n.name)) return n.value;
            names << QLatin1String(n.name);
        }
        fail(QStringLiteral("%1=\"%2\": ожидается одно из: %3")
                 .arg(QLatin1String(name), *t, names.join(QStringLiteral(", "))));
    }

    int line() const { return int(line_); }

  private:
    QXmlStreamAttributes attrs_;
    QString source_;
    qint64 line_;
};

class Reader {
  public:
    Reader(const QByteArray& xml, const QString& source) : xml_(xml), source_(source) {}

    // The root must be a report element with a positive integer version no greater than
    // Template::kVersion. Its children are then read one at a time until the root's end tag.
    Template read() {
        Template t;
        if (!nextElement()) failHere(QStringLiteral("нет элемента report"));
        if (xml_.name() != QLatin1String("report"))
            failHere(QStringLiteral("ожидается элемент report"));
        const Element root(xml_, source_, {"version"});
        const QString version = root.text("version").value_or(QString());
        bool ok = false;
        const int v = version.toInt(&ok);
        if (!ok || v < 1) root.fail(QStringLiteral("нет номера версии формата"));
        if (v > Template::kVersion)
            root.fail(QStringLiteral("версия формата %1 не поддерживается (известна до %2)")
                          .arg(v)
                          .arg(Template::kVersion));
        bool havePage = false;
        while (nextElement()) {
            // A second page element is not taken here and fails below as unexpected.
            if (xml_.name() == QLatin1String("page") && !havePage) {
                t.page = page();
                havePage = true;
            } else if (xml_.name() == QLatin1String("band")) {
                // The count is checked before adding, so a template may hold exactly kMaxBands
                // bands.
                if (int(t.bands.size()) == Template::kMaxBands)
                    failHere(QStringLiteral("полос больше %1").arg(Template::kMaxBands));
                t.bands.push_back(band());
            } else {
                failHere(QStringLiteral("неожиданный элемент %1").arg(xml_.name()));
            }
        }
        // Checks that need all bands at once run only after the whole file is read.
        checkBands(t);
        return t;
    }

  private:
    // Moves to the next child element of the current one; false at its end.
    bool nextElement() {
        // Returns true at any start tag and false at any end tag. So each handler must read its
        // element through its own end tag, for the caller's next call to land on a sibling or on
        // the parent's end. Whitespace is skipped, comments and other tokens are ignored, and any
        // other character data fails.
        while (!xml_.atEnd()) {
            switch (xml_.readNext()) {
                case QXmlStreamReader::StartElement:
                    return true;
                case QXmlStreamReader::EndElement:
                    return false;
                case QXmlStreamReader::Characters:
                    if (!xml_.isWhitespace()) failHere(QStringLiteral("лишний текст"));
                    break;
                default:
                    break;
            }
        }
        // Running out of input with an error reports the reader's own message; a clean end returns
        // false.
        if (xml_.hasError()) failHere(xml_.errorString());
        return false;
    }

    // Uses the reader's current line, unlike Element::fail, which keeps the element's start line.
    [[noreturn]] void failHere(const QString& why) const {
        throw ReportError(QStringLiteral("Шаблон «%1», строка %2: %3")
                              .arg(source_)
                              .arg(xml_.lineNumber())
                              .arg(why));
    }

    // Paper is stored by its table name, A4 when absent, and margins default to the PageSettings
    // values. The margins must leave room after landscape swaps the sides: left plus right must
    // stay below the width, and top plus bottom below the height. For example, in A4 landscape the
    // width is 297 mm.
    PageSettings page() {
        const Element e(xml_, source_, {"paper", "orientation", "left", "top", "right", "bottom"});
        PageSettings p;
        p.paper = nameOf(kPapers, e.choice("paper", kPapers, QPageSize::A4));
        const Named orientations[] = {{"portrait", 0}, {"landscape", 1}};
        p.landscape = e.choice("orientation", orientations, 0) == 1;
        p.left = e.length("left", p.left);
        p.top = e.length("top", p.top);
        p.right = e.length("right", p.right);
        p.bottom = e.length("bottom", p.bottom);
        const QSizeF size = pageSize(p);
        if (p.left + p.right >= size.width() || p.top + p.bottom >= size.height())
            e.fail(QStringLiteral("поля не оставляют места на странице"));
        // Consumes the page's end tag; any child element fails.
        if (nextElement()) failHere(QStringLiteral("элемент page не содержит других"));
        return p;
    }

    // type is checked for presence first, because choice would otherwise fall back silently to the
    // first kind. height is required, stretch is refused on the kinds isPageBand accepts, and
    // repeat on any kind but a group header. A group band must have field, and no other band may.
    Band band() {
        const Element e(xml_, source_, {"type", "height", "field", "stretch", "repeat"});
        Band b;
        if (!e.text("type")) e.fail(QStringLiteral("нет атрибута type"));
        b.kind = BandKind(e.choice("type", kBandKinds, 0));
        b.height = e.length("height", 0, true);
        b.stretch = e.flag("stretch");
        if (b.stretch && isPageBand(b.kind))
            e.fail(QStringLiteral("полоса этого типа не растягивается"));
        b.repeat = e.flag("repeat");
        if (b.repeat && b.kind != BandKind::GroupHeader)
            e.fail(QStringLiteral("атрибут repeat бывает только у заголовка группы"));
        const bool group = isGroupBand(b.kind);
        b.field = e.text("field").value_or(QString());
        if (group != !b.field.isEmpty())
            e.fail(group ? QStringLiteral("у группы нет атрибута field")
                         : QStringLiteral("атрибут field бывает только у группы"));
        // Compiled only so that a bad expression fails while this element's line is known; the
        // result is not kept.
        if (group) compiled(e, [&] { compileExpression(b.field); });
        while (nextElement()) {
            // objects_ counts across all bands, so kMaxObjects bounds the whole template, not one
            // band.
            if (++objects_ > Template::kMaxObjects)
                failHere(QStringLiteral("объектов больше %1").arg(Template::kMaxObjects));
            b.objects.push_back(object());
        }
        return b;
    }

    // Turns a ReportError thrown by `compile` into a failure at the element's line, keeping its
    // text.
    template <typename F>
    void compiled(const Element& e, F&& compile) {
        try {
            compile();
        } catch (const ReportError& err) {
            e.fail(err.text());
        }
    }

    // The element name chooses the kind, and each kind allows its own attributes. Lines take no
    // fill, and only texts take font, layout and frame attributes.
    ReportObject object() {
        ReportObject o;
        bool known = false;
        for (const Named& n : kObjectKinds)
            if (xml_.name() == QLatin1String(n.name)) {
                o.kind = ObjectKind(n.value);
                known = true;
            }
        if (!known) failHere(QStringLiteral("неожиданный элемент %1").arg(xml_.name()));
        const bool text = o.kind == ObjectKind::Text;
        const Element e =
            text ? Element(xml_, source_,
                           {"x", "y", "width", "height", "font", "size", "bold", "italic", "align",
                            "valign", "wrap", "rotation", "format", "frame", "lineWidth", "fill"})
            : o.kind == ObjectKind::Line
                ? Element(xml_, source_, {"x", "y", "width", "height", "lineWidth"})
                : Element(xml_, source_, {"x", "y", "width", "height", "lineWidth", "fill"});
        o.x = e.length("x", 0, true);
        o.y = e.length("y", 0, true);
        o.width = e.length("width", 0, true);
        o.height = e.length("height", 0, true);
        o.lineWidth = e.length("lineWidth", o.lineWidth);
        // The colour must be valid and start with #, so a named colour that QColor would accept
        // still fails.
        if (const auto fill = e.text("fill")) {
            o.fill = QColor::fromString(*fill);
            if (!o.fill.isValid() || !fill->startsWith(QLatin1Char('#')))
                e.fail(QStringLiteral("fill=\"%1\": ожидается цвет вида #RRGGBB").arg(*fill));
        }
        // A rectangle is framed on every side; no frame attribute is read for it.
        if (o.kind == ObjectKind::Rect) o.frame = FrameAll;
        // Lines and rectangles end here, after their end tag is consumed.
        if (!text) {
            if (nextElement())
                failHere(QStringLiteral("элемент %1 не содержит других").arg(xml_.name()));
            return o;
        }
        // An absent font keeps the default, while a font given as only spaces fails.
        o.font = e.text("font").value_or(o.font);
        if (o.font.trimmed().isEmpty()) e.fail(QStringLiteral("пустое имя шрифта"));
        if (const auto size = e.text("size")) {
            bool ok = false;
            o.size = size->toDouble(&ok);
            // The negated range test also rejects NaN, since NaN compares false both ways.
            if (!ok || !(o.size >= 1 && o.size <= 200))
                e.fail(
                    QStringLiteral("size=\"%1\": ожидается размер шрифта от 1 до 200").arg(*size));
        }
        o.bold = e.flag("bold");
        o.italic = e.flag("italic");
        o.wrap = e.flag("wrap");
        // Horizontal and vertical alignment are separate flag groups combined into one value, left
        // and top when absent.
        o.align = Qt::Alignment(e.choice("align", kAligns, Qt::AlignLeft) |
                                e.choice("valign", kVAligns, Qt::AlignTop));
        const Named rotations[] = {{"0", 0}, {"90", 90}};
        o.rotation = e.choice("rotation", rotations, 0);
        o.format = e.text("format").value_or(QString());
        if (!o.format.isEmpty() && !isNumberFormat(o.format))
            e.fail(QStringLiteral("format=\"%1\": неверный формат числа").arg(o.format));
        o.frame = frame(e);
        // The element's content is the text. A child element inside it is an error, and reading
        // consumes the end tag.
        o.text = xml_.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (xml_.hasError()) failHere(xml_.errorString());
        if (o.text.size() > Template::kMaxTextLength)
            e.fail(QStringLiteral("текст длиннее %1 знаков").arg(Template::kMaxTextLength));
        // Compiled here only to report syntax errors with this element's line; the result is
        // discarded.
        compiled(e, [&] { CompiledText::compile(o.text); });
        return o;
    }

    // An absent or empty attribute gives no frame, and "all" gives every side. Otherwise the
    // space-separated side names are combined, so "top top" equals "top". An unknown word leaves
    // bit at zero and fails.
    int frame(const Element& e) const {
        const QString sides = e.text("frame").value_or(QString());
        if (sides == QLatin1String("all")) return FrameAll;
        int flags = 0;
        for (const QString& side : sides.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            int bit = 0;
            for (const Named& n : kSides)
                if (side == QLatin1String(n.name)) bit = n.value;
            if (!bit)
                e.fail(
                    QStringLiteral("frame=\"%1\": ожидается all или стороны left top right bottom")
                        .arg(sides));
            flags |= bit;
        }
        return flags;
    }

    // Every kind except group bands may appear at most once, and every group footer needs a group
    // header with the same field. These errors carry no line, since they concern the template as a
    // whole.
    void checkBands(const Template& t) const {
        QStringList headers;
        for (const Band& b : t.bands)
            if (b.kind == BandKind::GroupHeader) headers << b.field;
        for (const Named& kind : kBandKinds) {
            int count = 0;
            for (const Band& b : t.bands) {
                if (int(b.kind) != kind.value) continue;
                const bool group = isGroupBand(b.kind);
                if (!group && ++count > 1)
                    throw ReportError(QStringLiteral("Шаблон «%1»: полоса %2 встречается дважды")
                                          .arg(source_, QLatin1String(kind.name)));
                if (b.kind == BandKind::GroupFooter && !headers.contains(b.field))
                    throw ReportError(
                        QStringLiteral("Шаблон «%1»: у подвала группы %2 нет заголовка группы")
                            .arg(source_, b.field));
            }
        }
    }

    QXmlStreamReader xml_;
    QString source_;
    int objects_ = 0;
};

}  // namespace

// Size in millimetres of a paper named in kPapers; any other name gives A4.
QSizeF paperSize(const QString& paper) {
    for (const Named& n : kPapers)
        if (paper == QLatin1String(n.name))
            return QPageSize::size(QPageSize::PageSizeId(n.value), QPageSize::Millimeter);
    return QPageSize::size(QPageSize::A4, QPageSize::Millimeter);
}

// Landscape swaps width and height, e.g. A4 at 210×297 mm becomes 297×210.
QSizeF pageSize(const PageSettings& page) {
    const QSizeF size = paperSize(page.paper);
    return page.landscape ? size.transposed() : size;
}

// `source` only names the template in messages.
Template parseTemplate(const QByteArray& xml, const QString& source) {
    return Reader(xml, source).read();
}

// A missing file and an unreadable file give different messages; otherwise the bytes are parsed
// with the path as the source.
Template readTemplate(const QString& path) {
    const FileBytes file = readWholeFile(path, kMaxFileSize);
    if (file.missing) throw ReportError(QStringLiteral("Шаблон «%1» не найден").arg(path));
    if (!file.failure.isEmpty())
        throw ReportError(QStringLiteral("Шаблон «%1» не читается: %2").arg(path, file.failure));
    return parseTemplate(file.bytes, path);
}

// Writes version kVersion, then one page element and the bands in their order. Geometry and page
// settings are always written. Band flags and text attributes are written only when they differ
// from the reader's fallbacks, compared against a default ReportObject.
QByteArray templateXml(const Template& t) {
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("report"));
    w.writeAttribute(QStringLiteral("version"), QString::number(Template::kVersion));

    // Writes a length only when it differs from the default the reader would use.
    const auto length = [&w](const char* name, double v, double fallback) {
        if (v != fallback) w.writeAttribute(QLatin1String(name), number(v));
    };
    w.writeEmptyElement(QStringLiteral("page"));
    w.writeAttribute(QStringLiteral("paper"), t.page.paper);
    w.writeAttribute(QStringLiteral("orientation"),
                     t.page.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
    // Margins are written even when they hold their defaults.
    for (auto [name, v] : {std::pair{"left", t.page.left}, std::pair{"top", t.page.top},
                           std::pair{"right", t.page.right}, std::pair{"bottom", t.page.bottom}})
        w.writeAttribute(QLatin1String(name), number(v));

    const ReportObject plain;
    for (const Band& b : t.bands) {
        w.writeStartElement(QStringLiteral("band"));
        w.writeAttribute(QStringLiteral("type"), QLatin1String(nameOf(kBandKinds, int(b.kind))));
        w.writeAttribute(QStringLiteral("height"), number(b.height));
        if (!b.field.isEmpty()) w.writeAttribute(QStringLiteral("field"), b.field);
        if (b.stretch) w.writeAttribute(QStringLiteral("stretch"), QStringLiteral("true"));
        if (b.repeat) w.writeAttribute(QStringLiteral("repeat"), QStringLiteral("true"));
        for (const ReportObject& o : b.objects) {
            const bool text = o.kind == ObjectKind::Text;
            w.writeStartElement(QLatin1String(nameOf(kObjectKinds, int(o.kind))));
            for (auto [name, v] : {std::pair{"x", o.x}, std::pair{"y", o.y},
                                   std::pair{"width", o.width}, std::pair{"height", o.height}})
                w.writeAttribute(QLatin1String(name), number(v));
            if (text) {
                if (o.font != plain.font) w.writeAttribute(QStringLiteral("font"), o.font);
                length("size", o.size, plain.size);
                if (o.bold) w.writeAttribute(QStringLiteral("bold"), QStringLiteral("true"));
                if (o.italic) w.writeAttribute(QStringLiteral("italic"), QStringLiteral("true"));
                // Alignment is split into its horizontal and vertical parts, so each maps to its
                // own attribute.
                const int h = int(o.align & Qt::AlignHorizontal_Mask);
                const int v = int(o.align & Qt::AlignVertical_Mask);
                if (h != Qt::AlignLeft)
                    w.writeAttribute(QStringLiteral("align"), QLatin1String(nameOf(kAligns, h)));
                if (v != Qt::AlignTop)
                    w.writeAttribute(QStringLiteral("valign"), QLatin1String(nameOf(kVAligns, v)));
                if (o.wrap) w.writeAttribute(QStringLiteral("wrap"), QStringLiteral("true"));
                if (o.rotation)
                    w.writeAttribute(QStringLiteral("rotation"), QString::number(o.rotation));
                if (!o.format.isEmpty()) w.writeAttribute(QStringLiteral("format"), o.format);
                // A full frame is written as all, and any other as side names joined by spaces,
                // the forms frame() reads.
                if (o.frame) {
                    QStringList sides;
                    for (const Named& n : kSides)
                        if (o.frame & n.value) sides << QLatin1String(n.name);
                    w.writeAttribute(QStringLiteral("frame"), o.frame == FrameAll
                                                                  ? QStringLiteral("all")
                                                                  : sides.join(QLatin1Char(' ')));
                }
            }
            length("lineWidth", o.lineWidth, plain.lineWidth);
            // Lines never write fill, since the reader refuses it on them.
            if (o.fill.isValid() && o.kind != ObjectKind::Line)
                w.writeAttribute(QStringLiteral("fill"), o.fill.name());
            // The text goes in as element content; QXmlStreamWriter escapes it.
            if (text) w.writeCharacters(o.text);
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

// An empty failure text from writeWholeFile means success; anything else becomes a ReportError
// naming the path.
void writeTemplate(const Template& t, const QString& path) {
    const QString failure = writeWholeFile(path, templateXml(t));
    if (!failure.isEmpty())
        throw ReportError(QStringLiteral("Шаблон «%1» не записан: %2").arg(path, failure));
}
