/*
 * Shows and edits the properties of the designer's selected objects, or of one band when nothing
 * is selected, on two stacked pages built once in the constructor. Each object control sends its
 * change through apply, which passes a setter to DesignDocument::changeSelection under a step name
 * and then calls refresh. Band controls call the document's band setters directly through tryEdit.
 * refresh runs after every document or selection change and after each edit: it picks the page and
 * fills the controls. Boxes whose signal also fires on a value set from code are filled with that
 * signal blocked, so showing a value never writes it back.
 */
#include "engine/windows/PropertyPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QToolButton>

#include "engine/ReportError.h"
#include "widgets/AccessibleNames.h"
#include "widgets/Dialogs.h"

// Only ReportError is caught; any other exception reaches the caller. After the message the caller
// carries on, and every caller in this file then calls refresh so the controls show what the
// document actually kept.
bool tryEdit(const std::function<void()>& command) {
    try {
        command();
        return true;
    } catch (const ReportError& e) {
        dialogs().message(e.text());
        return false;
    }
}

namespace {

// Indexed in step with frame_ and the side names in buildObjectPage: 0 left, 1 top, 2 right, 3
// bottom.
constexpr FrameSide kSides[] = {FrameLeft, FrameTop, FrameRight, FrameBottom};
// Both arrays follow the order of the items in the align and valign choice boxes, so a box index i
// stores kAligns[i] or kValigns[i], and indexOf maps back.
constexpr Qt::Alignment kAligns[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
constexpr Qt::Alignment kValigns[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};

// Every box gets a step of 0.1 whatever its decimals. Enter or a focus change then yields one
// valueChanged, not one per key.
QDoubleSpinBox* spinBox(QWidget* parent, const char* name, double min, double max, int decimals) {
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setRange(min, max);
    box->setDecimals(decimals);
    box->setSingleStep(0.1);
    box->setKeyboardTracking(false);  // valueChanged on Enter or leaving the box
    return box;
}

// Returns the first of the three entries whose bit is set in align, or 0 when none is. For
// example, with AlignHCenter|AlignBottom, kAligns gives 1 and kValigns gives 2. With no horizontal
// bit set, the first item is shown.
template <typename T>
int indexOf(const T (&items)[3], Qt::Alignment align) {
    for (int i = 0; i < 3; ++i)
        if (align & items[i]) return i;
    return 0;
}

// A square of the fill colour; clear for none.
QIcon swatch(const QColor& fill) {
    QPixmap square(16, 16);
    // An invalid colour, which noFill_ stores as no fill, gives a transparent square.
    square.fill(fill.isValid() ? fill : QColor(Qt::transparent));
    return QIcon(square);
}

// A kind outside the three cases falls through to an empty caption.
QString kindCaption(ObjectKind kind) {
    switch (kind) {
        case ObjectKind::Text:
            return QStringLiteral("Текст");
        case ObjectKind::Line:
            return QStringLiteral("Линия");
        case ObjectKind::Rect:
            return QStringLiteral("Прямоугольник");
    }
    return {};
}

}  // namespace

// The object page is added first and the band page second, so they take stack indexes 0 and 1,
// which refresh relies on.
PropertyPanel::PropertyPanel(DesignDocument& document, QWidget* parent)
    : QWidget(parent), document_(document) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pages_ = new QStackedWidget(this);
    layout->addWidget(pages_);
    buildObjectPage();
    buildBandPage();
    // Both signals lead to a full refresh, which reads the selection and template afresh each
    // time.
    connect(&document_, &DesignDocument::changed, this, &PropertyPanel::refresh);
    connect(&document_, &DesignDocument::selectionChanged, this, &PropertyPanel::refresh);
    // Fills the controls before the panel is first shown.
    refresh();
}

// The slot captures step and set by value because it outlives this call. The inner lambda only
// lives during apply, so it takes v by reference.
QDoubleSpinBox* PropertyPanel::lengthBox(const char* name, const QString& step,
                                         const std::function<void(ReportObject&, double)>& set) {
    QDoubleSpinBox* box = spinBox(this, name, 0, DesignDocument::kMaxLength, 2);
    box->setSuffix(QStringLiteral(" мм"));
    connect(box, &QDoubleSpinBox::valueChanged, this,
            [this, step, set](double v) { apply(step, [&](ReportObject& o) { set(o, v); }); });
    return box;
}

