/*
 * Keeps the report template being designed, with its selection, file path and last saved copy, and
 * routes every edit through edit(). A change is applied to a copy of the template and selection,
 * and an edit that changes nothing is dropped. The result must survive a write and read back in
 * the file format, and then the before and after states go onto the undo stack as a Step. Pushing
 * a Step runs its redo, so the state changes only in restore(), which emits changed, and
 * selectionChanged when the selection differs. Move, resize and band height steps pushed with
 * merge set join the previous step of their kind when they go on from its end.
 */
#include "engine/DesignDocument.h"

#include <QUndoCommand>
#include <algorithm>
#include <cmath>

#include "engine/Expression.h"
#include "engine/NumberText.h"
#include "engine/ReportError.h"

namespace {

// Clipboard data above 16 MiB is refused as holding no template objects, without being parsed.
constexpr qsizetype kMaxClipboard = 16 * 1024 * 1024;
// Bounds the paste's shifting loop: length() clamps at kMaxLength, so objects pushed to the far
// edge stop moving and could keep covering the same boxes on every pass.
constexpr int kMaxPasteShifts = 100;

// Undo steps that join the previous step of the same kind.
enum MergeKind { NoMerge = -1, MergeMove = 1, MergeResize = 2, MergeBandHeight = 3 };

// Where a band kind prints, top to bottom; new bands go to their place in this order.
int printOrder(BandKind kind) {
    switch (kind) {
        case BandKind::ReportTitle:
            return 0;
        case BandKind::PageHeader:
            return 1;
        case BandKind::ColumnHeader:
            return 2;
        case BandKind::GroupHeader:
            return 3;
        case BandKind::MasterData:
            return 4;
        case BandKind::GroupFooter:
            return 5;
        case BandKind::ColumnFooter:
            return 6;
        case BandKind::ReportSummary:
            return 7;
        case BandKind::PageFooter:
            return 8;
    }
    // Reached only for a value outside the listed kinds; such a band is placed where the master
    // data goes.
    return 4;
}

// A length as the file keeps it: within its range, in hundredths of a millimetre (so that sums
// of steps such as 10.2 + 0.1 are written as 10.3).
double length(double mm) {
    // Clamps into 0..kMaxLength and rounds to hundredths: 10.2 + 0.1 gives 10.2999…, which times
    // 100 rounds to 1030, so 10.3; a negative length becomes 0.
    return std::round(std::clamp(mm, 0.0, DesignDocument::kMaxLength) * 100) / 100;
}

// An object with only the attributes its kind has in the file, lengths kept in range.
ReportObject normalised(ReportObject o) {
    o.x = length(o.x);
    o.y = length(o.y);
    o.width = length(o.width);
    o.height = length(o.height);
    o.lineWidth = length(o.lineWidth);
    // rgb() keeps red, green and blue with an opaque alpha, so a fill keeps no transparency and no
    // other colour spec.
    if (o.fill.isValid()) o.fill = QColor::fromRgb(o.fill.rgb());
    if (o.kind == ObjectKind::Text) {
        // Text size goes to tenths within 1..200: 10.26 becomes 10.3, 0.4 becomes 1.
        o.size = std::clamp(std::round(o.size * 10) / 10, 1.0, 200.0);
        return o;
    }
    // Any other kind is rebuilt from a default object, so a text, font or format it carried is
    // dropped; a rectangle keeps its fill and always gets a frame on all sides.
    ReportObject plain;
    plain.kind = o.kind;
    plain.x = o.x;
    plain.y = o.y;
    plain.width = o.width;
    plain.height = o.height;
    plain.lineWidth = o.lineWidth;
    if (o.kind == ObjectKind::Rect) {
        plain.fill = o.fill;
        plain.frame = FrameAll;
    }
    return plain;
}

// The reasons the file format would refuse an object, in the operator's words.
void checkObject(const ReportObject& o) {
    // Only text objects carry a font, a number format and a text to check; the compiled text is
    // not kept, and the call is there only for the failure it may raise.
    if (o.kind != ObjectKind::Text) return;
    if (o.font.trimmed().isEmpty()) throw ReportError(QStringLiteral("Не задан шрифт"));
    if (!o.format.isEmpty() && !isNumberFormat(o.format))
        throw ReportError(QStringLiteral("Неверный формат числа «%1»").arg(o.format));
    CompiledText::compile(o.text);
}

// The last resort: a template that would not read back as it is cannot be kept.
void checkReadsBack(const Template& t) {
    try {
        // Writes the template as XML and parses it back; a difference, or any ReportError from
        // either step, is rethrown as a refusal of the change with the cause appended.
        if (parseTemplate(templateXml(t), QStringLiteral("правка")) == t) return;
        throw ReportError(QStringLiteral("шаблон прочитался бы иначе"));
    } catch (const ReportError& e) {
        throw ReportError(QStringLiteral("Изменение не принято: %1").arg(e.text()));
    }
}

}  // namespace

