#include "engine/Report.h"

#include <map>
#include <tuple>

#include "engine/Expression.h"
#include "engine/ReportError.h"

namespace {

constexpr double kEpsilon = 1e-6;

// One band printed once: where, for which row, and over which rows its aggregates run.
struct Instance {
    int band = 0;
    int page = 0;
    double top = 0;
    int row = -1;  // the row whose fields the band shows; -1 for none
    int from = 0, to = 0;
    bool pageScope = false;  // aggregates over the page's rows, known when the page is done
};

struct Group {
    int header = -1;
    int footer = -1;
    std::shared_ptr<const Node> key;
};

// Lays out the bands (first pass), then makes the texts with the page count known.
class Preparer final : public EvalContext {
  public:
    Preparer(const Template& t, BandDataSource* source, const VariableCallback& callback,
             const QString& title)
        : template_(t), source_(source), callback_(callback), report_(t, title) {
        rows_ = source_ ? source_->rowCount() : 0;
        int first = 0;
        for (const Band& b : t.bands) {
            bandFirstObject_.push_back(first);
            first += int(b.objects.size());
        }
        compileTexts();
        findBands();
    }

    PreparedReport run() {
        layout();
        makeTexts();
        return std::move(report_);
    }

    // EvalContext
    Value field(int column) override {
        return source_ && row_ >= 0 ? source_->value(column) : Value();
    }
    Value variable(const QString& name) override {
        Value v;
        if (callback_) callback_(name, v);
        return v;
    }
    int page() override { return page_ + 1; }
    int pages() override { return int(pageRows_.size()); }
    int line() override { return row_ + 1; }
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

    void compileTexts() {
        const FieldResolver resolver = [this](const QString& source, const QString& field) {
            return source_ && source == source_->name() ? source_->fieldIndex(field) : -1;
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

    double height(int band) const { return band < 0 ? 0 : template_.bands[size_t(band)].height; }

    double bottomLimit() const {
        return pageSize(template_.page).height() - template_.page.bottom - height(pageFooter_);
    }

    int place(int band, int row, int from, int to, bool pageScope = false) {
        if (band < 0) return -1;
        instances_.push_back({band, int(pageRows_.size()) - 1, y_, row, from, to, pageScope});
        y_ += height(band);
        return int(instances_.size()) - 1;
    }

    void startPage() {
        pageRows_.push_back({rows_, -1});
        y_ = template_.page.top;
        if (pageRows_.size() == 1) place(title_, rows_ ? 0 : -1, 0, rows_);
        place(pageHeader_, -1, 0, 0, true);
        place(columnHeader_, -1, 0, 0, true);
        contentTop_ = y_;
    }

    void endPage() {
        if (pageFooter_ < 0) return;
        y_ = bottomLimit();
        place(pageFooter_, -1, 0, 0, true);
    }

    // Moves to a new page unless the band fits, or the page holds nothing but its headers.
    void ensureRoom(double h) {
        if (y_ + h <= bottomLimit() + kEpsilon || y_ <= contentTop_ + kEpsilon) return;
        endPage();
        startPage();
    }

    QString groupKey(const Group& g) { return cellText(evaluate(*g.key, *this)); }

    void closeGroups(size_t from, int lastRow) {
        for (size_t g = groups_.size(); g-- > from;) {
            instances_[size_t(openHeader_[g])].to = lastRow + 1;
            if (groups_[g].footer < 0) continue;
            ensureRoom(height(groups_[g].footer));
            place(groups_[g].footer, lastRow, groupStart_[g], lastRow + 1);
        }
    }

    void layout() {
        startPage();
        std::vector<QString> keys(groups_.size());
        openHeader_.assign(groups_.size(), -1);
        groupStart_.assign(groups_.size(), 0);
        for (int r = 0; r < rows_; ++r) {
            goToRow(r);
            size_t changed = groups_.size();
            for (size_t g = 0; g < groups_.size(); ++g) {
                QString key = groupKey(groups_[g]);
                if ((r == 0 || key != keys[g]) && changed == groups_.size()) changed = g;
                keys[g] = std::move(key);
            }
            if (r > 0) closeGroups(changed, r - 1);
            for (size_t g = changed; g < groups_.size(); ++g) {
                // A group header stays with the first row of its group.
                ensureRoom(height(groups_[g].header) + height(master_));
                groupStart_[g] = r;
                openHeader_[g] = place(groups_[g].header, r, r, r + 1);
            }
            if (master_ >= 0) {
                ensureRoom(height(master_));
                place(master_, r, 0, rows_);
            }
            auto& [first, last] = pageRows_.back();
            first = qMin(first, r);
            last = r;
        }
        if (rows_ > 0) closeGroups(0, rows_ - 1);
        if (summary_ >= 0) {
            ensureRoom(height(summary_));
            place(summary_, rows_ - 1, 0, rows_);
        }
        endPage();
        for (Instance& in : instances_) {
            if (!in.pageScope) continue;
            const auto [first, last] = pageRows_[size_t(in.page)];
            in.from = last < 0 ? 0 : first;
            in.to = last < 0 ? 0 : last + 1;
            in.row = last < 0
                         ? -1
                         : (template_.bands[size_t(in.band)].kind == BandKind::PageFooter ? last
                                                                                          : first);
        }
    }

    void makeTexts() {
        auto& pages = report_.pages();
        pages.resize(pageRows_.size());
        for (const Instance& in : instances_) {
            page_ = in.page;
            from_ = in.from;
            to_ = in.to;
            goToRow(in.row);
            const Band& band = template_.bands[size_t(in.band)];
            const int first = bandFirstObject_[size_t(in.band)];
            auto& items = pages[size_t(in.page)].items;
            for (int i = 0; i < int(band.objects.size()); ++i) {
                const ReportObject& o = band.objects[size_t(i)];
                const CompiledText& text = texts_[size_t(first + i)];
                QString made;
                if (o.kind == ObjectKind::Text)
                    made = text.hasExpressions() ? evaluated(text, o) : o.text;
                items.push_back({first + i, in.top, std::move(made)});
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
    std::vector<Group> groups_;
    int title_ = -1, pageHeader_ = -1, columnHeader_ = -1, master_ = -1, summary_ = -1,
        pageFooter_ = -1;

    std::vector<Instance> instances_;
    std::vector<std::pair<int, int>> pageRows_;  // first and last master row of each page
    double y_ = 0;
    double contentTop_ = 0;
    std::vector<int> openHeader_;
    std::vector<int> groupStart_;

    int row_ = -1, page_ = 0, from_ = 0, to_ = 0;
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
        return Preparer(template_, source_, callback_, title_).run();
    } catch (const ReportError& e) {
        if (path_.isEmpty()) throw;
        throw ReportError(QStringLiteral("Шаблон «%1»: %2").arg(path_, e.text()));
    }
}