// clicked fires only on user action, not on the setChecked calls of showObject, so these boxes
// need no signal blocker.
QCheckBox* PropertyPanel::tickBox(const char* name, const QString& text, const QString& step,
                                  const std::function<void(ReportObject&, bool)>& set) {
    auto* box = new QCheckBox(text, this);
    box->setObjectName(QLatin1String(name));
    connect(box, &QCheckBox::clicked, this,
            [this, step, set](bool on) { apply(step, [&](ReportObject& o) { set(o, on); }); });
    return box;
}

// activated fires only when the user picks an item, not on setCurrentIndex in showObject.
QComboBox* PropertyPanel::choiceBox(const char* name, const QStringList& items, const QString& step,
                                    const std::function<void(ReportObject&, int)>& set) {
    auto* box = new QComboBox(this);
    box->setObjectName(QLatin1String(name));
    box->addItems(items);
    connect(box, &QComboBox::activated, this,
            [this, step, set](int index) { apply(step, [&](ReportObject& o) { set(o, index); }); });
    return box;
}

void PropertyPanel::buildObjectPage() {
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    objectTitle_ = new QLabel(page);
    form->addRow(objectTitle_);
    x_ = lengthBox("x", QStringLiteral("Слева"), [](ReportObject& o, double v) { o.x = v; });
    y_ = lengthBox("y", QStringLiteral("Сверху"), [](ReportObject& o, double v) { o.y = v; });
    width_ = lengthBox("width", QStringLiteral("Ширина"),
                       [](ReportObject& o, double v) { o.width = v; });
    height_ = lengthBox("height", QStringLiteral("Высота"),
                        [](ReportObject& o, double v) { o.height = v; });
    form->addRow(QStringLiteral("Слева"), x_);
    form->addRow(QStringLiteral("Сверху"), y_);
    form->addRow(QStringLiteral("Ширина"), width_);
    form->addRow(QStringLiteral("Высота"), height_);

    // The text-only controls share one widget, so refresh can disable them together when any
    // selected object is not text.
    textGroup_ = new QWidget(page);
    auto* text = new QFormLayout(textGroup_);
    text->setContentsMargins(0, 0, 0, 0);
    font_ = new QFontComboBox(textGroup_);
    font_->setObjectName(QStringLiteral("font"));
    // A typed family is not added to the list; the family is stored as plain text through
    // textActivated.
    font_->setInsertPolicy(QComboBox::NoInsert);
    connect(font_, &QComboBox::textActivated, this, [this](const QString& family) {
        apply(QStringLiteral("Шрифт"), [&](ReportObject& o) { o.font = family; });
    });
    text->addRow(QStringLiteral("Шрифт"), font_);
    // Font size from 1 to 200 with one decimal.
    size_ = spinBox(textGroup_, "size", 1, 200, 1);
    connect(size_, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        apply(QStringLiteral("Размер шрифта"), [&](ReportObject& o) { o.size = v; });
    });
    text->addRow(QStringLiteral("Размер"), size_);
    bold_ = tickBox("bold", QStringLiteral("Жирный"), QStringLiteral("Жирный"),
                    [](ReportObject& o, bool on) { o.bold = on; });
    italic_ = tickBox("italic", QStringLiteral("Курсив"), QStringLiteral("Курсив"),
                      [](ReportObject& o, bool on) { o.italic = on; });
    auto* style = new QHBoxLayout;
    style->addWidget(bold_);
    style->addWidget(italic_);
    text->addRow(style);
    align_ = choiceBox(
        "align", {QStringLiteral("Слева"), QStringLiteral("По центру"), QStringLiteral("Справа")},
        QStringLiteral("Выравнивание"),
        [](ReportObject& o, int i) { o.align = (o.align & Qt::AlignVertical_Mask) | kAligns[i]; });
    text->addRow(QStringLiteral("По горизонтали"), align_);
    valign_ = choiceBox(
        "valign", {QStringLiteral("Сверху"), QStringLiteral("Посередине"), QStringLiteral("Снизу")},
        QStringLiteral("Выравнивание"), [](ReportObject& o, int i) {
            // The mirror case keeps the horizontal bits, so the two boxes never overwrite each
            // other's half.
            o.align = (o.align & Qt::AlignHorizontal_Mask) | kValigns[i];
        });
    text->addRow(QStringLiteral("По вертикали"), valign_);
    wrap_ = tickBox("wrap", QStringLiteral("Перенос по словам"), QStringLiteral("Перенос"),
                    [](ReportObject& o, bool on) { o.wrap = on; });
    text->addRow(wrap_);
    rotation_ = choiceBox("rotation", {QStringLiteral("Без поворота"), QStringLiteral("На 90°")},
                          QStringLiteral("Поворот"),
                          [](ReportObject& o, int i) { o.rotation = i ? 90 : 0; });
    text->addRow(QStringLiteral("Поворот"), rotation_);
    format_ = new QLineEdit(textGroup_);
    format_->setObjectName(QStringLiteral("format"));
    format_->setPlaceholderText(QStringLiteral("например 0.00"));
    format_->setMaxLength(64);
    // editingFinished also fires when focus leaves without an edit. The trimmed text is stored,
    // and the refresh in apply then shows it trimmed.
    connect(format_, &QLineEdit::editingFinished, this, [this] {
        const QString typed = format_->text().trimmed();
        apply(QStringLiteral("Формат"), [&](ReportObject& o) { o.format = typed; });
    });
    text->addRow(QStringLiteral("Формат числа"), format_);
    const char* sideNames[] = {"frameLeft", "frameTop", "frameRight", "frameBottom"};
    const QString sideCaptions[] = {QStringLiteral("Л"), QStringLiteral("В"), QStringLiteral("П"),
                                    QStringLiteral("Н")};
    auto* frame = new QHBoxLayout;
    // All four sides share the step name "Рамка". Each slot captures its own side by value.
    for (int i = 0; i < 4; ++i) {
        const FrameSide side = kSides[i];
        frame_[i] = tickBox(
            sideNames[i], sideCaptions[i], QStringLiteral("Рамка"),
            [side](ReportObject& o, bool on) { o.frame = on ? o.frame | side : o.frame & ~side; });
        frame->addWidget(frame_[i]);
    }
    text->addRow(QStringLiteral("Рамка"), frame);
    form->addRow(textGroup_);

    // Line width from 0 to 20 mm with two decimals.
    lineWidth_ = spinBox(page, "lineWidth", 0, 20, 2);
    lineWidth_->setSuffix(QStringLiteral(" мм"));
    connect(lineWidth_, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        apply(QStringLiteral("Толщина линий"), [&](ReportObject& o) { o.lineWidth = v; });
    });
    form->addRow(QStringLiteral("Толщина линий"), lineWidth_);

    fill_ = new QToolButton(page);
    fill_->setObjectName(QStringLiteral("fill"));
    fill_->setText(QStringLiteral("Цвет"));
    fill_->setToolTip(QStringLiteral("Выбрать цвет заливки"));
    fill_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    fill_->setIcon(swatch(QColor()));
    connect(fill_, &QToolButton::clicked, this, [this] {
        // The dialog starts from the first selected object's fill, or white when that fill is
        // invalid. refresh shows this page only while the selection is non-empty, and front()
        // relies on that.
        const QColor shown = document_.object(document_.selection().front()).fill;
        const std::optional<QColor> chosen = dialogs().color(shown.isValid() ? shown : Qt::white);
        // A cancelled dialog returns nullopt and changes nothing.
        if (chosen) apply(QStringLiteral("Заливка"), [&](ReportObject& o) { o.fill = *chosen; });
    });
    noFill_ = new QToolButton(page);
    noFill_->setObjectName(QStringLiteral("noFill"));
    noFill_->setText(QStringLiteral("Без заливки"));
    connect(noFill_, &QToolButton::clicked, this, [this] {
        // An invalid QColor is how no fill is stored; swatch shows it as transparent.
        apply(QStringLiteral("Заливка"), [](ReportObject& o) { o.fill = QColor(); });
    });
    auto* fill = new QHBoxLayout;
    fill->addWidget(fill_);
    fill->addWidget(noFill_);
    form->addRow(QStringLiteral("Заливка"), fill);
    // Becomes stack index 0, the page refresh shows while objects are selected.
    pages_->addWidget(page);

    // Names that say what each box sets where its label or shown text would not (the frame
    // sides show one letter). Where the platform reads a choice box by its current item, the
    // items themselves say what they set.
    setAccessibleNames({{x_, "Отступ слева"},
                        {y_, "Отступ сверху"},
                        {width_, "Ширина объекта"},
                        {height_, "Высота объекта"},
                        {font_, "Шрифт"},
                        {font_->lineEdit(), "Шрифт"},
                        {size_, "Размер шрифта"},
                        {align_, "Выравнивание по горизонтали"},
                        {valign_, "Выравнивание по вертикали"},
                        {rotation_, "Поворот текста"},
                        {format_, "Формат числа"},
                        {frame_[0], "Рамка слева"},
                        {frame_[1], "Рамка сверху"},
                        {frame_[2], "Рамка справа"},
                        {frame_[3], "Рамка снизу"},
                        {lineWidth_, "Толщина линий"},
                        {fill_, "Цвет заливки"},
                        {noFill_, "Без заливки"}});
}