// The caption of a band kind in the operator's words; empty for a value outside the listed kinds.
QString bandCaption(BandKind kind) {
    switch (kind) {
        case BandKind::ReportTitle:
            return QStringLiteral("Заголовок отчёта");
        case BandKind::PageHeader:
            return QStringLiteral("Верхний колонтитул");
        case BandKind::ColumnHeader:
            return QStringLiteral("Заголовок колонок");
        case BandKind::MasterData:
            return QStringLiteral("Данные");
        case BandKind::GroupHeader:
            return QStringLiteral("Заголовок группы");
        case BandKind::GroupFooter:
            return QStringLiteral("Подвал группы");
        case BandKind::ReportSummary:
            return QStringLiteral("Итог отчёта");
        case BandKind::ColumnFooter:
            return QStringLiteral("Подвал колонок");
        case BandKind::PageFooter:
            return QStringLiteral("Нижний колонтитул");
    }
    return {};
}

// One edit: the template and the selection before and after it.
class DesignDocument::Step final : public QUndoCommand {
  public:
    Step(DesignDocument& document, const QString& text, int kind, State before, State after)
        : QUndoCommand(text),
          document_(document),
          kind_(kind),
          before_(std::move(before)),
          after_(std::move(after)) {}

    void undo() override { document_.restore(before_); }
    void redo() override { document_.restore(after_); }
    // Returns the merge kind; QUndoStack tries mergeWith only between commands of equal id and
    // never for -1, so NoMerge steps stay apart.
    int id() const override { return kind_; }

    // Joins a step that goes on from this one on the same objects.
    bool mergeWith(const QUndoCommand* other) override {
        // Only Steps go onto this document's stack, and the stack offers only a command with the
        // same id.
        const auto* next = static_cast<const Step*>(other);
        // Merges only a step that starts where this one ends: dragging 0→1 mm, then 1→2 mm,
        // becomes one step 0→2 that a single undo takes back.
        if (next->before_ != after_) return false;
        after_ = next->after_;
        return true;
    }

  private:
    DesignDocument& document_;
    int kind_;
    State before_;
    State after_;
};

DesignDocument::DesignDocument(QObject* parent) : QObject(parent) {}

// Replaces everything at once: the history is cleared and the new template counts as saved;
// pathChanged comes only when the path differs, after the other signals.
void DesignDocument::reset(Template t, const QString& path) {
    undo_.clear();
    template_ = std::move(t);
    saved_ = template_;
    selection_.clear();
    const bool moved = path != path_;
    path_ = path;
    emit changed();
    emit selectionChanged();
    if (moved) emit pathChanged();
}

void DesignDocument::open(const QString& path) { reset(readTemplate(path), path); }

// If writeTemplate throws, saved_ and the clean point stay as they were, since they are set only
// after it returns.
void DesignDocument::save() {
    if (path_.isEmpty()) throw ReportError(QStringLiteral("У шаблона ещё нет файла"));
    writeTemplate(template_, path_);
    saved_ = template_;
    undo_.setClean();
}

