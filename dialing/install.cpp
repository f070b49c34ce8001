/*
 * Connects the main window's dialing commands to one long-lived dial session. Record, clipboard
 * and manual dialing all end in the same dial command, whose box factory calls createBox; a mode
 * set just before the command says where the number comes from. createBox turns that into a
 * CallPlan, starts the session with it and returns a DialBox on the session, or null when there is
 * nothing to dial. The manual, clipboard and settings entries do nothing while a dial box exists.
 */
#include "dialing/install.h"

#include <QApplication>
#include <QPointer>

#include "core/app.h"
#include "core/command_ids.h"
#include "core/command_registry.h"
#include "core/contact_hooks.h"
#include "core/main_children.h"
#include "core/record_store.h"
#include "dialing/clipboard_number.h"
#include "dialing/dial_box.h"
#include "dialing/dial_session.h"
#include "dialing/manual_dial_dialog.h"
#include "dialing/no_number_dialog.h"
#include "dialing/redial_dialog.h"
#include "dialing/setup_dialog.h"
#include "platform/ansi_text.h"
#include "platform/ui.h"
#include "resources/strings.h"

namespace tv {
namespace {

using dialing::DialMode;
using dialing::NumberKind;

// Dialing for the program's run: the session, the keypad dialog's state, and the kind of
// call the next dial command starts.
class Dialing : public QObject {
  public:
    // The session is both a member and a QObject child of this object. Members are destroyed
    // before the QObject base, so it has left the child list by then and is not deleted twice.
    explicit Dialing(CommandRegistry& r)
        : QObject(r.window()), r_(r), app_(r.app()), session_(app_.settings, app_.ui(), this) {
        session_.owner = r.window();
        session_.showModemResponse = [this](const QString& text) {
            app_.statusText = text;
            if (app_.contactHooks)
                app_.contactHooks->statusChanged();
        };
        session_.flashMainWindow = [this] { QApplication::alert(r_.window()); };
    }

    QWidget* createBox(QWidget* owner);
    /// The keypad dialog, its number box holding `number` (empty from the menu).
    void manualDial(const QString& number = {});
    void clipboardDial();
    void modemSettings();
    void redialSettings();
    void shutdown();

  private:
    std::optional<dialing::CallPlan> recordCall(QWidget* owner);
    // Runs the dial command for a call of `mode`; the mode never outlives it.
    void dialAs(DialMode mode);

