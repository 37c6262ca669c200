/*
 * Lays out the settings page and ties its boxes to context_.settings: bindBoxes makes the edits of
 * textBoxes and the two ticks of tickBoxes write straight into the model as they change, and
 * showSetting pushes a model value back into its box. Button5Click checks the values, adds the
 * window geometry, a hashed new password and the colour lists, saves through the model in one call
 * and emits settingsSaved. The five template rows follow kTemplates order, and textBoxes, the tick
 * handlers and Button10Click all index them by that position.
 */
#include "app/SettingsTab.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/Password.h"
#include "context/AppContext.h"
#include "context/ColourList.h"
#include "context/ProgramDir.h"
#include "context/Settings.h"
#include "data/IdList.h"
#include "data/Walk.h"
#include "data/Warn.h"
#include "reports/Printing.h"
#include "reports/Templates.h"
#include "widgets/AccessibleNames.h"
#include "widgets/CheckListBox.h"
#include "widgets/Controls.h"
#include "widgets/Dialogs.h"
#include "widgets/DoubleClick.h"
#include "widgets/EventGuard.h"

namespace {

constexpr const char* kDatabaseCaption = "База данных (файл)";
constexpr const char* kFirmCaption = "Наименование,ИНН и т.д.";
constexpr const char* kAddressCaption = "Адрес";
constexpr const char* kColourCaptions[] = {"Желтый (постоянные заказы)", "Зеленый ", "Синий"};

// Turns the UTF-8 literals above into QString; the same caption serves the labels, the accessible
// names and the messages.
QString text(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

SettingsTab::SettingsTab(AppContext& context, QWidget* page) : QObject(page), context_(context) {
    Button5 = button(page, "Button5", QStringLiteral("Сохранить настройки"), 8, 8, 200, 28);
    chbx_personal = make<QCheckBox>(page, "chbx_personal", 232, 12, 200, 22);
    chbx_personal->setText(QStringLiteral("Вести учет персонала"));
    chbx_ingredient = make<QCheckBox>(page, "chbx_ingredient", 440, 12, 220, 22);
    chbx_ingredient->setText(QStringLiteral("Вести учет ингридиентов"));

    label(page, text(kDatabaseCaption), 8, 52);
    Edit2 = make<QLineEdit>(page, "Edit2", 150, 48, 566, 24);

    QGroupBox* login = groupBox(page, nullptr, QStringLiteral("Вход в программу"), 8, 84, 300, 64);
    label(login, QStringLiteral("Пароль"), 8, 12);
    Edit5 = make<QLineEdit>(login, "Edit5", 70, 8, 210, 24);
    Edit5->setEchoMode(QLineEdit::Password);

    QGroupBox* firm =
        groupBox(page, nullptr, QStringLiteral("Реквизиты для накладных"), 316, 84, 400, 96);
    label(firm, text(kFirmCaption), 8, 12);
    Edit6 = make<QLineEdit>(firm, "Edit6", 186, 8, 202, 24);
    label(firm, text(kAddressCaption), 8, 44);
    Edit7 = make<QLineEdit>(firm, "Edit7", 186, 40, 202, 24);

    QGroupBox* forms = groupBox(page, nullptr, QStringLiteral("Формы печати"), 8, 188, 708, 260);
    // Pointers to the member fields let one loop build all five rows while still filling the named
    // members Edit8..Edit12 and chbx_1..chbx_5.
    QLineEdit** edits[] = {&Edit8, &Edit9, &Edit10, &Edit11, &Edit12};
    QCheckBox** ticks[] = {&chbx_1, &chbx_2, &chbx_3, &chbx_4, &chbx_5};
    for (int i = 0; i < 5; ++i) {
        const int top = 8 + i * 30;
        QLabel* caption = label(forms, text(kTemplates[i].caption), 8, top + 4);
        // Only the first row's caption is kept as a member, under its own object name.
        if (i == 0) {
            Label28 = caption;
            Label28->setObjectName(QStringLiteral("Label28"));
        }
        *edits[i] = make<QLineEdit>(forms, kTemplates[i].edit, 150, top, 514, 24);
        (*edits[i])->setToolTip(QStringLiteral("Двойной щелчок - выбрать файл шаблона"));
        *ticks[i] = make<QCheckBox>(forms, kTemplates[i].tick, 674, top + 2, 22, 20);
        // Plain copies, because the lambdas below must capture the widgets themselves, not the
        // local arrays that end with the constructor.
        QLineEdit* edit = *edits[i];
        QCheckBox* tick = *ticks[i];
        edit->setAccessibleName(QStringLiteral("Файл шаблона: ") + caption->text());
        tick->setAccessibleName(QStringLiteral("Шаблон: ") + caption->text());
        new DoubleClick(edit, [this, edit] { EditDblClick(edit); });
        on(tick, &QCheckBox::clicked, this, [this, tick] { chbxClick(tick); });
    }
    Button10 = button(forms, "Button10", QStringLiteral("Редактировать отмеченный шаблон печати"),
                      8, 162, 320, 28);
    QLabel* note = label(forms,
                         QStringLiteral("Шаблоны документов с колонкой \"Возвраты\" имеют в имени "
                                        "файла отметку _v"),
                         8, 200);
    note->setWordWrap(true);
    setWidth(note, 688);

    QGroupBox* colours = groupBox(
        page, nullptr, QStringLiteral("Цвет  строки клиента в сетке заказов"), 724, 8, 284, 640);
    label(colours, text(kColourCaptions[0]), 8, 4);
    CheckListBox2 = make<CheckListBox>(colours, "CheckListBox2", 8, 24, 266, 240);
    label(colours, text(kColourCaptions[1]), 8, 270);
    CheckListBox3 = make<CheckListBox>(colours, "CheckListBox3", 8, 290, 266, 150);
    label(colours, text(kColourCaptions[2]), 8, 446);
    CheckListBox4 = make<CheckListBox>(colours, "CheckListBox4", 8, 466, 266, 150);

    setAccessibleNames({{Edit2, kDatabaseCaption},
                        {Edit5, "Пароль"},
                        {Edit6, "Наименование фирмы, ИНН и т.д."},
                        {Edit7, "Адрес фирмы"},
                        {CheckListBox2, "Клиенты с желтой строкой (постоянные заказы)"},
                        {CheckListBox3, "Клиенты с зеленой строкой"},
                        {CheckListBox4, "Клиенты с синей строкой"}});

    on(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
    on(Button10, &QPushButton::clicked, this, [this] { Button10Click(); });
    // Must come last: textBoxes and tickBoxes read the member pointers set above.
    bindBoxes();
}

std::vector<SettingsTab::TextBox> SettingsTab::textBoxes() const {
    // The three fixed boxes first, then the five template boxes in kTemplates order, so
    // templates[i], edits[i] and kTemplates[i] describe the same row.
    std::vector<TextBox> boxes = {{Setting::DatabaseFile, Edit2, text(kDatabaseCaption)},
                                  {Setting::FirmName, Edit6, text(kFirmCaption)},
                                  {Setting::FirmAddress, Edit7, text(kAddressCaption)}};
    const Setting templates[] = {Setting::TransportSummaryTemplate, Setting::RouteSheetTemplate,
                                 Setting::InvoiceTemplate, Setting::ShiftSummaryTemplate,
                                 Setting::Torg12Template};
    const auto edits = templateEdits();
    for (size_t i = 0; i < edits.size(); ++i)
        boxes.push_back({templates[i], edits[i], text(kTemplates[i].caption)});
    return boxes;
}

std::array<std::pair<Setting, QCheckBox*>, 2> SettingsTab::tickBoxes() const {
    return {{{Setting::Staff, chbx_personal}, {Setting::Ingredient, chbx_ingredient}}};
}

void SettingsTab::bindBoxes() {
    SettingsModel& model = context_.settings;
    for (const TextBox& box : textBoxes()) {
        // The reference points into the model, so every later keystroke lands in context_.settings
        // without a save; the box is filled before connecting, so filling writes nothing back.
        QString& value = model.text(box.setting);
        box.edit->setText(value);
        connect(box.edit, &QLineEdit::textChanged, this,
                [&value](const QString& typed) { value = typed; });
    }
    for (const auto& [setting, box] : tickBoxes()) {
        // The same binding for the two ticks; toggled also fires for a programmatic setChecked,
        // such as the one in showSetting.
        bool& value = model.flag(setting);
        box->setChecked(value);
        connect(box, &QCheckBox::toggled, this, [&value](bool on) { value = on; });
    }
}

// A setting with no box, such as Setting::Password or the window geometry, matches neither loop
// and changes nothing.
void SettingsTab::showSetting(Setting setting) {
    SettingsModel& model = context_.settings;
    for (const TextBox& box : textBoxes())
        if (box.setting == setting) box.edit->setText(model.text(setting));
    for (const auto& [shown, box] : tickBoxes())
        if (shown == setting) box->setChecked(model.flag(setting));
}

// A recipient whose name holds a control character cannot stand in a colour list of the file:
// it is left out of its list, and the operator is told which.
void SettingsTab::leaveOutUnstorableColourItems() {
    QStringList left;
    CheckListBox* lists[] = {CheckListBox2, CheckListBox3, CheckListBox4};
    // List i pairs with caption i, in the order yellow, green, blue; the trailing space of the
    // green caption is trimmed for the message.
    for (int i = 0; i < 3; ++i)
        for (const QString& item : uncheckUnstorable(*lists[i]))
            left << QStringLiteral("«%1»: %2").arg(text(kColourCaptions[i]).trimmed(), item);
    if (left.isEmpty()) return;
    dialogs().message(QStringLiteral("Не отмечены цветом клиенты, в наименовании которых перевод "
                                     "строки или другой управляющий символ (исправьте его в "
                                     "справочнике клиентов):\n") +
                      left.join(QLatin1Char('\n')));
}

void SettingsTab::Button5Click() {
    // Colour items are fixed first, unticking what cannot be stored, so the lists saved below hold
    // only storable names; the text boxes come next, and the first bad one stops the save with
    // nothing written.
    leaveOutUnstorableColourItems();
    for (const TextBox& box : textBoxes()) {
        if (Settings::storable(box.edit->text())) continue;
        dialogs().message(QStringLiteral("Не сохранено: значение «%1» содержит перевод строки, "
                                         "другой управляющий символ или пробел в начале или в "
                                         "конце. Исправьте его и сохраните снова.")
                              .arg(box.caption));
        return;
    }
    context_.state.ProgramDir = programFolder();
    SettingsModel& model = context_.settings;
    const QWidget& window = context_.window;
    // The window's current place and size go into the model so they are saved with the rest.
    model.top = window.y();
    model.left = window.x();
    model.height = window.height();
    model.width = window.width();
    std::map<Setting, QString> given;
    // An empty box leaves the stored password alone; a typed one is stored only as its hash.
    if (!Edit5->text().isEmpty()) given[Setting::Password] = hashPassword(Edit5->text());
    // A check list with no items changes neither its stored nor its in-memory list.
    for (const auto& [list, setting] : colourLists())
        if (list->count() > 0) given[setting] = colourListText(*list);
    // One new file or none: a failure leaves every setting as it was.
    model.save(context_.ini(), given);
    // TForm1 listens for this and reapplies the staff and ingredient options to each of its tabs.
    emit context_.settingsSaved();
    dialogs().message(QStringLiteral("Записано"));
}

std::array<std::pair<CheckListBox*, Setting>, 3> SettingsTab::colourLists() const {
    return {{{CheckListBox2, Setting::YellowList},
             {CheckListBox3, Setting::GreenList},
             {CheckListBox4, Setting::BlueList}}};
}

void SettingsTab::fillColourLists(Dataset& recipients) {
    for (const auto& [list, setting] : colourLists()) {
        const QString& colours = context_.settings.text(setting);
        // list = list copies the structured binding into a name the lambda may capture. Each list
        // walks the recipients once, so the dataset is walked three times; an item is keyed by
        // _ID, shows FDESCR and is checked when inColourList finds the name in that colour's text.
        walk(recipients, [&, list = list] {
            const QString name = recipients.field(QStringLiteral("FDESCR")).asText();
            list->addCheckItem(keyedItem(recipients.field(QStringLiteral("_ID")).asText(), name),
                               inColourList(name, colours));
        });
    }
}

void SettingsTab::EditDblClick(QLineEdit* edit) {
    const QString file =
        dialogs().openFile(QStringLiteral("Шаблон печати"), context_.state.ProgramDir,
                           QStringLiteral("Шаблон печати (*.lrf)"));
    // An empty result means the dialog was cancelled and the box keeps its text; a chosen file is
    // stored by its absolute path.
    if (!file.isEmpty()) edit->setText(QFileInfo(file).absoluteFilePath());
}

void SettingsTab::chbxClick(QCheckBox* box) {
    // Unticking leaves the others alone, so at most one box stays ticked, though none may be;
    // setChecked does not emit clicked, so unticking the others runs no handler again.
    if (!box->isChecked()) return;
    for (QCheckBox* other : {chbx_1, chbx_2, chbx_3, chbx_4, chbx_5})
        if (other != box) other->setChecked(false);
}

void SettingsTab::Button10Click() {
    Report& report = context_.printing().frReport1;
    const QCheckBox* ticks[] = {chbx_1, chbx_2, chbx_3, chbx_4, chbx_5};
    try {
        // A ticked box loads the template at its own position, which matches kTemplates; with none
        // ticked, the designer opens whatever frReport1 already holds.
        for (size_t i = 0; i < std::size(ticks); ++i)
            if (ticks[i]->isChecked()) context_.printing().loadPaper(report, i);
        report.design(Printing::variables());
    } catch (const std::exception& e) {
        warnFailure("report template design failed", e);
        dialogs().message(QStringLiteral("Выбранный шаблон отсутствует или неправильно задан."));
    }
}
