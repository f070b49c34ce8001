/*
 * Runs the extended search: it scans the contact file for a keyword, lists the matches, and lets
 * the user go to, delete or inspect them. Buttons and list events meet in SEARCHMSGPROC(), which
 * picks the action. search() works in steps on the user interface thread and handles events in
 * between, so clicks can arrive while it is still running. The flag searching_ guards against
 * that: it blocks other actions, and clearing it is how a search is cancelled. listChanged_ and
 * historyChanged_ record what exit() and saveHistory() must still do.
 */
#include "records/search_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app.h"
#include "core/contact_store.h"
#include "core/main_children.h"
#include "core/record_store.h"
#include "core/status.h"
#include "listview/dialog_buttons.h"
#include "platform/ansi_text.h"
#include "records/ansi_input.h"
#include "records/dialog_messages.h"
#include "records/record_info_dialog.h"
#include "records/result_list.h"
#include "records/search_scan.h"
#include "resources/strings.h"

namespace records {

// Returns a reference to the one keyword kept while the program runs: search() assigns through it,
// and the next dialog opens with it.
QString& LastKeyword() {
    static QString keyword;
    return keyword;
}

SearchDialog::SearchDialog(tv::App& app, tv::RecordListOps* list, QWidget* owner)
    : FramedDialog(owner), app_(app), list_(list) {
    setWindowTitle(QStringLiteral("Extended Search"));
    setProperty("helpContext", kSearchHelpTopic);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(12, 10, 12, 12);

    auto* keywordLabel = new QLabel(QStringLiteral("Keyword to find"), this);
    keyword_ = new QComboBox(this);
    keyword_->setObjectName(QStringLiteral("combo%1").arg(kKeywordBox));
    keyword_->setEditable(true);
    // Pressing Enter must not add the typed text to the list; its items come from history_ alone.
    keyword_->setInsertPolicy(QComboBox::NoInsert);
    keyword_->lineEdit()->setMaxLength(kKeywordLimit);
    keyword_->lineEdit()->setValidator(new AnsiValidator(keyword_));
    keyword_->setAccessibleName(QStringLiteral("Keyword to find"));
    keyword_->lineEdit()->setAccessibleName(keyword_->accessibleName());  // the part typed in
    keywordLabel->setBuddy(keyword_);
    grid->addWidget(keywordLabel, 0, 0);
    grid->addWidget(keyword_, 1, 0, 1, 2);

    const std::pair<int, const char*> checks[] = {{kIgnoreCaseCheck, "Ignore Case"},
                                                  {kStopOnFirstCheck, "Stop on First Match"},
                                                  {kIncludeNotesCheck, "Include Notes"}};
    auto* options = new QVBoxLayout;
    for (const auto& [id, text] : checks) {
        auto* c = new QCheckBox(QString::fromLatin1(text), this);
        c->setObjectName(QStringLiteral("check%1").arg(id));
        options->addWidget(c);
    }
    grid->addLayout(options, 2, 0, 1, 2);

    results_ = new ResultList(this);
    results_->setObjectName(QStringLiteral("list%1").arg(kResultList));
    results_->setAccessibleName(QStringLiteral("Matches"));
    results_->setMinimumHeight(150);
    // Wide enough for the name, the company and the start of the phone number.
    results_->setMinimumWidth(results_->tabStopPixels(3) + 40);
    grid->addWidget(results_, 3, 0, 1, 2);
    auto* selectAll = new QCheckBox(QStringLiteral("Select All"), this);
    selectAll->setObjectName(QStringLiteral("check%1").arg(kSelectAllCheck));
    grid->addWidget(selectAll, 4, 0);

    auto* counters = new QGridLayout;
    const std::tuple<int, const char*, const char*> counterTexts[] = {
        {kPassedCounter, "Records Searched: ", "Records searched"},
        {kMatchCounter, "Matches Found:", "Matches found"}};
    int row = 0;
    for (const auto& [id, text, name] : counterTexts) {
        auto* l = new QLabel(QString::fromLatin1(text), this);
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("edit%1").arg(id));
        e->setReadOnly(true);
        // The counters are for display and are left out of the tab order.
        e->setFocusPolicy(Qt::NoFocus);
        e->setAccessibleName(QString::fromLatin1(name));
        e->setMaximumWidth(90);
        l->setBuddy(e);
        counters->addWidget(l, row, 0);
        counters->addWidget(e, row, 1);
        ++row;
    }
    grid->addLayout(counters, 5, 0, 1, 2);

