#pragma once

#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <vector>

// A report template: page settings and bands of text, line and rectangle objects. All lengths
// are millimetres; objects are placed relative to the top left corner of their band.

enum class BandKind {
    ReportTitle,
    PageHeader,
    ColumnHeader,
    MasterData,
    GroupHeader,
    GroupFooter,
    ReportSummary,
    ColumnFooter,
    PageFooter,
};

// Group headers and footers: the bands that name the expression of their group.
inline bool isGroupBand(BandKind kind) {
    return kind == BandKind::GroupHeader || kind == BandKind::GroupFooter;
}

// The headers and footers of every page, whose height never changes.
inline bool isPageBand(BandKind kind) {
    return kind == BandKind::PageHeader || kind == BandKind::ColumnHeader ||
           kind == BandKind::ColumnFooter || kind == BandKind::PageFooter;
}

enum class ObjectKind { Text, Line, Rect };

enum FrameSide { FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8, FrameAll = 15 };

struct ReportObject {
    ObjectKind kind = ObjectKind::Text;
    double x = 0, y = 0, width = 0, height = 0;
    // Text objects: the content (plain text mixed with [expressions]) and its look.
    QString text;
    QString font = QStringLiteral("Liberation Sans");
    double size = 10;  // points
    bool bold = false;
    bool italic = false;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
    bool wrap = false;
    int rotation = 0;  // 0 or 90 (read from bottom to top)
    QString format;    // number format of the numeric values the expressions give
    // Frame lines of a text, the outline of a rectangle, the stroke of a line.
    int frame = 0;  // FrameSide flags; a rectangle always has all four
    double lineWidth = 0.2;
    QColor fill;  // invalid: no fill

    QRectF box() const { return QRectF(x, y, width, height); }
    bool operator==(const ReportObject&) const = default;
};

struct Band {
    BandKind kind = BandKind::MasterData;
    double height = 0;
    QString field;  // group bands: the expression whose change starts a new group
    std::vector<ReportObject> objects;
    // Grows to hold its wrapping texts: the objects below a text that grew move down, the objects
    // that reach the band's lower edge grow with it. Not for the page bands.
    bool stretch = false;
    // Group headers: printed again at the top of a page that a group runs on to.
    bool repeat = false;

    bool operator==(const Band&) const = default;
};

struct PageSettings {
    QString paper = QStringLiteral("A4");
    bool landscape = false;
    double left = 10, top = 10, right = 10, bottom = 10;

    bool operator==(const PageSettings&) const = default;
};

struct Template {
    static constexpr int kVersion = 1;
    // What one template may hold, beyond anything a paper shows; reading refuses more.
    static constexpr int kMaxBands = 100;
    static constexpr int kMaxObjects = 1000;     // in all bands together
    static constexpr int kMaxTextLength = 4000;  // characters of one text, as written and as made

    PageSettings page;
    std::vector<Band> bands;

    bool operator==(const Template&) const = default;
};

// Paper sizes a template may name, in millimetres before orientation.
QSizeF paperSize(const QString& paper);
// The page of the template in millimetres, orientation applied.
QSizeF pageSize(const PageSettings& page);

// Reads a template file (a regular file of at most 16 MB); ReportError naming the file, and the
// line for anything malformed or beyond the bounds of Template.
Template readTemplate(const QString& path);
// The same from text; `source` names it in error messages.
Template parseTemplate(const QByteArray& xml, const QString& source);
// The template as XML text, in the form readTemplate reads back identically.
QByteArray templateXml(const Template& t);
void writeTemplate(const Template& t, const QString& path);