// The path and pathChanged follow only a write that returned; saving under the current path emits
// nothing about the path.
void DesignDocument::saveAs(const QString& path) {
    writeTemplate(template_, path);
    saved_ = template_;
    undo_.setClean();
    if (path == path_) return;
    path_ = path;
    emit pathChanged();
}

// Keeps, in their given order, only refs that name an existing band and object, each once: with
// one band of two objects, {0,1},{0,1},{5,0} becomes {0,1}. No signal when the result equals the
// current selection.
void DesignDocument::setSelection(std::vector<ObjectRef> refs) {
    std::vector<ObjectRef> valid;
    for (const ObjectRef& r : refs) {
        const bool exists = r.band >= 0 && size_t(r.band) < template_.bands.size() &&
                            r.object >= 0 && size_t(r.object) < band(r.band).objects.size();
        if (exists && std::find(valid.begin(), valid.end(), r) == valid.end()) valid.push_back(r);
    }
    if (valid == selection_) return;
    selection_ = std::move(valid);
    emit selectionChanged();
}

const ReportObject& DesignDocument::object(ObjectRef ref) const {
    return band(ref.band).objects[size_t(ref.object)];
}

void DesignDocument::edit(const QString& text, int mergeKind,
                          const std::function<void(State&)>& change) {
    // change works on a copy, so a throw inside it, from a check or from at(), leaves the document
    // and the history untouched; an unchanged result, or one that fails checkReadsBack, pushes no
    // step.
    State before{template_, selection_};
    State after = before;
    change(after);
    if (after == before) return;
    checkReadsBack(after.t);
    undo_.push(new Step(*this, text, mergeKind, std::move(before), std::move(after)));
}

// changed comes on every undo and redo; selectionChanged only when the selection differs.
void DesignDocument::restore(const State& state) {
    template_ = state.t;
    const bool selected = selection_ != state.selection;
    selection_ = state.selection;
    emit changed();
    if (selected) emit selectionChanged();
}

void DesignDocument::insertObject(int bandIndex, ReportObject o) {
    // Normalised and checked before the edit, so a refused object leaves no step; at() throws for
    // a band index out of range. The new object becomes the only selection.
    o = normalised(std::move(o));
    checkObject(o);
    edit(QStringLiteral("Вставка объекта"), NoMerge, [&](State& s) {
        auto& objects = s.t.bands.at(size_t(bandIndex)).objects;
        objects.push_back(o);
        s.selection = {{bandIndex, int(objects.size()) - 1}};
    });
}

void DesignDocument::removeSelection() {
    edit(QStringLiteral("Удаление"), NoMerge, [](State& s) {
        std::vector<ObjectRef> gone = s.selection;
        std::sort(gone.rbegin(), gone.rend());  // from the back, so the places stay valid
        for (const ObjectRef& r : gone) {
            auto& objects = s.t.bands[size_t(r.band)].objects;
            objects.erase(objects.begin() + r.object);
        }
        s.selection.clear();
    });
}

void DesignDocument::moveSelection(double dx, double dy, bool merge) {
    // The clamp narrows over all selected objects, so they move by one common amount and keep
    // their spacing: at x 2 and 5 with dx −4, the first allows −2, the second keeps −2, and both
    // move by −2.
    if (selection_.empty()) return;
    for (const ObjectRef& r : selection_) {
        const ReportObject& o = object(r);
        dx = std::clamp(dx, -o.x, kMaxLength - o.x);
        dy = std::clamp(dy, -o.y, kMaxLength - o.y);
    }
    edit(QStringLiteral("Перемещение"), merge ? MergeMove : NoMerge, [&](State& s) {
        for (const ObjectRef& r : s.selection) {
            ReportObject& o = s.t.bands[size_t(r.band)].objects[size_t(r.object)];
            o.x = length(o.x + dx);
            o.y = length(o.y + dy);
        }
    });
}