    auto* buttons = new QVBoxLayout;
    listview::AddDialogButtons(buttons, this,
                               {{kSearchButton, "&Search"},
                                {kGoToButton, "&Go-To"},
                                {kDeleteButton, "&Delete"},
                                {kSearchHelpButton, "&Help"},
                                {kSearchExitButton, "&Exit"}},
                               kSearchButton, [this](int id) { SEARCHMSGPROC(id); });
    buttons->addStretch(1);
    grid->addLayout(buttons, 0, 2, 6, 1);

    // clicked is sent for the user's clicks but not for setChecked(), so unticking the box from
    // code leaves the selected rows as they are.
    connect(selectAll, &QCheckBox::clicked, this, [this] { SEARCHMSGPROC(kSelectAllCheck); });
    // Any notification of the list unticks "Select All".
    connect(results_, &QListWidget::itemSelectionChanged, this, [this] {
        if (!results_->signalsBlocked())
            check(kSelectAllCheck)->setChecked(false);
    });
    connect(results_, &QListWidget::itemDoubleClicked, this,
            [this] { SEARCHMSGPROC(kGoToButton); });
    // The row number is dropped because recordInfo() uses the current row, which the replayed
    // click has set.
    connect(results_, &ResultList::recordInfoAsked, this,
            [this](int) { SEARCHMSGPROC(kRecordInfoRequest); });

    check(kIgnoreCaseCheck)->setChecked(true);
    selectAll->setEnabled(false);
    if (app_.contactFile.readOnly) {
        // Shown over the owner, since this dialog is not on screen yet while it is being built.
        InfoString(owner, 55);
        button(kDeleteButton)->setEnabled(false);
    }
    history_.load();
    showKeywords();
    keyword_->setEditText(LastKeyword());
    keyword_->setFocus();
}

SearchDialog::~SearchDialog() = default;

// Finds a box by the name given in the constructor. Callers use the result without a test, so
// `control` must be the number of an existing box; the same goes for button() and counter().
QCheckBox* SearchDialog::check(int control) const {
    return findChild<QCheckBox*>(QStringLiteral("check%1").arg(control));
}

QPushButton* SearchDialog::button(int control) const {
    return findChild<QPushButton*>(QStringLiteral("button%1").arg(control));
}

QLineEdit* SearchDialog::counter(int control) const {
    return findChild<QLineEdit*>(QStringLiteral("edit%1").arg(control));
}

void SearchDialog::showKeywords() {
    // Clearing an editable combo box also empties its edit line, and adding items may put the
    // first one there. The typed text is therefore saved and put back.
    const QString typed = keyword_->currentText();
    keyword_->clear();
    keyword_->addItems(history_.items());
    keyword_->setEditText(typed);
}

void SearchDialog::SEARCHMSGPROC(int control) {
    switch (control) {
        case kSearchButton:
            // A click handled inside the loop of search() must not start a second scan over the
            // same list.
            if (!searching_)
                search();
            break;
        case kDeleteButton:
            if (!searching_ && button(kDeleteButton)->isEnabled())
                deleteSelected();
            break;
        case kSelectAllCheck:
            if (!searching_) {
                const bool on = check(kSelectAllCheck)->isChecked();
                // Selecting all rows would otherwise send itemSelectionChanged, whose handler
                // unticks the very box that was just ticked.
                results_->blockSignals(true);
                on ? results_->selectAll() : results_->clearSelection();
                results_->blockSignals(false);
                results_->viewport()->update();
            }
            break;
        case kGoToButton:
            // Only the tick goes; the selection stays.
            check(kSelectAllCheck)->setChecked(false);
            if (!searching_ && results_->count() > 0)
                goTo();
            break;
        case kRecordInfoRequest:
            // While a search runs, the right click is not acted on: the dialog would run
            // its own event loop inside the search's.
            if (!searching_)
                recordInfo();
            break;
        case kSearchHelpButton:
            app_.ui().winHelp(QStringLiteral("TVPX.HLP"), ui::HelpCommand::Context,
                              kSearchHelpTopic);
            break;
        case kSearchExitButton:
            if (searching_)
                searching_ = false;  // Cancel: the search ends at its next look
            else
                exit();
            break;
        default:
            break;
    }
}