// The band page at stack index 1 edits the band in band_ through the document's band setters, not
// through apply. The whole page is disabled while band_ is -1.
void PropertyPanel::buildBandPage() {
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    bandTitle_ = new QLabel(page);
    form->addRow(bandTitle_);
    // Same range and decimals as the object lengths.
    bandHeight_ = spinBox(page, "bandHeight", 0, DesignDocument::kMaxLength, 2);
    bandHeight_->setSuffix(QStringLiteral(" мм"));
    connect(bandHeight_, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        // refresh then shows the stored height, or the old one when the document refused the
        // value.
        tryEdit([&] { document_.setBandHeight(band_, v); });
        refresh();
    });
    form->addRow(QStringLiteral("Высота"), bandHeight_);
    bandField_ = new QLineEdit(page);
    bandField_->setObjectName(QStringLiteral("bandField"));
    bandField_->setMaxLength(1000);
    connect(bandField_, &QLineEdit::editingFinished, this, [this] {
        const QString typed = bandField_->text().trimmed();
        // Runs the setter only when a band is shown and the trimmed text differs from the stored
        // field. A focus change without an edit therefore reaches the document with nothing.
        if (band_ >= 0 && typed != document_.band(band_).field)
            tryEdit([&] { document_.setBandField(band_, typed); });
        refresh();
    });
    form->addRow(QStringLiteral("Выражение группы"), bandField_);
    // A local helper for the two band check boxes, each bound to a DesignDocument setter taking
    // the band index and the new state. page and form are captured by reference only while the
    // page is built; the slot keeps this and set.
    const auto bandTick = [&](const char* name, const QString& text,
                              void (DesignDocument::*set)(int, bool)) {
        auto* box = new QCheckBox(text, page);
        box->setObjectName(QLatin1String(name));
        connect(box, &QCheckBox::clicked, this, [this, set](bool on) {
            // Calls the chosen member setter on the document for the current band.
            tryEdit([&] { (document_.*set)(band_, on); });
            refresh();
        });
        form->addRow(box);
        return box;
    };
    bandStretch_ = bandTick("bandStretch", QStringLiteral("Растягивать по тексту"),
                            &DesignDocument::setBandStretch);
    bandRepeat_ = bandTick("bandRepeat", QStringLiteral("Повторять на новой странице"),
                           &DesignDocument::setBandRepeat);
    setAccessibleNames({{bandHeight_, "Высота полосы"}});
    // Becomes stack index 1, the page refresh shows while no object is selected.
    pages_->addWidget(page);
}

