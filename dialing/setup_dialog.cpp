/*
 * Edits the modem, port and clipboard dial settings in one form. The constructor fills the edits
 * from the kEdits table and the lists from Choice entries, and registers each control by id in
 * edits_ or lists_. save reads them back through those maps into a copy of the settings, writes
 * the keys one after another and replaces s_ only when all succeeded. Until then the caller's
 * settings stay as they were, so Cancel needs no undo.
 */
#include "dialing/setup_dialog.h"

#include "dialing/dialog_parts.h"
#include "listview/dialog_buttons.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/settings_keys.h"
#include "platform/profile.h"
#include "platform/ui.h"
#include "resources/strings.h"

namespace dialing {
namespace {

// The edits: control id, caption, capacity and the member they show (its key is the
// member's in the settings key table).
struct EditDef {
    // The id is the key in edits_, and save finds the edit again through it, so it must be unique
    // in the table.
    int id;
    const char* caption;
    int maxLength;
    // One member pointer serves three steps: showing the value, collecting the edited text and
    // naming the key to write.
    QString tv::AppSettings::*member;
};
// The first three are the modem strings, the other five the prefixes and suffixes.
const EditDef kEdits[] = {
    {102, "Modem Init String", 60, &tv::AppSettings::ModemInit},
    {104, "Modem Dial String", 20, &tv::AppSettings::ModemDial},
    {105, "Modem Hangup String", 20, &tv::AppSettings::ModemHangup},
    {106, "Dial Prefix No.1", 40, &tv::AppSettings::DialPrefix1},
    {108, "Dial Prefix No.2", 40, &tv::AppSettings::DialPrefix2},
    {109, "Dial Prefix No.3", 40, &tv::AppSettings::DialPrefix3},
    {113, "Dial Suffix No.1", 40, &tv::AppSettings::DialSuffix1},
    {123, "Dial Suffix No.2", 40, &tv::AppSettings::DialSuffix2},
};
// The position in these arrays is the stored number: ClipPrefix 0 is "Prefix 1" and 3 is "No
// Prefix". Reordering them would change what existing settings mean.
const char* const kClipPrefixes[] = {"Prefix 1", "Prefix 2", "Prefix 3", "No Prefix"};
const char* const kClipSuffixes[] = {"Suffix 1", "Suffix 2", "No Suffix"};

// A row's caption inside a group.
QLabel* caption(const QString& text, QWidget* group) {
    auto* l = new QLabel(text, group);
    BlackText(l);
    return l;
}

QComboBox* combo(QWidget* parent, const std::vector<Choice>& choices, int selected,
                 const char* name) {
    auto* c = new QComboBox(parent);
    // The value travels as item data beside the text, because a device's text may carry a
    // description that must not be stored.
    for (const Choice& ch : choices)
        c->addItem(ch.text, ch.value);
    // This has to follow the filling, as a combo box selects its first item by itself when one is
    // added. An index of -1 then clears the selection, which listValue relies on.
    c->setCurrentIndex(selected);
    c->setAccessibleName(QString::fromLatin1(name));
    return c;
}

// Numbers are turned into text here so that IndexOfValue and listValue can treat these lists like
// the port and speed lists.
std::vector<Choice> indexChoices(const char* const* texts, int n) {
    std::vector<Choice> out;
    for (int i = 0; i < n; ++i)
        out.push_back({QString::fromLatin1(texts[i]), QString::number(i)});
    return out;
}

}  // namespace

SetupDialog::SetupDialog(tv::AppSettings& s, ui::Ui& theUi,
                         const std::vector<SerialDevice>& devices, QWidget* owner)
    : FramedDialog(owner), s_(s), ui_(theUi) {
    setWindowTitle(QStringLiteral("Modem Settings"));
    setProperty("helpContext", kSetupHelpContext);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);

    // Takes the table rows from first up to but not including end. The calls below use 0 to 3 and
    // 3 to 8, so a new row in kEdits means adjusting these bounds.
    auto addEdits = [this](QGroupBox* g, int first, int end) {
        auto* form = new QFormLayout(g);
        for (int i = first; i < end; ++i) {
            const EditDef& d = kEdits[i];
            auto* e = new QLineEdit(s_.*d.member, g);
            // A longer stored text is cut to this length when shown, and Save then stores the cut
            // text.
            e->setMaxLength(d.maxLength);
            e->setAccessibleName(QString::fromLatin1(d.caption));
            form->addRow(caption(QString::fromLatin1(d.caption), g), e);
            edits_[d.id] = e;
        }
    };
    QGroupBox* strings = BlueGroup(this, "Modem Strings");
    addEdits(strings, 0, 3);
    layout->addWidget(strings);
    QGroupBox* affixes = BlueGroup(this, "Dial Prefix and Suffix");
    addEdits(affixes, 3, 8);
    layout->addWidget(affixes);