void SearchDialog::setSearchingLook(bool on) {
    button(kSearchExitButton)->setText(on ? QStringLiteral("Cancel") : QStringLiteral("E&xit"));
    // All four buttons follow the search first, then Delete is switched off again for a read-only
    // file. In the other order, the end of a search would enable it.
    for (int id : {kSearchHelpButton, kDeleteButton, kSearchButton, kGoToButton})
        button(id)->setEnabled(!on);
    if (app_.contactFile.readOnly)
        button(kDeleteButton)->setEnabled(false);
    if (on) {
        setCursor(Qt::WaitCursor);
        // The arrow marks the one button that still works during a search.
        button(kSearchExitButton)->setCursor(Qt::ArrowCursor);
        button(kGoToButton)->setDefault(false);
        button(kSearchButton)->setDefault(true);
    } else {
        unsetCursor();
    }
}

void SearchDialog::search() {
    app_.ui().setCursor(ui::Cursor::Wait);
    check(kSelectAllCheck)->setChecked(false);
    results_->clear();
    const QString keyword = keyword_->currentText().left(kKeywordLimit);
    // The old results are already gone at this point, so an empty keyword also leaves an empty
    // list.
    if (keyword.isEmpty()) {
        app_.ui().setCursor(ui::Cursor::Arrow);
        app_.ui().beep();
        InfoString(this, 3);
        keyword_->setFocus();
        return;
    }
    LastKeyword() = keyword;
    SearchOptions options;
    options.stopOnFirstMatch = check(kStopOnFirstCheck)->isChecked();
    options.includeNotes = check(kIncludeNotesCheck)->isChecked();
    options.ignoreCase = check(kIgnoreCaseCheck)->isChecked();
    // Must be set before the loop, both because the loop runs on it and because the guards in
    // SEARCHMSGPROC(), reject() and closeEvent() depend on it.
    searching_ = true;
    setSearchingLook(true);
    counter(kMatchCounter)->setText(QStringLiteral("0"));
    counter(kPassedCounter)->setText(QStringLiteral("0"));

    // The keyword is encoded once, up front, as the scan compares it in its encoded form.
    SearchScan scan(app_.contactFile, ansi::Encode(keyword), options);
    std::size_t shown = 0;
    SearchScan::State state = SearchScan::State::Running;
    while (searching_) {
        state = scan.step(stepSize_);
        // `shown` lives across steps, so only new matches are added: after 3 matches in one step
        // and 5 in total after the next, rows 3 and 4 are appended. A match that could not be read
        // is reported but still gets its row.
        for (; shown < scan.matches().size(); ++shown) {
            const SearchMatch& m = scan.matches()[shown];
            if (!m.readable)
                ErrorText(this, QString::fromLatin1(kRecordMissingText));
            results_->addRow(m);
            counter(kMatchCounter)->setText(QString::number(shown + 1));
        }
        // The figures are brought up to date before the hook runs, and the hook runs even after
        // the final step.
        counter(kPassedCounter)->setText(QString::number(scan.passed()));
        if (afterStep)
            afterStep();
        if (state != SearchScan::State::Running)
            break;
        // Lets a click on Cancel, Escape or the window's close button come through. Each of them
        // clears searching_, which ends the loop at its next test. The dialog must stay alive
        // here, as the loop still uses its members.
        QApplication::processEvents(QEventLoop::AllEvents);
    }
    searching_ = false;
    app_.ui().setCursor(ui::Cursor::Arrow);
    // A cancelled search still has the state Running, so it passes both branches without a message
    // and keeps the matches found so far.
    if (state == SearchScan::State::Capped) {
        counter(kMatchCounter)
            ->setText(QStringLiteral("%1 %2").arg(kMaxMatches).arg(QStringLiteral("+")));
        InfoString(app_.mainWindow ? app_.mainWindow : this, 18);
    } else if (state == SearchScan::State::Failed) {
        tv::ReportWriteFailure(this, QStringLiteral("The search could not read the data file."),
                               scan.result(),
                               QString::fromStdString(app_.contactFile.lastErrorText()));
    }
    setSearchingLook(false);
    if (results_->count() > 0) {
        // A keyword enters the history only if it found something. The list of the combo box is
        // rebuilt only when remember() reports a change.
        if (history_.remember(keyword)) {
            historyChanged_ = true;
            showKeywords();
        }
        results_->setFocus();
        // Makes the first row current without selecting it: Go-To has a target at once, while
        // Delete does not take in a row the user never chose.
        results_->setCurrentRow(0, QItemSelectionModel::NoUpdate);
        check(kSelectAllCheck)->setEnabled(true);
        button(kSearchButton)->setDefault(false);
        button(kGoToButton)->setDefault(true);
        listChanged_ = true;
    } else {
        // Replaces the count whenever the list is empty, also after a cancelled or failed search.
        counter(kMatchCounter)->setText(QStringLiteral("NONE"));
        check(kSelectAllCheck)->setEnabled(false);
        keyword_->setFocus();
    }
}