void PropertyPanel::setBand(int band) {
    // The index is checked against the template's band count in refresh, not here.
    band_ = band;
    refresh();
}

void PropertyPanel::apply(const QString& name, const std::function<void(ReportObject&)>& change) {
    // name labels the document change. A refused change shows its message through tryEdit.
    tryEdit([&] { document_.changeSelection(name, change); });
    refresh();  // shows what was taken, or the old value of a refused change
}

void PropertyPanel::refresh() {
    const auto& selection = document_.selection();
    // A band index beyond the template's bands resets to none. With 3 bands, band_ 3 becomes -1.
    if (band_ >= int(document_.reportTemplate().bands.size())) band_ = -1;
    if (selection.empty()) {
        pages_->setCurrentIndex(1);
        showBand();
        return;
    }
    pages_->setCurrentIndex(0);
    // texts stays true only when every selected object is Text; lines turns true when any one is a
    // Line. With a Text and a Line selected, both the text group and the fill buttons are
    // disabled.
    bool texts = true, lines = false;
    for (const ObjectRef& ref : selection) {
        texts = texts && document_.object(ref).kind == ObjectKind::Text;
        lines = lines || document_.object(ref).kind == ObjectKind::Line;
    }
    // The controls show the first selected object's values even when the others differ.
    const ReportObject& first = document_.object(selection.front());
    // One object shows its kind; several show the count, e.g. "Выделено объектов: 3".
    objectTitle_->setText(selection.size() == 1
                              ? kindCaption(first.kind)
                              : QStringLiteral("Выделено объектов: %1").arg(selection.size()));
    textGroup_->setEnabled(texts);
    fill_->setEnabled(!lines);
    noFill_->setEnabled(!lines);
    showObject(first);
}

