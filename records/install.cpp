/*
 * Binds the record commands to handlers that first refuse to run during a call, then check for an
 * open contact file or a selected record, and only then show a dialog or fill the clipboard.
 * Commands that work on one record share selectedRecord, which also makes that record the list's
 * current one. The top bar buttons are mapped to the same command ids instead of having handlers
 * of their own. The handlers capture the registry by reference, so it must outlive their last
 * call.
 */
#include "records/install.h"

#include <QClipboard>
#include <QGuiApplication>

#include "core/app.h"
#include "core/command_ids.h"
#include "core/command_registry.h"
#include "core/contact_store.h"
#include "core/main_children.h"
#include "records/add_record_dialog.h"
#include "records/contact_texts.h"
#include "records/deleted_dialog.h"
#include "records/dialog_messages.h"
#include "records/edit_record_dialog.h"
#include "records/note_dialog.h"
#include "records/record_info_dialog.h"
#include "records/search_dialog.h"

namespace tv {

namespace {

// The record of the selected list row, or 0 after telling the user there is none.
long selectedRecord(CommandRegistry& r) {
    // No list, no selected row and a row without a record all come down to a recno of 0 or less,
    // so one message serves the three cases.
    RecordListOps* list = r.recordList();
    const int row = list ? list->selectedRow() : -1;
    const long recno = row >= 0 ? list->RecordOfRow(row) : 0;
    if (recno <= 0) {
        records::InfoString(r.window(), 12);
        return 0;
    }
    // A positive recno can only have come from the list, so the pointer needs no second null test
    // here.
    list->setCurrentRecNo(recno);
    return recno;
}

// A record dialog does not open while a call is being dialled.
bool callInProgress(CommandRegistry& r) {
    return r.dialBox() != nullptr;
}

void copyToClipboard(CommandRegistry& r) {
    if (callInProgress(r))
        return;
    const long recno = selectedRecord(r);
    if (!recno)
        return;
    App& app = r.app();
    // The read replaces the application's shared contactRecord. The clipboard is touched only
    // after it succeeds, so a failed read leaves the earlier clipboard contents in place.
    if (app.contactFile.ReadContact(recno, app.contactRecord) != 0) {
        records::ErrorText(r.window(), QString::fromLatin1(records::kRecordMissingText));
        return;
    }
    if (QClipboard* clip = QGuiApplication::clipboard())
        clip->setText(records::ClipboardText(app.contactRecord), QClipboard::Clipboard);
}

}  // namespace

void InstallRecordCommands(CommandRegistry& r) {
    r.setCommandHandler(cmd::AddRecord, [&r](long) {
        // Adding needs no selected row, only an open file to add to.
        if (callInProgress(r) || !r.app().contactFile.isOpen())
            return;
        records::AddRecordDialog d(r.app(), r.recordList(), r.window());
        d.exec();
    });
    r.setCommandHandler(cmd::EditRecord, [&r](long) {
        if (callInProgress(r))
            return;
        const long recno = selectedRecord(r);
        if (!recno)
            return;
        records::EditRecordDialog d(r.app(), r.recordList(), r.window());
        // The record is loaded before the dialog is shown; when open() returns false, exec() is
        // never reached.
        if (d.open(recno))
            d.exec();
    });
    r.setCommandHandler(cmd::AttachNote, [&r](long) {
        if (callInProgress(r))
            return;
        const long recno = selectedRecord(r);
        if (!recno)
            return;
        records::NoteDialog d(r.app(), r.recordList(), r.window());
        // The list is not tested for null because selectedRecord has just found a row in it. The
        // row number goes along so that the dialog can select the same row again after saving.
        if (d.open(recno, r.recordList()->selectedRow()))
            d.exec();
    });
    r.setCommandHandler(cmd::Find, [&r](long) {
        if (callInProgress(r) || !r.app().contactFile.isOpen())
            return;
        records::SearchDialog d(r.app(), r.recordList(), r.window());
        d.exec();
    });
    r.setCommandHandler(cmd::DeletedRecords, [&r](long) {
        if (callInProgress(r) || !r.app().contactFile.isOpen())
            return;
        records::DeletedDialog d(r.app(), r.recordList(), r.window());
        d.exec();
    });
    r.setCommandHandler(cmd::RecordInfo, [&r](long) {
        if (callInProgress(r))
            return;
        if (const long recno = selectedRecord(r))
            records::ShowRecordInformation(r.app(), r.window(), recno);
    });
    r.setCommandHandler(cmd::Copy, [&r](long) { copyToClipboard(r); });

    r.setTopBarCommand(cmd::TopBarAdd, cmd::AddRecord);
    r.setTopBarCommand(cmd::TopBarEdit, cmd::EditRecord);
    r.setTopBarCommand(cmd::TopBarSearch, cmd::Find);
    r.setTopBarCommand(cmd::TopBarNote, cmd::AttachNote);
}

}  // namespace tv