void SearchDialog::deleteSelected() {
    app_.ui().setCursor(ui::Cursor::Wait);
    const std::vector<int> rows = results_->selectedRows();
    std::vector<long> recnos;
    for (int r : rows)
        recnos.push_back(results_->recordOfRow(r));
    // Last row first, as the rows go.
    std::vector<int> order(rows.rbegin(), rows.rend());
    std::vector<long> ordered(recnos.rbegin(), recnos.rend());
    const MarkOutcome out = MarkRecords(app_.contactFile, ordered, false);
    for (std::size_t i : out.changed) {
        // takeItem() hands the item over to the caller, who has to delete it. Rows not named in
        // out.changed stay in the list.
        delete results_->takeItem(order[i]);
        counter(kMatchCounter)->setText(QString::number(results_->count()));
    }
    app_.ui().setCursor(ui::Cursor::Arrow);
    // One message for each held record, whereas failures share a single report with the first
    // error.
    for (std::size_t n = 0; n < out.held.size(); ++n)
        InfoString(this, 57);
    if (!out.failed.empty())
        tv::ReportWriteFailure(this, QStringLiteral("A record was not deleted."), out.firstFailure,
                               QString::fromStdString(app_.contactFile.lastErrorText()));
    listChanged_ = true;
    check(kSelectAllCheck)->setChecked(false);
    check(kSelectAllCheck)->setEnabled(false);
}

void SearchDialog::goTo() {
    // Go-To follows the current row, not the selection; -1 means that no row is current.
    const int row = results_->currentRow();
    if (row < 0) {
        InfoString(this, 12);
        return;
    }
    app_.ui().setCursor(ui::Cursor::Wait);
    if (list_) {
        // The list is positioned first and repainted last, with the erase request set in between
        // so that this repaint can use it. `list_` may be null, and then the dialog just closes.
        list_->ShowFromRecord(results_->recordOfRow(row));
        list_->setEraseOnce(true);
        list_->repaint();
    }
    saveHistory();
    app_.ui().setCursor(ui::Cursor::Arrow);
    done(0);
}

void SearchDialog::recordInfo() {
    const long recno = results_->recordOfRow(results_->currentRow());
    // recordOfRow() gives 0 when no row is current, and then nothing opens.
    if (recno >= 1)
        ShowRecordInformation(app_, this, recno);
}

void SearchDialog::exit() {
    // Reloads the main list only after a search with matches or a deletion. The ends are read and
    // the contacts counted before the list is filled from the top.
    if (listChanged_ && list_) {
        list_->ReadFirst();
        list_->ReadLast();
        tv::CountContacts();
        list_->FillFromTop();
        list_->setEraseOnce(true);
        list_->repaint();
    }
    saveHistory();
    done(0);
}

void SearchDialog::saveHistory() {
    // save() comes first in the condition, so it is tried on each closing; its failure is reported
    // only if this dialog changed the keywords and something would be lost.
    if (!history_.save() && historyChanged_)
        tv::ReportWriteFailure(this, QStringLiteral("The search keywords were not saved."),
                               db::e4write, QStringLiteral("TVPX.INI could not be written."));
}

void SearchDialog::reject() {
    // The first Escape only cancels the search. When idle, exit() is called in place of the base
    // class, so that the main list is refreshed and the keywords are saved.
    if (searching_) {
        searching_ = false;
        return;
    }
    exit();
}

void SearchDialog::closeEvent(QCloseEvent* e) {
    if (searching_) {
        searching_ = false;
        // Closing now would take the dialog away under the running loop of search(). The user has
        // to close it again after the search has ended.
        e->ignore();
        return;
    }
    FramedDialog::closeEvent(e);
}

}  // namespace records