void PropertyPanel::showObject(const ReportObject& o) {
    const std::pair<QDoubleSpinBox*, double> lengths[] = {
        {x_, o.x},           {y_, o.y},       {width_, o.width},
        {height_, o.height}, {size_, o.size}, {lineWidth_, o.lineWidth}};
    // setValue emits valueChanged, so each spin box is blocked while it is filled. Without the
    // blocker, showing an object would apply its values back to the whole selection.
    for (const auto& [box, value] : lengths) {
        const QSignalBlocker block(box);
        box->setValue(value);
    }
    {
        const QSignalBlocker block(font_);
        // setEditText then shows the stored family as stored, even when it differs from the font
        // the box selected.
        font_->setCurrentFont(QFont(o.font));
        font_->setEditText(o.font);
    }
    // These controls only emit on user action (clicked, activated, editingFinished), so they are
    // set without blockers.
    bold_->setChecked(o.bold);
    italic_->setChecked(o.italic);
    wrap_->setChecked(o.wrap);
    align_->setCurrentIndex(indexOf(kAligns, o.align));
    valign_->setCurrentIndex(indexOf(kValigns, o.align));
    rotation_->setCurrentIndex(o.rotation == 90 ? 1 : 0);
    format_->setText(o.format);
    // Each side box is ticked when its bit is present in the frame mask.
    for (int i = 0; i < 4; ++i) frame_[i]->setChecked(o.frame & kSides[i]);
    fill_->setIcon(swatch(o.fill));
}

// Runs only after refresh has made the band page current, so currentWidget() is that page,
// disabled as a whole when no band is shown.
void PropertyPanel::showBand() {
    const bool any = band_ >= 0;
    pages_->currentWidget()->setEnabled(any);
    // Only the height box emits on a value set from code; the other band controls react to user
    // signals only.
    const QSignalBlocker block(bandHeight_);
    if (!any) {
        bandTitle_->setText(QStringLiteral("Полоса не выбрана"));
        bandHeight_->setValue(0);
        bandField_->clear();
        bandStretch_->setChecked(false);
        bandRepeat_->setChecked(false);
        return;
    }
    const Band& band = document_.band(band_);
    bandTitle_->setText(QStringLiteral("Полоса: %1").arg(bandCaption(band.kind)));
    bandHeight_->setValue(band.height);
    // The group expression is editable only for group bands, stretching for any band that is not a
    // page band, and repeating only for a group header.
    bandField_->setEnabled(isGroupBand(band.kind));
    bandField_->setText(band.field);
    bandStretch_->setEnabled(!isPageBand(band.kind));
    bandStretch_->setChecked(band.stretch);
    bandRepeat_->setEnabled(band.kind == BandKind::GroupHeader);
    bandRepeat_->setChecked(band.repeat);
}