    QGroupBox* port = BlueGroup(this, "Communication Port");
    auto* portForm = new QFormLayout(port);
    // PortChoices adds the current port when it is not listed, so only an empty Port leaves this
    // list without a selection.
    const auto ports = PortChoices(s_.Port, devices);
    lists_[kSetupPortList] = combo(port, ports, IndexOfValue(ports, s_.Port), "Com Port No.");
    portForm->addRow(caption(QStringLiteral("Com Port No."), port), lists_[kSetupPortList]);
    const auto speeds = SpeedChoices(s_.Baud);
    lists_[kSetupSpeedList] = combo(port, speeds, IndexOfValue(speeds, s_.Baud), "Baud Rate");
    portForm->addRow(caption(QStringLiteral("Baud Rate"), port), lists_[kSetupSpeedList]);
    layout->addWidget(port);

    QGroupBox* clip = BlueGroup(this, "Clipboard dial setting");
    auto* clipForm = new QFormLayout(clip);
    const auto prefixes = indexChoices(kClipPrefixes, 4);
    const auto suffixes = indexChoices(kClipSuffixes, 3);
    lists_[kSetupClipPrefixList] = combo(
        clip, prefixes, IndexOfValue(prefixes, QString::number(s_.ClipPrefix)), "Dial Prefix");
    clipForm->addRow(caption(QStringLiteral("Dial Prefix"), clip), lists_[kSetupClipPrefixList]);
    lists_[kSetupClipSuffixList] = combo(
        clip, suffixes, IndexOfValue(suffixes, QString::number(s_.ClipSuffix)), "Dial suffix");
    clipForm->addRow(caption(QStringLiteral("Dial suffix"), clip), lists_[kSetupClipSuffixList]);
    layout->addWidget(clip);

    auto* buttons = new QHBoxLayout;
    listview::AddDialogButtons(
        buttons, this,
        {{kSetupSaveButton, "&Save"}, {ui::IDCANCEL, "Cancel"}, {kSetupHelpButton, "&Help"}},
        kSetupSaveButton, [this](int id) {
            if (id == kSetupSaveButton)
                save();
            else if (id == ui::IDCANCEL)
                reject();
            else
                ui_.winHelp(QStringLiteral("TVPX.HLP"), ui::HelpCommand::Context,
                            kSetupHelpContext);
        });
    layout->addLayout(buttons);
}

QLineEdit* SetupDialog::edit(int id) const {
    // An unknown id gives null rather than a new map entry, as operator[] would.
    auto it = edits_.find(id);
    return it == edits_.end() ? nullptr : it->second;
}

QComboBox* SetupDialog::list(int id) const {
    auto it = lists_.find(id);
    return it == lists_.end() ? nullptr : it->second;
}

QString SetupDialog::listValue(int id, const QString& old) const {
    // The result is used unchecked, so id must be one of the four lists the constructor registers.
    const QComboBox* c = list(id);
    // A stored ClipPrefix of 7 matches no entry, so nothing is selected and "7" comes back as the
    // old value until the user chooses something.
    return c->currentIndex() < 0 ? old : c->currentData().toString();
}

void SetupDialog::save() {
    ui_.setCursor(ui::Cursor::Wait);
    // Starting from a copy carries along the settings this dialog does not show, so the assignment
    // at the end leaves them unchanged.
    tv::AppSettings next = s_;
    for (const EditDef& d : kEdits)
        next.*d.member = edit(d.id)->text();
    next.Port = listValue(kSetupPortList, s_.Port);
    next.Baud = listValue(kSetupSpeedList, s_.Baud);
    next.ClipPrefix = listValue(kSetupClipPrefixList, QString::number(s_.ClipPrefix)).toInt();
    next.ClipSuffix = listValue(kSetupClipSuffixList, QString::number(s_.ClipSuffix)).toInt();

    // Once one write fails, the short circuit skips the remaining keys. Those already written keep
    // their new values in the file, while s_ keeps the old ones.
    bool written = true;
    for (const EditDef& d : kEdits)
        written = written && tv::WriteSetting(next, d.member) == 0;
    written = written && tv::WriteSetting(next, &tv::AppSettings::Port) == 0 &&
              tv::WriteSetting(next, &tv::AppSettings::Baud) == 0 &&
              tv::WriteSetting(next, &tv::AppSettings::ClipPrefix) == 0 &&
              tv::WriteSetting(next, &tv::AppSettings::ClipSuffix) == 0;
    // The arrow comes back before the message box, so the user does not answer it under a wait
    // cursor.
    ui_.setCursor(ui::Cursor::Arrow);
    if (!written) {
        ui_.messageBox(this, QString::fromLatin1(kSettingsNotWrittenText),
                       res::LoadString(res::kCaptionError), ui::MB_OK | ui::MB_ICONSTOP);
        return;
    }
    s_ = next;
    accept();
}

void RunSetupDialog(tv::AppSettings& s, ui::Ui& theUi, QWidget* owner) {
    // The temporary device list need only last through the constructor, which copies its texts
    // into the combo box. The result of exec is not needed, since save has already updated s when
    // the dialog is accepted.
    SetupDialog d(s, theUi, SerialDevicesPresent(), owner);
    d.exec();
}

}  // namespace dialing