    CommandRegistry& r_;
    App& app_;
    dialing::DialSession session_;
    dialing::ManualDial manual_;
    DialMode mode_ = DialMode::Record;
};

std::optional<dialing::CallPlan> Dialing::recordCall(QWidget* owner) {
    // Record 0 stands for nothing to dial: a missing list, a selected row of -1 and a row without
    // a record all end at the same message.
    RecordListOps* list = r_.recordList();
    const int row = list ? list->selectedRow() : -1;
    const long recno = row >= 0 ? list->RecordOfRow(row) : 0;
    if (recno == 0) {
        // A double-click below the last row selects nothing: there is nothing to dial.
        StringBox(owner, 12, res::kCaptionInformation, ui::MB_OK | ui::MB_ICONINFORMATION);
        return std::nullopt;
    }
    if (const int rc = ReadContact(recno)) {
        app_.ui().messageBox(owner,
                             QStringLiteral("The contact could not be read, so it is not "
                                            "dialled (error %1).")
                                 .arg(rc),
                             res::LoadString(res::kCaptionError), ui::MB_OK | ui::MB_ICONSTOP);
        return std::nullopt;
    }
    QByteArray note;
    (void)ReadNote(recno, note);  // unreadable: string 39 was shown, the call goes on without
    // Residence wins when both flags are set; with neither, the business number is chosen.
    const FileViewState& v = app_.contactFile.view;
    const NumberKind chosen = v.numberResidence ? NumberKind::Residence
                              : v.numberExt     ? NumberKind::Extension
                                                : NumberKind::Business;
    const ContactRecord& rec = app_.contactRecord;
    return dialing::PlanRecordCall(rec, recno, ansi::Decode(note.constData(), note.size()), chosen,
                                   app_.settings,
                                   [&] { return dialing::AskNumber(rec, app_.settings, owner); });
}

QWidget* Dialing::createBox(QWidget* owner) {
    // Taken and reset before any dialog opens, so a dial command arriving while a message box is
    // up counts as a record call instead of repeating this mode.
    const DialMode mode = mode_;
    mode_ = DialMode::Record;
    std::optional<dialing::CallPlan> plan;
    if (mode == DialMode::Clipboard) {
        if (auto number = dialing::FetchClipboardNumber(app_.ui(), owner))
            plan = dialing::PlanClipboardCall(*number, app_.settings);
    } else if (mode == DialMode::Manual) {
        plan = dialing::PlanManualCall(manual_.number());
    } else {
        plan = recordCall(owner);
    }
    if (!plan)
        return nullptr;
    // The session starts first, so its box state is already filled when DialBox is built on it.
    session_.start(*plan);
    auto* box = new dialing::DialBox(session_, owner);
    box->show();
    box->activateWindow();
    box->raise();
    return box;
}

void Dialing::dialAs(DialMode mode) {
    mode_ = mode;
    r_.runCommand(cmd::Dial, cmd::DialFromWindow);
    // createBox has normally used up the mode by now. This reset covers a command that returns
    // without calling the factory, which would otherwise leave Manual or Clipboard set for the
    // next record call.
    mode_ = DialMode::Record;
}

void Dialing::manualDial(const QString& number) {
    if (r_.dialBox())
        return;
    dialing::ManualDialDialog d(manual_, app_.settings, app_.ui(), r_.window());
    if (!number.isEmpty())
        d.setNumber(number);
    // The accepted number stays in manual_, where createBox reads it.
    if (d.exec() == QDialog::Accepted)
        dialAs(DialMode::Manual);
}

void Dialing::clipboardDial() {
    if (!r_.dialBox())
        dialAs(DialMode::Clipboard);
}

void Dialing::modemSettings() {
    if (!r_.dialBox())
        dialing::RunSetupDialog(app_.settings, app_.ui(), r_.window());
}

void Dialing::redialSettings() {
    if (r_.dialBox())
        return;
    dialing::RedialDialog d(app_.settings, app_.ui(), r_.window());
    d.exec();
}

// saveExit must come first, because it still needs the link to hang up. closeAtExit then stops the
// timers, the hang-up confirmation among them, and closes the port.
void Dialing::shutdown() {
    // A call still open when the program ends is saved with its note.
    if (session_.boxOpen())
        session_.saveExit();
    session_.closeAtExit();
}

}  // namespace

void InstallDialing(CommandRegistry& r) {
    auto* d = new Dialing(r);  // owned by the main window
    // The handlers hold a guarded pointer because the registry may call them after the window has
    // deleted the dialing object: the pointer then reads null, commands do nothing and the factory
    // returns no box.
    QPointer<Dialing> alive(d);
    r.setDialBoxFactory(
        [alive](QWidget* owner) { return alive ? alive->createBox(owner) : nullptr; });
    r.setCommandHandler(cmd::ManualDial, [alive](long) {
        if (alive)
            alive->manualDial();
    });
    r.setTopBarCommand(cmd::TopBarManualDial, cmd::ManualDial);
    // A tel: link's number; the connection ends with the dialing object.
    QObject::connect(&r.app().mainWindowLink, &MainWindowLink::manualDialRequested, d,
                     [d](const QString& number) { d->manualDial(number); });
    r.setCommandHandler(cmd::ClipboardDialing, [alive](long) {
        if (alive)
            alive->clipboardDial();
    });
    r.setTopBarCommand(cmd::TopBarClipboardDial, cmd::ClipboardDialing);
    r.setCommandHandler(cmd::ModemSettings, [alive](long) {
        if (alive)
            alive->modemSettings();
    });
    r.setCommandHandler(cmd::RedialSettings, [alive](long) {
        if (alive)
            alive->redialSettings();
    });
    r.addReleaseHandler([alive] {
        if (alive)
            alive->shutdown();
    });
}

}  // namespace tv