void DesignDocument::resizeSelection(double dw, double dh, bool merge) {
    // Unlike a move, each size is clamped on its own: widths 3 and 10 with dw −5 end at 0 and 5.
    edit(QStringLiteral("Размер"), merge ? MergeResize : NoMerge, [&](State& s) {
        for (const ObjectRef& r : s.selection) {
            ReportObject& o = s.t.bands[size_t(r.band)].objects[size_t(r.object)];
            o.width = length(o.width + dw);
            o.height = length(o.height + dh);
        }
    });
}

void DesignDocument::setGeometry(ObjectRef ref, const QRectF& box) {
    // normalized() turns a box dragged up or left, with negative width or height, into the same
    // box with positive sizes.
    const QRectF r = box.normalized();
    edit(QStringLiteral("Размер"), NoMerge, [&](State& s) {
        ReportObject& o = s.t.bands.at(size_t(ref.band)).objects.at(size_t(ref.object));
        o.x = length(r.x());
        o.y = length(r.y());
        o.width = length(r.width());
        o.height = length(r.height());
    });
}

void DesignDocument::alignSelection(AlignEdge edge) {
    // All objects align to the first selected object's box, so at least two are needed; for
    // HCenter a box from 10 to 30 centres at 20, and an object 6 wide gets x 17.
    if (selection_.size() < 2) return;
    const QRectF first = object(selection_.front()).box();
    edit(QStringLiteral("Выравнивание"), NoMerge, [&](State& s) {
        for (const ObjectRef& r : s.selection) {
            ReportObject& o = s.t.bands[size_t(r.band)].objects[size_t(r.object)];
            switch (edge) {
                case AlignEdge::Left:
                    o.x = first.left();
                    break;
                case AlignEdge::HCenter:
                    o.x = length(first.center().x() - o.width / 2);
                    break;
                case AlignEdge::Right:
                    o.x = length(first.right() - o.width);
                    break;
                case AlignEdge::Top:
                    o.y = first.top();
                    break;
                case AlignEdge::VCenter:
                    o.y = length(first.center().y() - o.height / 2);
                    break;
                case AlignEdge::Bottom:
                    o.y = length(first.bottom() - o.height);
                    break;
            }
        }
    });
}

void DesignDocument::sameSize(SizePart part) {
    if (selection_.size() < 2) return;
    // Width sets only widths, Height only heights, and any other part both.
    const ReportObject first = object(selection_.front());
    edit(QStringLiteral("Одинаковый размер"), NoMerge, [&](State& s) {
        for (const ObjectRef& r : s.selection) {
            ReportObject& o = s.t.bands[size_t(r.band)].objects[size_t(r.object)];
            if (part != SizePart::Height) o.width = first.width;
            if (part != SizePart::Width) o.height = first.height;
        }
    });
}

void DesignDocument::changeSelection(const QString& text,
                                     const std::function<void(ReportObject&)>& change) {
    // Each object is normalised and checked after the change; a refusal of any one aborts the
    // whole edit, since it runs on a copy.
    edit(text, NoMerge, [&](State& s) {
        for (const ObjectRef& r : s.selection) {
            ReportObject& o = s.t.bands[size_t(r.band)].objects[size_t(r.object)];
            change(o);
            o = normalised(std::move(o));
            checkObject(o);
        }
    });
}

void DesignDocument::setText(ObjectRef ref, const QString& text) {
    // Only a text object takes a text; it is checked before the edit, and the object becomes the
    // only selection.
    ReportObject o = object(ref);
    if (o.kind != ObjectKind::Text) return;
    o.text = text;
    checkObject(o);
    edit(QStringLiteral("Текст"), NoMerge, [&](State& s) {
        s.t.bands[size_t(ref.band)].objects[size_t(ref.object)] = o;
        s.selection = {ref};
    });
}

