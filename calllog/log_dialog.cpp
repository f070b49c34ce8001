/*
 * Shows the call log in a list with a note box and a report box, and turns button presses into
 * calls on the viewer object. Buttons arrive at LOGMSGPROC by control id, and a new current row
 * goes to viewer_.selectRow(). The viewer answers through its changed signal, on which
 * showViewer() copies its texts into the boxes. start() has to run before exec() to open the log,
 * and done() closes it again however the dialog ends.
 */
#include "calllog/log_dialog.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "calllog/call_line_delegate.h"
#include "calllog/log_controls.h"
#include "calllog/log_date_dialog.h"
#include "core/app.h"
#include "listview/dialog_buttons.h"
#include "platform/ui.h"

namespace tv {
namespace {

// The template's size in dialog units (a quarter of the average character across, an
// eighth of the line height down).
constexpr int kWidthUnits = 281;
constexpr int kHeightUnits = 225;

QLabel* label(QWidget* d, const QString& text, int id) {
    auto* l = new QLabel(text, d);
    l->setProperty("controlId", id);
    return l;
}

QPlainTextEdit* textBox(QWidget* d, int id, const QString& name, bool readOnly) {
    auto* e = new QPlainTextEdit(d);
    e->setProperty("controlId", id);
    e->setAccessibleName(name);
    e->setReadOnly(readOnly);
    return e;
}

}  // namespace

LogDialog::LogDialog(QWidget* owner, LogQuery& kept, LogPrintHandler print, std::string path)
    : FramedDialog(owner), viewer_(this, std::move(path)), kept_(kept), print_(std::move(print)) {
    setObjectName(QStringLiteral("LOG"));
    setWindowTitle(QStringLiteral("Log View"));
    setAccessibleName(QStringLiteral("Log View"));
    setProperty("helpContext", logctl::HelpContext);
    // Default way to ask for a query, held in a member so that it can be replaced. It writes to
    // `query` only after OK, which lets the caller drop a cancelled one.
    askQuery = [this](LogQuery& query) {
        LogDateDialog d(this, query);
        if (d.exec() != QDialog::Accepted)
            return false;
        // LogDateDialog::result() hides QDialog's function of that name, so this is the query and
        // not the exit code.
        query = d.result();
        return true;
    };

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label(this, QStringLiteral("Log View"), logctl::LogViewLabel));
    QLabel* callsLabel = label(this, QStringLiteral("Calls"), logctl::CallsLabel);
    layout->addWidget(callsLabel);
    list_ = new QListView(this);
    list_->setProperty("controlId", logctl::Calls);
    list_->setAccessibleName(QStringLiteral("Calls"));
    list_->setUniformItemSizes(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list_->setItemDelegate(new CallLineDelegate(list_));
    // Setting the model gives the list a new selection model, so the connection to
    // selectionModel() further down must come after this line.
    list_->setModel(&viewer_.model());
    callsLabel->setBuddy(list_);
    layout->addWidget(list_, 3);

    auto* boxes = new QGridLayout;
    QLabel* notesLabel = label(this, QStringLiteral("Notes"), logctl::NotesLabel);
    QLabel* reportLabel = label(this, QStringLiteral("Report"), logctl::ReportLabel);
    note_ = textBox(this, logctl::Note, QStringLiteral("Notes"), false);
    report_ = textBox(this, logctl::Report, QStringLiteral("Report"), true);
    notesLabel->setBuddy(note_);
    reportLabel->setBuddy(report_);
    boxes->addWidget(notesLabel, 0, 0);
    boxes->addWidget(reportLabel, 0, 1);
    boxes->addWidget(note_, 1, 0);
    boxes->addWidget(report_, 1, 1);
    layout->addLayout(boxes, 2);

    auto* buttons = new QHBoxLayout;
    // Print is greyed here once, from the handler given to the constructor.
    for (QPushButton* b :
         listview::AddDialogButtons(buttons, this,
                                    {{logctl::Ok, "&OK"},
                                     {logctl::View, "&View"},
                                     {logctl::Delete, "Delete"},
                                     {logctl::Flush, "Fl&ush"},
                                     {logctl::Print, "&Print"},
                                     {logctl::Help, "&Help"}},
                                    logctl::Ok, [this](int id) { LOGMSGPROC(id); }))
        if (b->property("controlId").toInt() == logctl::Print)
            b->setEnabled(bool(print_));
    layout->addLayout(buttons);

    const QFontMetrics fm(font());
    // Dialog units become pixels at twice the template's size: with characters 8 wide and 16 high,
    // 281 by 225 units give 1124 by 900.
    resize(kWidthUnits * fm.averageCharWidth() / 4 * 2, kHeightUnits * fm.height() / 8 * 2);

    connect(&viewer_, &LogViewer::changed, this, &LogDialog::showViewer);
    // An invalid index has row -1, so selectRow() also hears when no row is current any more.
    connect(list_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { viewer_.selectRow(current.row()); });
    // A double click on the row that is already current raises no currentRowChanged, so it is
    // passed on separately.
    connect(list_, &QListView::doubleClicked, this,
            [this](const QModelIndex& index) { viewer_.selectRow(index.row()); });
}

LogDialog::~LogDialog() = default;

// Fills the boxes whether or not the log opened, so the viewer's texts appear in both cases; the
// caller may ignore the result.
bool LogDialog::start() {
    const bool open = viewer_.open();
    showViewer();
    return open;
}

// The current row can be deselected and still be current, so both are checked. Without a selected
// row the result is -1, which Delete and Print pass on.
int LogDialog::selectedRow() const {
    const QModelIndex i = list_->currentIndex();
    return i.isValid() && list_->selectionModel()->isSelected(i) ? i.row() : -1;
}

void LogDialog::showViewer() {
    // Text is set only when it differs, because setPlainText() resets the cursor, the scroll
    // position and the undo history. Typing in the note box is overwritten here as soon as the
    // viewer reports a change.
    if (note_->toPlainText() != viewer_.noteText())
        note_->setPlainText(viewer_.noteText());
    QString report = viewer_.reportText();
    // The box gives its text back with plain "\n", so an unconverted report would differ at every
    // comparison. "A\r\nB\r\n" becomes "A\nB": the last line end goes too, as it would show as an
    // empty line.
    report.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (report.endsWith(QLatin1Char('\n')))
        report.chop(1);
    if (report_->toPlainText() != report)
        report_->setPlainText(report);
}

void LogDialog::LOGMSGPROC(int control) {
    switch (control) {
        case logctl::Ok:
            accept();
            return;
        case logctl::View: {
            // Works on a copy, so a cancelled query leaves the kept one as it was.
            LogQuery query = kept_;
            if (!askQuery || !askQuery(query))
                return;
            kept_ = query;
            // Repainting is held back while the query changes the list, and must be switched on
            // again afterwards or the list would stay frozen.
            list_->setUpdatesEnabled(false);
            viewer_.runQuery(kept_);
            list_->setUpdatesEnabled(true);
            return;
        }
        case logctl::Delete:
            viewer_.deleteRow(selectedRow());
            return;
        case logctl::Flush:
            viewer_.flushLog();
            showViewer();
            return;
        case logctl::Print:
            if (print_) {
                // Comes before listing() is handed over, so the print job receives the listing as
                // this call leaves it.
                viewer_.finishListing();
                print_(this, viewer_.listing(), selectedRow());
            }
            return;
        case logctl::Help:
            App::current().ui().winHelp(QStringLiteral("TVPX.HLP"), ui::HelpCommand::Context,
                                        logctl::HelpContext);
            return;
        default:
            return;
    }
}

// Accepting and rejecting both end here, which makes it the one place to close the log. The viewer
// is closed before the base class ends the modal loop, so the log is no longer held when exec()
// returns.
void LogDialog::done(int result) {
    ui::Ui& theUi = App::current().ui();
    theUi.setCursor(ui::Cursor::Wait);
    viewer_.close();
    FramedDialog::done(result);
    theUi.setCursor(ui::Cursor::Arrow);
}

}  // namespace tv
