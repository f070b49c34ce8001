/*
 * Shows the field mapping of a dBase import and lets the user change it before the copy runs.
 * Buttons and double clicks all arrive in IMPORT_DBASEMSGPROC() as a control id; it changes the
 * mapping held by the session and then redraws what changed. The lists are only a view of the
 * session: row i of the contact list is entry i of the mapping, so the row number serves directly
 * as the entry index. The dialog ends with 0 on cancel and with 1 once a copy was tried and not
 * refused by a lock.
 */
#include "exchange/dbase_import_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app.h"
#include "exchange/exchange_texts.h"
#include "listview/dialog_buttons.h"
#include "resources/strings.h"

namespace tv::exchange {

DbaseImportDialog::DbaseImportDialog(DbaseImportSession& session, std::function<void()> newFile,
                                     QWidget* owner)
    : listview::FramedDialog(owner), session_(session), newFile_(std::move(newFile)) {
    setWindowTitle(QStringLiteral("dBase Import"));
    setProperty("helpContext", kDbaseImportHelpContext);
    auto* layout = new QGridLayout(this);
    auto label = [this](const char* text) { return new QLabel(QString::fromLatin1(text), this); };
    layout->addWidget(label("Import To File :"), 0, 0);
    target_ = label("");
    target_->setProperty("controlId", kTargetName);
    target_->setAccessibleName(QStringLiteral("Import to file"));
    layout->addWidget(target_, 0, 1, 1, 2);
    layout->addWidget(label("Import From File :"), 1, 0);
    source_ = label("");
    source_->setProperty("controlId", kSourceName);
    source_->setAccessibleName(QStringLiteral("Import from file"));
    layout->addWidget(source_, 1, 1, 1, 2);

    layout->addWidget(label("Telvora Fields"), 2, 0);
    layout->addWidget(label("Import Fields"), 2, 2);
    contacts_ = new QListWidget(this);
    contacts_->setProperty("controlId", kContactList);
    contacts_->setAccessibleName(QStringLiteral("Telvora Fields"));
    contacts_->setMinimumWidth(280);  // "DEPART (Department)=SOURCEFLD" fits
    sources_ = new QListWidget(this);
    sources_->setProperty("controlId", kSourceList);
    sources_->setAccessibleName(QStringLiteral("Import Fields"));
    layout->addWidget(contacts_, 3, 0);
    layout->addWidget(sources_, 3, 2);
    // A double click does the work of a button: on a contact field it removes the assigned source,
    // on an import field it assigns that field to the current contact row.
    connect(contacts_, &QListWidget::itemDoubleClicked, this,
            [this] { IMPORT_DBASEMSGPROC(kContactList); });
    connect(sources_, &QListWidget::itemDoubleClicked, this,
            [this] { IMPORT_DBASEMSGPROC(kSourceList); });

    const auto press = [this](int id) { IMPORT_DBASEMSGPROC(id); };
    auto* middle = new QVBoxLayout;
    listview::AddDialogButtons(middle, this,
                               {{kAssign, "<< Assign", "Assign"}, {kRemove, "Remove >>", "Remove"}},
                               listview::kNoDefaultButton, press);
    auto* buttons = new QHBoxLayout;
    listview::AddDialogButtons(
        buttons, this, {{kOk, "OK"}, {kCancel, "Cancel"}, {kAsNew, "&As New"}, {kHelp, "&Help"}},
        kOk, press);
    middle->addStretch();
    layout->addLayout(middle, 3, 1);
    layout->addLayout(buttons, 4, 0, 1, 3);
    // Comes last because it writes to both lists and both name labels, which must exist by then.
    fill();
}

// Rebuilds both lists and the two file names from the session. Clearing the lists also drops their
// current rows, so this is for a changed mapping or target as a whole; showEntry() handles a
// single row.
void DbaseImportDialog::fill() {
    contacts_->clear();
    const DbaseMapping& m = session_.mapping();
    // Items must be added in entry order without gaps, or the row numbers would no longer match
    // the mapping's indexes.
    for (size_t i = 0; i < m.entries().size(); ++i)
        contacts_->addItem(m.text(i));
    sources_->clear();
    for (const std::string& name : SourceFields(session_.source()))
        sources_->addItem(QString::fromLatin1(name.c_str()));
    target_->setText(session_.targetName());
    source_->setText(session_.sourceName());
}

// Rewrites one row in place, which leaves the other rows and the import list's selection alone.
// The row must exist; the callers have already turned away -1.
void DbaseImportDialog::showEntry(int row) {
    contacts_->item(row)->setText(session_.mapping().text(size_t(row)));
    contacts_->setCurrentRow(row);
}

// The Cancel button and Qt's own handling of Escape both end here, so the session is told of the
// cancel either way.
void DbaseImportDialog::reject() {
    session_.cancel();
    done(0);
}

void DbaseImportDialog::IMPORT_DBASEMSGPROC(int id) {
    App& app = App::current();
    switch (id) {
        case kAssign:
        case kSourceList: {
            const int row = contacts_->currentRow();
            // currentRow() is -1 when no contact field is current. That case ends silently, while
            // a missing import field brings up a message.
            if (row < 0)
                return;
            QListWidgetItem* from = sources_->currentItem();
            if (!from) {
                app.ui().messageBox(this, QString::fromLatin1(text::kMakeSelection),
                                    res::LoadString(res::kCaptionInformation), ui::MB_OK);
                return;
            }
            // assign() gets the field name as listed, the same text that fill() took from the
            // source table.
            session_.mapping().assign(size_t(row), from->text().toStdString());
            showEntry(row);
            break;
        }
        case kRemove:
        case kContactList: {
            const int row = contacts_->currentRow();
            if (row < 0)
                return;
            session_.mapping().remove(size_t(row));
            showEntry(row);
            break;
        }
        case kAsNew:
            // The callback is optional. With or without it, the mapping is reset and the whole
            // dialog refilled, since the target name and every row may differ afterwards.
            if (newFile_)
                newFile_();
            session_.resetMapping();
            fill();
            activateWindow();
            break;
        case kOk:
            // Only a lock conflict keeps the dialog open, with the mapping intact, so that OK can
            // be pressed again. Any other result, an error code included, closes it with 1.
            if (session_.copy() == db::r4locked) {
                activateWindow();
                return;
            }
            done(1);
            break;
        case kCancel:
            reject();
            break;
        case kHelp:
            app.ui().winHelp(QStringLiteral("TVPX.HLP"), ui::HelpCommand::Context,
                             kDbaseImportHelpContext);
            break;
        default:
            break;
    }
}

}  // namespace tv::exchange