QByteArray DesignDocument::copySelection() const {
    if (selection_.empty()) return {};
    // The clip is a template with one band holding the selected objects, as tall as their lowest
    // bottom, which is the single band that paste requires; an empty selection gives empty bytes.
    Template clip;
    Band& objects = clip.bands.emplace_back();
    for (const ObjectRef& r : selection_) {
        objects.objects.push_back(object(r));
        objects.height = std::max(objects.height, length(object(r).y + object(r).height));
    }
    return templateXml(clip);
}

void DesignDocument::paste(int bandIndex, const QByteArray& data) {
    // Every way the data can fail (too large, unreadable, not exactly one band) is reported with
    // this one message.
    const ReportError notObjects(QStringLiteral("В буфере обмена нет объектов шаблона"));
    if (data.size() > kMaxClipboard) throw notObjects;
    std::vector<ReportObject> objects;
    try {
        Template clip = parseTemplate(data, QStringLiteral("буфер обмена"));
        if (clip.bands.size() != 1) throw notObjects;
        objects = std::move(clip.bands.front().objects);
    } catch (const ReportError&) {
        throw notObjects;
    }
    // A clip without objects pastes nothing and leaves no undo step.
    if (objects.empty()) return;
    const auto& present = band(bandIndex).objects;
    const auto covers = [&] {
        for (const ReportObject& o : objects)
            for (const ReportObject& p : present)
                if (p.kind == o.kind && p.box() == o.box()) return true;
        return false;
    };
    // While any pasted object would lie exactly on a present one of its kind, all pasted objects
    // shift by kPasteOffset together: pasting a copy into its own band moves it one offset, and
    // pasting it again meets that copy too and moves two.
    for (int shifts = 0; covers() && shifts < kMaxPasteShifts; ++shifts)
        for (ReportObject& o : objects) {
            o.x = length(o.x + kPasteOffset);
            o.y = length(o.y + kPasteOffset);
        }
    // The pasted objects follow the band's own objects and become the whole selection.
    edit(QStringLiteral("Вставка"), NoMerge, [&](State& s) {
        auto& target = s.t.bands.at(size_t(bandIndex)).objects;
        s.selection.clear();
        for (const ReportObject& o : objects) {
            target.push_back(o);
            s.selection.push_back({bandIndex, int(target.size()) - 1});
        }
    });
}

void DesignDocument::addBand(BandKind kind, const QString& field) {
    Band b;
    b.kind = kind;
    b.height = kNewBandHeight;
    // A group band needs an expression that compiles; any other kind may appear only once in the
    // template.
    if (isGroupBand(kind)) {
        b.field = field.trimmed();
        if (b.field.isEmpty())
            throw ReportError(QStringLiteral("Для полосы группы нужно выражение группы"));
        compileExpression(b.field);
    } else {
        for (const Band& present : template_.bands)
            if (present.kind == kind)
                throw ReportError(
                    QStringLiteral("Полоса «%1» уже есть в шаблоне").arg(bandCaption(kind)));
    }
    const auto& bands = template_.bands;
    std::vector<QString> headers;
    for (const Band& present : bands)
        if (present.kind == BandKind::GroupHeader) headers.push_back(present.field);
    const auto headerIndex = [&](const QString& f) {
        return int(std::find(headers.begin(), headers.end(), f) - headers.begin());
    };
    // headerIndex returns the number of headers when none has that expression, so a footer without
    // a matching header is refused.
    if (kind == BandKind::GroupFooter && headerIndex(b.field) == int(headers.size()))
        throw ReportError(
            QStringLiteral("У группы «%1» нет заголовка: добавьте сначала его").arg(b.field));
    // After the bands that print before it; a group footer also after the footers of the
    // groups inside its own.
    size_t place = 0;
    for (size_t i = 0; i < bands.size(); ++i) {
        // For example, with headers A then B, a new footer of A goes after B's footer, and a new
        // footer of B goes before A's.
        const bool before =
            printOrder(bands[i].kind) < printOrder(kind) ||
            (bands[i].kind == kind &&
             (kind != BandKind::GroupFooter || headerIndex(bands[i].field) > headerIndex(b.field)));
        if (before) place = i + 1;
    }
    edit(QStringLiteral("Новая полоса"), NoMerge, [&](State& s) {
        s.t.bands.insert(s.t.bands.begin() + ptrdiff_t(place), b);
        s.selection.clear();
    });
}

