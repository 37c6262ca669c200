#include "engine/Report.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <tuple>

#include "engine/Expression.h"
#include "engine/ObjectPainter.h"
#include "engine/ReportBounds.h"
#include "engine/ReportError.h"

namespace {

constexpr double kEpsilon = 1e-6;
// Layouts made at most until the page count that stretched texts assumed holds.
constexpr int kMaxPasses = 3;

// How a stretched band moved one of its objects down and made it taller (mm).
struct Move {
    double shift = 0;
    double grow = 0;
};

// One band printed once: where, for which row, and over which rows its aggregates run.
struct Instance {
    int band = 0;
    int page = 0;
    double top = 0;
    double height = 0;
    int row = -1;  // the row whose fields the band shows; -1 for none
    int from = 0, to = 0;
    bool pageScope = false;   // aggregates over the page's rows, known when the page is done
    bool continued = false;   // a group header printed again on a page its group runs on to
    std::vector<Move> moves;  // per object of a band that stretched; empty otherwise
    qint64 measured = 0;      // characters of the texts it stretched to
};

struct Group {
    int header = -1;
    int footer = -1;
    std::shared_ptr<const Node> key;
};

// A field that a template names: its source and column.
struct FieldRef {
    BandDataSource* source = nullptr;
    int column = -1;
};

// Lays the bands out on pages (first pass), then makes the texts with the page count known.
class Preparer final : public EvalContext {
  public:
    Preparer(const Template& t, BandDataSource* source,
             const std::vector<BandDataSource*>& fieldSources, const VariableCallback& callback,
             const QString& title)
        : template_(t), source_(source), callback_(callback), report_(t, title) {
        rows_ = source_ ? source_->rowCount() : 0;
        int first = 0;
        for (const Band& b : t.bands) {
            bandFirstObject_.push_back(first);
            first += int(b.objects.size());
        }
        compileTexts(fieldSources);
        findBands();
    }

    PreparedReport run() {
        findGroupStarts();
        for (int pass = 0; pass < kMaxPasses; ++pass) {
            layout();
            if (!pagesAsked_ || int(pageRows_.size()) == pagesHint_) break;
            pagesHint_ = int(pageRows_.size());
        }
        makeTexts();
        return std::move(report_);
    }

    // EvalContext
    Value field(int id) override {
        const FieldRef& f = fields_[size_t(id)];
        if (f.source == source_) return row_ >= 0 ? source_->value(f.column) : Value();
        if (f.source->rowCount() == 0) return {};
        f.source->goToRow(0);
        return f.source->value(f.column);
    }
    Value variable(const QString& name) override {
        Value v;
        if (callback_) callback_(name, v);
        return v;
    }
    int page() override { return page_ + 1; }
    // While the bands are laid out, the count the last layout came to.
    int pages() override {
        if (!layingOut_) return int(pageRows_.size());
        pagesAsked_ = true;
        return pagesHint_;
    }
    int line() override { return row_ + 1; }
    bool continued() override { return continued_; }
    Decimal sum(const Node& argument) override {
        const auto key = std::make_tuple(&argument, from_, to_);
        if (const auto it = sums_.find(key); it != sums_.end()) return it->second;
        const int saved = row_;
        Decimal total;
        for (int r = from_; r < to_; ++r) {
            goToRow(r);
            total = total + toNumber(evaluate(argument, *this));
        }
        goToRow(saved);
        sums_[key] = total;
        return total;
    }
    int count() override { return to_ - from_; }

  private:
    void goToRow(int row) {
        row_ = row;
        if (source_ && row >= 0) source_->goToRow(row);
    }

    // The context of one printed band: its page, row, scope and whether it is printed again.
    void enter(const Instance& in) {
        page_ = in.page;
        from_ = in.from;
        to_ = in.to;
        continued_ = in.continued;
        goToRow(in.row);
    }

    void compileTexts(const std::vector<BandDataSource*>& fieldSources) {
        std::vector<BandDataSource*> sources{source_};
        sources.insert(sources.end(), fieldSources.begin(), fieldSources.end());
        const FieldResolver resolver = [&](const QString& name, const QString& field) {
            for (BandDataSource* s : sources) {
                if (!s || s->name() != name) continue;
                const int column = s->fieldIndex(field);
                if (column < 0) return -1;
                fields_.push_back({s, column});
                return int(fields_.size()) - 1;
            }
            return -1;
        };
        for (const ReportObject& o : report_.objects()) {
            CompiledText text;
            if (o.kind == ObjectKind::Text) text = CompiledText::compile(o.text, resolver);
            texts_.push_back(std::move(text));
        }
        for (const Band& b : template_.bands) {
            if (b.kind != BandKind::GroupHeader) continue;
            Group g;
            g.key = compileExpression(b.field, resolver);
            groups_.push_back(g);
        }
    }

