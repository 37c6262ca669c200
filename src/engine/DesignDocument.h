#pragma once

#include <QByteArray>
#include <QObject>
#include <QRectF>
#include <QUndoStack>
#include <functional>
#include <vector>

#include "engine/Template.h"

// Where an object stands in a template: its band and its place among the band's objects.
struct ObjectRef {
    int band = 0;
    int object = 0;

    auto operator<=>(const ObjectRef&) const = default;
};

// The edge or centre line the align command lines the selected objects up by.
enum class AlignEdge { Left, HCenter, Right, Top, VCenter, Bottom };
// What the same-size command copies from the first selected object.
enum class SizePart { Width, Height, Both };

// The caption of a band kind as the designer shows it ("Данные", "Заголовок группы", ...).
QString bandCaption(BandKind kind);

// The template being edited in the designer, its file and the selected objects. Every change is
// one step of the undo stack that holds the template and the selection before and after it, so
// undo and redo restore both exactly. No edit leaves a template that would not read back: lengths
// are kept within what the file format takes, and an edit the format would refuse (an expression
// that does not compile, a second band of a kind that occurs once) is refused with ReportError and
// changes nothing.
class DesignDocument : public QObject {
    Q_OBJECT
  public:
    static constexpr double kMaxLength = 2000;  // mm, the longest length a file may hold
    static constexpr double kPasteOffset = 2;   // mm a paste is moved by over an equal object
    static constexpr double kNewBandHeight = 10;

    explicit DesignDocument(QObject* parent = nullptr);

    const Template& reportTemplate() const { return template_; }
    // The file the template was read from or last saved to; empty for a template never saved.
    const QString& path() const { return path_; }
    // The template as it was read or last saved (what the file holds).
    const Template& savedTemplate() const { return saved_; }
    bool isModified() const { return !undo_.isClean(); }
    QUndoStack& undoStack() { return undo_; }

    // Starts over with a template and its file (empty: none): no selection, no undo steps.
    void reset(Template t, const QString& path);
    // Reads a template file and starts over with it; ReportError and nothing changes when the
    // file is missing or malformed.
    void open(const QString& path);
    // Writes the template to its file (saveAs to another, which becomes its file) through a
    // temporary file and a rename; ReportError naming the file when that fails, and the file
    // keeps what it held. A save marks the document unmodified.
    void save();
    void saveAs(const QString& path);

    // Selected objects, in the order the operator selected them (the first is the one the
    // align and same-size commands go by).
    const std::vector<ObjectRef>& selection() const { return selection_; }
    void setSelection(std::vector<ObjectRef> refs);
    const Band& band(int index) const { return template_.bands[size_t(index)]; }
    const ReportObject& object(ObjectRef ref) const;

    // Objects: each call is one undo step; the new or changed objects are selected.
    void insertObject(int band, ReportObject object);
    void removeSelection();
    // Moves or resizes every selected object by a distance in mm, keeping each within 0 and
    // kMaxLength (a move is cut short for all so that they keep their places to each other).
    // Steps with `merge` join the previous step of the same kind on the same selection, so a run
    // of arrow keys is undone at once.
    void moveSelection(double dx, double dy, bool merge = false);
    void resizeSelection(double dw, double dh, bool merge = false);
    // Sets the box of one object (a mouse resize), cut to the allowed lengths.
    void setGeometry(ObjectRef ref, const QRectF& box);
    // Lines the selected objects up with the first selected one; the same for sizes.
    void alignSelection(AlignEdge edge);
    void sameSize(SizePart part);
    // Changes every selected object by `change`, as one step called `text`.
    void changeSelection(const QString& text, const std::function<void(ReportObject&)>& change);
    void setText(ObjectRef ref, const QString& text);

    // The clipboard form of the selected objects (template XML of one band) and its paste into
    // a band, placed kPasteOffset lower and to the right while it would cover an equal object.
    static constexpr const char* kMimeType = "application/x-korvel-report-objects";
    QByteArray copySelection() const;
    // ReportError when the data is not objects of ours; nothing changes then.
    void paste(int band, const QByteArray& data);

    // Bands. A new band goes where its kind prints: title, page header, column header, group
    // headers (a new one innermost), master data, group footers (a new one innermost), column
    // footer, summary, page footer. Group bands need the expression of their group.
    void addBand(BandKind kind, const QString& field = QString());
    void removeBand(int band);
    void setBandHeight(int band, double height, bool merge = false);
    void setBandField(int band, const QString& field);
    // Whether a band stretches to its wrapping texts (not a page band) and a group header is
    // printed again on a page its group runs on to; ReportError for what the format refuses.
    void setBandStretch(int band, bool on);
    void setBandRepeat(int band, bool on);
    // ReportError when the margins leave no room on the paper.
    void setPage(const PageSettings& page);

  signals:
    // The template changed: an edit, an undo or redo, a reset.
    void changed();
    void selectionChanged();
    void pathChanged();

  private:
    struct State {
        Template t;
        std::vector<ObjectRef> selection;
        bool operator==(const State&) const = default;
    };
    class Step;

    void edit(const QString& text, int mergeKind, const std::function<void(State&)>& change);
    void restore(const State& state);

    Template template_;
    Template saved_;
    QString path_;
    std::vector<ObjectRef> selection_;
    QUndoStack undo_;
};