void DesignDocument::removeBand(int bandIndex) {
    const Band& gone = band(bandIndex);
    // A header may go while its group has a footer only if another header has the same expression.
    if (gone.kind == BandKind::GroupHeader) {
        int headers = 0;
        bool footer = false;
        for (const Band& b : template_.bands) {
            headers += b.kind == BandKind::GroupHeader && b.field == gone.field;
            footer = footer || (b.kind == BandKind::GroupFooter && b.field == gone.field);
        }
        if (footer && headers == 1)
            throw ReportError(
                QStringLiteral("У группы «%1» есть подвал: удалите сначала его").arg(gone.field));
    }
    edit(QStringLiteral("Удаление полосы"), NoMerge, [&](State& s) {
        s.t.bands.erase(s.t.bands.begin() + bandIndex);
        s.selection.clear();
    });
}

void DesignDocument::setBandHeight(int bandIndex, double height, bool merge) {
    // Clamped and rounded by length(); with merge, a drag of the band edge becomes one undo step.
    edit(QStringLiteral("Высота полосы"), merge ? MergeBandHeight : NoMerge,
         [&](State& s) { s.t.bands.at(size_t(bandIndex)).height = length(height); });
}

void DesignDocument::setBandField(int bandIndex, const QString& field) {
    const Band& changed = band(bandIndex);
    // Only group bands take an expression; an empty or uncompilable one is refused before the
    // edit.
    if (!isGroupBand(changed.kind)) return;
    const QString expression = field.trimmed();
    if (expression.isEmpty())
        throw ReportError(QStringLiteral("Для полосы группы нужно выражение группы"));
    compileExpression(expression);
    const QString old = changed.field;
    // A header takes its footers along; a footer must name a header of the template.
    edit(QStringLiteral("Выражение группы"), NoMerge, [&](State& s) {
        Band& b = s.t.bands[size_t(bandIndex)];
        b.field = expression;
        // A renamed header renames each footer that named the old expression; a footer renamed
        // alone changes only itself.
        if (b.kind != BandKind::GroupHeader) return;
        for (Band& footer : s.t.bands)
            if (footer.kind == BandKind::GroupFooter && footer.field == old)
                footer.field = expression;
    });
}

void DesignDocument::setBandStretch(int bandIndex, bool on) {
    // at() throws for a band index out of range, leaving the document as it was.
    edit(QStringLiteral("Растяжение полосы"), NoMerge,
         [&](State& s) { s.t.bands.at(size_t(bandIndex)).stretch = on; });
}

void DesignDocument::setBandRepeat(int bandIndex, bool on) {
    edit(QStringLiteral("Повтор заголовка группы"), NoMerge,
         [&](State& s) { s.t.bands.at(size_t(bandIndex)).repeat = on; });
}

void DesignDocument::setPage(const PageSettings& page) {
    PageSettings p = page;
    // Margins are rounded and clamped first, then must leave room: on a page 210 wide, left 100
    // and right 110 sum to 210 and are refused.
    p.left = length(p.left);
    p.top = length(p.top);
    p.right = length(p.right);
    p.bottom = length(p.bottom);
    const QSizeF size = pageSize(p);
    if (p.left + p.right >= size.width() || p.top + p.bottom >= size.height())
        throw ReportError(QStringLiteral("Поля не оставляют места на странице"));
    edit(QStringLiteral("Параметры страницы"), NoMerge, [&](State& s) { s.t.page = p; });
}