    void findBands() {
        int group = 0;
        for (int i = 0; i < int(template_.bands.size()); ++i) {
            const Band& b = template_.bands[size_t(i)];
            switch (b.kind) {
                case BandKind::ReportTitle:
                    title_ = i;
                    break;
                case BandKind::PageHeader:
                    pageHeader_ = i;
                    break;
                case BandKind::ColumnHeader:
                    columnHeader_ = i;
                    break;
                case BandKind::MasterData:
                    master_ = i;
                    break;
                case BandKind::ReportSummary:
                    summary_ = i;
                    break;
                case BandKind::ColumnFooter:
                    columnFooter_ = i;
                    break;
                case BandKind::PageFooter:
                    pageFooter_ = i;
                    break;
                case BandKind::GroupHeader:
                    groups_[size_t(group++)].header = i;
                    break;
                case BandKind::GroupFooter:
                    for (size_t g = 0; g < groups_.size(); ++g)
                        if (template_.bands[size_t(groups_[g].header)].field == b.field)
                            groups_[g].footer = i;
                    break;
            }
        }
    }

    QString groupKey(const Group& g) { return cellText(evaluate(*g.key, *this)); }

    // For every row, the outermost group that starts at it (the group count when none does).
    void findGroupStarts() {
        starts_.assign(size_t(rows_), groups_.size());
        std::vector<QString> keys(groups_.size());
        for (int r = 0; r < rows_; ++r) {
            goToRow(r);
            for (size_t g = 0; g < groups_.size(); ++g) {
                QString key = groupKey(groups_[g]);
                if ((r == 0 || key != keys[g]) && starts_[size_t(r)] == groups_.size())
                    starts_[size_t(r)] = g;
                keys[g] = std::move(key);
            }
        }
    }

    // The row after the last one of the group `g` that row `r` belongs to.
    int groupEnd(size_t g, int r) const {
        int end = r + 1;
        while (end < rows_ && starts_[size_t(end)] > g) ++end;
        return end;
    }

    double height(int band) const { return band < 0 ? 0 : template_.bands[size_t(band)].height; }

    double bottomLimit() const {
        return pageSize(template_.page).height() - template_.page.bottom - height(pageFooter_);
    }

    // Where bands of rows may reach: above the page footer and the column footer still to come.
    double dataLimit() const {
        return bottomLimit() - (columnFooterPlaced_ ? 0 : height(columnFooter_));
    }

    // A band printed for a row, over the rows of its scope, stretched when it stretches.
    Instance make(int band, int row, int from, int to, bool continued = false) {
        Instance in;
        in.band = band;
        in.page = int(pageRows_.size()) - 1;
        in.height = height(band);
        in.row = row;
        in.from = from;
        in.to = to;
        in.continued = continued;
        if (template_.bands[size_t(band)].stretch) stretch(in);
        return in;
    }

