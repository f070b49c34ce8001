/*
 * Deleted records are shown in a list from which they can be recalled one by one or packed away
 * together. The constructor builds the controls and fills the list, after which buttons, the check
 * box and double clicks all go through one command handler. Recalling takes rows out of the list
 * as their records change, while removing needs the file exclusively and returns it to shared use
 * afterwards. Both set a flag, and closing the dialog reloads the main list only when that flag is
 * set.
 */
#include "records/deleted_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "core/app.h"
#include "core/contact_hooks.h"
#include "core/contact_store.h"
#include "core/data_file_lifecycle.h"
#include "core/main_children.h"
#include "core/record_store.h"
#include "core/status.h"
#include "listview/dialog_buttons.h"
#include "records/deleted_list.h"
#include "records/dialog_messages.h"
#include "records/result_list.h"
#include "resources/strings.h"

namespace records {

DeletedDialog::DeletedDialog(tv::App& app, tv::RecordListOps* list, QWidget* owner)
    : FramedDialog(owner), app_(app), list_(list) {
    setWindowTitle(QStringLiteral("Deleted Records"));
    setProperty("helpContext", kDeletedHelpTopic);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(12, 10, 12, 12);
    auto* label = new QLabel(QStringLiteral("Deleted Records"), this);
    counter_ = new QLabel(this);
    counter_->setObjectName(QStringLiteral("static%1").arg(kDeletedCounter));
    counter_->setTextFormat(Qt::PlainText);
    auto* head = new QHBoxLayout;
    head->addWidget(label);
    head->addWidget(counter_);
    head->addStretch(1);
    grid->addLayout(head, 0, 0, 1, 2);
    rows_ = new ResultList(this);
    rows_->setObjectName(QStringLiteral("list%1").arg(kDeletedList));
    rows_->setAccessibleName(QStringLiteral("Deleted records"));
    rows_->setMinimumSize(rows_->tabStopPixels(3) + 40, 180);
    grid->addWidget(rows_, 1, 0, 1, 2);
    selectAll_ = new QCheckBox(QStringLiteral("Select All"), this);
    selectAll_->setObjectName(QStringLiteral("check%1").arg(kDeletedSelectAll));
    grid->addWidget(selectAll_, 2, 0);
    auto* buttons = new QHBoxLayout;
    listview::AddDialogButtons(
        buttons, this,
        {{kUnDeleteButton, "&UnDelete"}, {kRemoveButton, "&Remove"}, {kDeletedExit, "&Exit"}},
        kUnDeleteButton, [this](int id) { DELETEDMSGPROC(id); });
    grid->addLayout(buttons, 3, 0, 1, 2);
    // clicked() comes from the user and not from setChecked(), so unticking the box in the
    // selection handler below does not clear the selection.
    connect(selectAll_, &QCheckBox::clicked, this, [this] { DELETEDMSGPROC(kDeletedSelectAll); });
    // Once the user changes the selection by hand, "Select All" no longer describes it and is
    // unticked.
    connect(rows_, &QListWidget::itemSelectionChanged, this, [this] {
        if (!rows_->signalsBlocked())
            selectAll_->setChecked(false);
    });
    connect(rows_, &QListWidget::itemDoubleClicked, this,
            [this] { DELETEDMSGPROC(kUnDeleteButton); });

    listRows();
    // A read-only file can still be listed, but both changing commands are disabled. The handler
    // tests the buttons' state, so a double click is stopped as well.
    if (app_.contactFile.readOnly) {
        InfoString(owner, 55);
        button(kUnDeleteButton)->setEnabled(false);
        button(kRemoveButton)->setEnabled(false);
    }
}

// Finds a button by its object name, "button" followed by the control number, such as "button108".
// The result is null when no child has that name.
QPushButton* DeletedDialog::button(int control) const {
    return findChild<QPushButton*>(QStringLiteral("button%1").arg(control));
}

void DeletedDialog::listRows() {
    const DeletedListing listing = ListDeletedRecords(app_.contactFile);
    for (const SearchMatch& m : listing.rows) {
        // An unreadable record is reported in its own box and still gets a row, so the counter
        // includes it.
        if (!m.readable)
            ErrorText(this, QString::fromLatin1(kRecordMissingText));
        rows_->addRow(m);
    }
    counter_->setText(QString::number(rows_->count()));
    // The counter then reads "101 +", because reaching the limit does not tell whether more
    // records follow.
    if (listing.capped) {
        counter_->setText(QStringLiteral("%1 %2").arg(rows_->count()).arg(QStringLiteral("+")));
        InfoString(this, 19);
    }
    // Rows read before the failure stay listed.
    if (listing.result != 0)
        tv::ReportWriteFailure(this, QStringLiteral("The deleted records could not all be read."),
                               listing.result,
                               QString::fromStdString(app_.contactFile.lastErrorText()));
    if (rows_->count() == 0) {
        counter_->setText(QStringLiteral("NONE"));
        selectAll_->setEnabled(false);
    }
}

void DeletedDialog::DELETEDMSGPROC(int control) {
    switch (control) {
        case kUnDeleteButton:
            // Double clicks arrive here without passing through the button, so its enabled state
            // has to be tested.
            if (button(kUnDeleteButton)->isEnabled())
                unDelete();
            break;
        case kRemoveButton:
            if (button(kRemoveButton)->isEnabled())
                remove();
            break;
        case kDeletedSelectAll: {
            const bool on = selectAll_->isChecked();
            // With signals on, selecting the rows would run the selection handler and untick the
            // box just ticked. The viewport is repainted explicitly after the silent change.
            rows_->blockSignals(true);
            on ? rows_->selectAll() : rows_->clearSelection();
            rows_->blockSignals(false);
            rows_->viewport()->update();
            break;
        }
        case kDeletedExit:
            exit();
            break;
        default:
            break;
    }
}

void DeletedDialog::unDelete() {
    app_.ui().setCursor(ui::Cursor::Wait);
    const std::vector<int> rows = rows_->selectedRows();
    // The order is reversed so that rows are taken out from the bottom up. With rows 2 and 5
    // selected, row 5 goes first and row 2 keeps its index; going upwards, removing 2 would shift
    // 5 to 4.
    std::vector<int> order(rows.rbegin(), rows.rend());
    std::vector<long> recnos;
    for (int r : order)
        recnos.push_back(rows_->recordOfRow(r));
    const MarkOutcome out = MarkRecords(app_.contactFile, recnos, true);
    for (std::size_t i : out.changed) {
        // takeItem() hands the item over to the caller, so it is deleted here. The index i refers
        // to both recnos and order, which must therefore stay parallel.
        delete rows_->takeItem(order[i]);
        counter_->setText(QString::number(rows_->count()));
    }
    changed_ = true;
    app_.ui().setCursor(ui::Cursor::Arrow);
    // One message appears for each record that was held, so three held records give three boxes.
    for (std::size_t n = 0; n < out.held.size(); ++n)
        InfoString(this, 57);
    if (!out.failed.empty())
        tv::ReportWriteFailure(this, QStringLiteral("A record was not recalled."), out.firstFailure,
                               QString::fromStdString(app_.contactFile.lastErrorText()));
}

void DeletedDialog::remove() {
    // Set before the reopen, since even a refused or declined removal has reopened the file and
    // the main list should be read again on exit.
    changed_ = true;
    if (tv::ReopenExclusive() != 0)
        return;  // message 52 was shown and the file is open shared again
    const int answer =
        tv::StringBox(this, 17, res::kCaptionInformation, ui::MB_YESNO | ui::MB_ICONSTOP);
    if (answer == ui::IDYES) {
        app_.ui().setCursor(ui::Cursor::Wait);
        const int rc = tv::PackContacts();
        app_.ui().setCursor(ui::Cursor::Arrow);
        if (rc == 0) {
            // Packing renumbers the remaining records, so the rows are dropped only when it
            // succeeded; after a failure they stay.
            rows_->clear();
            counter_->setText(QStringLiteral("0"));
        } else {
            tv::ReportWriteFailure(this, QStringLiteral("The deleted records were not removed."),
                                   rc, QString::fromStdString(app_.contactFile.lastErrorText()));
        }
    }
    // Reached after Yes, No and a failed pack alike, because the exclusive opening must not
    // outlast this command.
    app_.ui().setCursor(ui::Cursor::Wait);
    if (!tv::ReopenShared())
        tv::ReportContactFileLost(this);
    app_.ui().setCursor(ui::Cursor::Arrow);
}

void DeletedDialog::exit() {
    // The contacts are counted and both ends read again before the list is filled from the top.
    // Without a list, or with nothing changed, the dialog just closes.
    if (changed_ && list_) {
        list_->setEraseOnce(true);
        tv::CountContacts();
        list_->ReadFirst();
        list_->ReadLast();
        list_->FillFromTop();
        if (tv::ContactHooks* h = app_.contactHooks)
            h->statusChanged();
    }
    done(0);
}

// Escape and the window's close box end in reject() in Qt, so they refresh the main list like the
// Exit button.
void DeletedDialog::reject() {
    exit();
}

}  // namespace records