    // The wrapping texts take the height they need; the objects below one that grew move down
    // by as much, and the band grows by the most any object moved and grew, so the objects that
    // reach its lower edge end at its new lower edge (a line along the edge moves with it).
    void stretch(Instance& in) {
        enter(in);
        const auto& objects = template_.bands[size_t(in.band)].objects;
        const int first = bandFirstObject_[size_t(in.band)];
        std::vector<double> grow(objects.size(), 0);
        for (size_t i = 0; i < objects.size(); ++i) {
            const ReportObject& o = objects[i];
            if (o.kind != ObjectKind::Text || !o.wrap) continue;
            const int index = first + int(i);
            const CompiledText& text = texts_[size_t(index)];
            const QString made = text.hasExpressions() ? evaluated(text, o) : o.text;
            in.measured += made.size();
            tally_.requireRoom(in.measured);
            if (const auto lines = report_.textLines(index, made))
                grow[i] = std::max(0.0, neededHeight(*lines) - o.height);
        }
        std::vector<size_t> order(objects.size());
        std::iota(order.begin(), order.end(), size_t(0));
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return objects[a].y < objects[b].y; });
        std::vector<Move> moves(objects.size());
        std::vector<size_t> moved;  // objects that moved or grew, by their tops
        double most = 0;
        for (size_t i : order) {
            const ReportObject& o = objects[i];
            for (size_t j : moved)
                if (objects[j].y + objects[j].height <= o.y + kEpsilon)
                    moves[i].shift = std::max(moves[i].shift, moves[j].shift + moves[j].grow);
            moves[i].grow = grow[i];
            if (moves[i].shift + moves[i].grow > kEpsilon) moved.push_back(i);
            most = std::max(most, moves[i].shift + moves[i].grow);
        }
        if (most <= kEpsilon) return;
        for (size_t i = 0; i < objects.size(); ++i) {
            const ReportObject& o = objects[i];
            if (o.y + o.height < in.height - kEpsilon) continue;
            if (o.height > kEpsilon)
                moves[i].grow = most - moves[i].shift;
            else
                moves[i].shift = most;
        }
        in.height += most;
        in.moves = std::move(moves);
    }

    // A band printed at its fixed place on every page, over the page's rows.
    Instance pageBand(int band) {
        Instance in;
        in.band = band;
        in.height = height(band);
        in.pageScope = true;
        return in;
    }

    void place(Instance in) {
        if (in.band < 0) return;
        tally_.addItems(qint64(template_.bands[size_t(in.band)].objects.size()));
        tally_.addCharacters(in.measured);
        in.page = int(pageRows_.size()) - 1;
        in.top = y_;
        y_ += in.height;
        instances_.push_back(std::move(in));
    }

    // Starts a page: the title on the first, the page and column headers, and the headers of
    // the `continuing` outer groups that run on to it and are printed again.
    void startPage(size_t continuing = 0) {
        tally_.addPages(1);
        pageRows_.push_back({rows_, -1});
        columnFooterPlaced_ = false;
        y_ = template_.page.top;
        if (pageRows_.size() == 1 && title_ >= 0) place(make(title_, rows_ ? 0 : -1, 0, rows_));
        if (pageHeader_ >= 0) place(pageBand(pageHeader_));
        if (columnHeader_ >= 0) place(pageBand(columnHeader_));
        for (size_t g = 0; g < continuing; ++g) {
            const int header = groups_[g].header;
            if (template_.bands[size_t(header)].repeat)
                place(make(header, row_, groupStart_[g], groupEnd(g, row_), true));
        }
        contentTop_ = y_;
    }

    // The column footer under the last row of a page that holds rows.
    void placeColumnFooter() {
        if (columnFooter_ < 0 || columnFooterPlaced_ || pageRows_.back().second < 0) return;
        place(pageBand(columnFooter_));
        columnFooterPlaced_ = true;
    }

    void endPage() {
        placeColumnFooter();
        if (pageFooter_ < 0) return;
        y_ = bottomLimit();
        place(pageBand(pageFooter_));
    }

    // Moves to a new page unless the bands fit, or the page holds nothing but its headers; the
    // outer groups that run on are `continuing`.
    void ensureRoom(double h, size_t continuing) {
        if (y_ + h <= dataLimit() + kEpsilon || y_ <= contentTop_ + kEpsilon) return;
        endPage();
        startPage(continuing);
    }

    // A band that follows a row, kept with it, and the groups a new page would repeat before it.
    struct Step {
        Instance band;
        size_t continuing = 0;
    };

    // Row `r` with the headers of the groups it starts, the footers of those it ends and, after
    // the last row, the summary.
    std::vector<Step> rowSteps(int r) {
        const size_t starting = starts_[size_t(r)];
        const size_t ending = r + 1 < rows_ ? starts_[size_t(r + 1)] : 0;
        std::vector<Step> steps;
        for (size_t g = starting; g < groups_.size(); ++g)
            steps.push_back({make(groups_[g].header, r, r, groupEnd(g, r)), g});
        if (master_ >= 0) steps.push_back({make(master_, r, 0, rows_), groups_.size()});
        for (size_t g = groups_.size(); g-- > ending;)
            if (groups_[g].footer >= 0)
                steps.push_back({make(groups_[g].footer, r, groupStart_[g], r + 1), g + 1});
        if (r == rows_ - 1 && summary_ >= 0) steps.push_back({make(summary_, r, 0, rows_), 0});
        return steps;
    }

    // A row and the bands kept with it start a new page when they do not fit together; each
    // band still breaks the page when it alone does not fit.
    void placeRow(int r) {
        for (size_t g = starts_[size_t(r)]; g < groups_.size(); ++g) groupStart_[g] = r;
        goToRow(r);
        std::vector<Step> steps = rowSteps(r);
        double together = 0;
        for (const Step& s : steps) together += s.band.height;
        const size_t pages = pageRows_.size();
        ensureRoom(together, starts_[size_t(r)]);
        if (pageRows_.size() != pages) steps = rowSteps(r);  // texts that name the page
        if (master_ < 0) markRow(r);
        for (Step& s : steps) {
            if (s.band.band == summary_) placeColumnFooter();
            ensureRoom(s.band.height, s.continuing);
            if (s.band.band == master_) markRow(r);
            place(std::move(s.band));
        }
    }

    // Row `r` is on the current page.
    void markRow(int r) {
        auto& [first, last] = pageRows_.back();
        first = qMin(first, r);
        last = r;
    }

    void layout() {
        layingOut_ = true;
        pagesAsked_ = false;
        tally_ = ReportTally();
        instances_.clear();
        pageRows_.clear();
        groupStart_.assign(groups_.size(), 0);
        row_ = -1;
        startPage();
        for (int r = 0; r < rows_; ++r) placeRow(r);
        if (rows_ > 0) {
            placeColumnFooter();
        } else if (summary_ >= 0) {
            ensureRoom(height(summary_), 0);
            place(make(summary_, -1, 0, 0));
        }
        endPage();
        for (Instance& in : instances_) {
            if (!in.pageScope) continue;
            const auto [first, last] = pageRows_[size_t(in.page)];
            const BandKind kind = template_.bands[size_t(in.band)].kind;
            const bool below = kind == BandKind::PageFooter || kind == BandKind::ColumnFooter;
            in.from = last < 0 ? 0 : first;
            in.to = last < 0 ? 0 : last + 1;
            in.row = last < 0 ? -1 : (below ? last : first);
        }
        layingOut_ = false;
    }

    void makeTexts() {
        ReportTally held;  // pages and items are those of the last layout
        auto& pages = report_.pages();
        pages.resize(pageRows_.size());
        for (const Instance& in : instances_) {
            enter(in);
            const Band& band = template_.bands[size_t(in.band)];
            const int first = bandFirstObject_[size_t(in.band)];
            auto& items = pages[size_t(in.page)].items;
            for (int i = 0; i < int(band.objects.size()); ++i) {
                const ReportObject& o = band.objects[size_t(i)];
                const CompiledText& text = texts_[size_t(first + i)];
                QString made;
                if (o.kind == ObjectKind::Text)
                    made = text.hasExpressions() ? evaluated(text, o) : o.text;
                held.addCharacters(made.size());
                const Move move = in.moves.empty() ? Move() : in.moves[size_t(i)];
                items.push_back({first + i, in.top, std::move(made), move.shift, move.grow});
            }
        }
    }

    QString evaluated(const CompiledText& text, const ReportObject& o) {
        try {
            QString made = text.evaluate(*this, o.format);
            if (made.size() > Template::kMaxTextLength)
                throw ReportError(QStringLiteral("Получился текст длиннее %1 знаков")
                                      .arg(Template::kMaxTextLength));
            return made;
        } catch (const ReportError& e) {
            throw ReportError(QStringLiteral("%1 (в тексте «%2»)").arg(e.text(), o.text));
        }
    }

    const Template& template_;
    BandDataSource* source_;
    const VariableCallback& callback_;
    PreparedReport report_;
    int rows_ = 0;
    std::vector<int> bandFirstObject_;
    std::vector<CompiledText> texts_;
    std::vector<FieldRef> fields_;
    std::vector<Group> groups_;
    int title_ = -1, pageHeader_ = -1, columnHeader_ = -1, master_ = -1, summary_ = -1,
        columnFooter_ = -1, pageFooter_ = -1;
    std::vector<size_t> starts_;  // per row, the outermost group starting at it

    std::vector<Instance> instances_;
    std::vector<std::pair<int, int>> pageRows_;  // first and last master row of each page
    double y_ = 0;
    double contentTop_ = 0;
    bool columnFooterPlaced_ = false;
    std::vector<int> groupStart_;
    bool layingOut_ = false;
    bool pagesAsked_ = false;  // by a text measured while laying out
    ReportTally tally_;        // what one layout placed: pages, objects, texts it measured
    int pagesHint_ = 1;

    int row_ = -1, page_ = 0, from_ = 0, to_ = 0;
    bool continued_ = false;
    std::map<std::tuple<const Node*, int, int>, Decimal> sums_;
};

}  // namespace

void Report::loadFromFile(const QString& path) {
    template_ = readTemplate(path);
    path_ = path;
}

void Report::setTemplate(Template t) {
    template_ = std::move(t);
    path_.clear();
}

void Report::clear() { setTemplate(Template()); }

PreparedReport Report::prepare() {
    try {
        return Preparer(template_, source_, fieldSources_, callback_, title_).run();
    } catch (const ReportError& e) {
        if (path_.isEmpty()) throw;
        throw ReportError(QStringLiteral("Шаблон «%1»: %2").arg(path_, e.text()));
    }
}
