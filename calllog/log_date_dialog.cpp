/*
 * Builds the query dialog and routes its buttons through one dispatch member. A click carries its
 * control id to LOGDATEMSGPROC, which changes the form and then redraws both dates from it. The
 * date boxes are output only, while the name box is read back into the form on OK. The caller
 * takes result() after the dialog was accepted; until then it holds no query from this dialog.
 */
#include "calllog/log_date_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "calllog/log_controls.h"
#include "core/app.h"
#include "listview/dialog_buttons.h"
#include "resources/strings.h"

namespace tv {
namespace {

constexpr int kStartAfterEnd = 25;

// Makes a push button that reports its own id to `press`. The handler is copied into the
// connection, so it may be a local of the caller; `d` is both parent and context, so the
// connection ends with the dialog.
QPushButton* button(QWidget* d, const QString& text, const QString& name, int id,
                    std::function<void(int)> press) {
    auto* b = new QPushButton(text, d);
    b->setProperty("controlId", id);
    b->setAccessibleName(name);
    QObject::connect(b, &QPushButton::clicked, d, [press, id] { press(id); });
    return b;
}

}  // namespace

LogDateDialog::LogDateDialog(QWidget* owner, const LogQuery& kept, const std::string& today)
    : FramedDialog(owner), form_(kept, today) {
    setWindowTitle(QStringLiteral("Log View"));
    setObjectName(QStringLiteral("LOGDATE"));
    setAccessibleName(QStringLiteral("Log View query"));
    // Help and F1 open the log viewer's topic, which explains the query too.
    setProperty("helpContext", logctl::HelpContext);
    // Captures only `this`, since the copies held by the buttons run long after the constructor
    // has returned.
    auto press = [this](int id) { LOGDATEMSGPROC(id); };
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("Enter starting date and end date for log listing"), this));

    // Adds one row of step buttons around a date box and stores the new box in the member passed
    // as `edit`. The ids come in screen order, so `forward30` stands before `forward`; swapping
    // them would make ">" step thirty days.
    auto dateRow = [&](const QString& label, QLineEdit*& edit, int editId, int back, int back30,
                       int forward30, int forward) {
        auto* row = new QHBoxLayout;
        auto* l = new QLabel(label, this);
        row->addWidget(l);
        edit = new QLineEdit(this);
        // Dates change through the step buttons alone, so no typed date ever has to be parsed or
        // checked.
        edit->setReadOnly(true);
        edit->setProperty("controlId", editId);
        edit->setAccessibleName(label);
        l->setBuddy(edit);
        row->addWidget(button(this, QStringLiteral("<"), label + QStringLiteral(" one day back"),
                              back, press));
        row->addWidget(button(this, QStringLiteral("<<"),
                              label + QStringLiteral(" thirty days back"), back30, press));
        row->addWidget(edit);
        row->addWidget(button(this, QStringLiteral(">>"),
                              label + QStringLiteral(" thirty days forward"), forward30, press));
        row->addWidget(button(this, QStringLiteral(">"), label + QStringLiteral(" one day forward"),
                              forward, press));
        layout->addLayout(row);
    };
    dateRow(QStringLiteral("Start date"), start_, logctl::StartDate, logctl::StartBack,
            logctl::StartBack30, logctl::StartForward30, logctl::StartForward);
    dateRow(QStringLiteral("End date"), end_, logctl::EndDate, logctl::EndBack, logctl::EndBack30,
            logctl::EndForward30, logctl::EndForward);

    auto* nameLabel = new QLabel(QStringLiteral("Enter Last Name for record to list or leave "
                                                "blank for all records to list within date"),
                                 this);
    nameLabel->setWordWrap(true);
    layout->addWidget(nameLabel);
    name_ = new QLineEdit(this);
    // Limits typing to the length at which LogDateForm::accept cuts the name, so nothing the user
    // sees in the box is dropped on OK.
    name_->setMaxLength(kQueryNameMax);
    name_->setProperty("controlId", logctl::LastName);
    name_->setAccessibleName(QStringLiteral("Last name"));
    name_->setText(form_.name);
    nameLabel->setBuddy(name_);
    layout->addWidget(name_);

    auto* buttons = new QHBoxLayout;
    listview::AddDialogButtons(
        buttons, this,
        {{logctl::DateOk, "&OK"}, {logctl::DateCancel, "Cancel"}, {logctl::DateHelp, "&Help"}},
        logctl::DateOk, press);
    layout->addLayout(buttons);
    // Needs both date boxes, so it comes after the two dateRow calls that create them.
    showDates();
}

void LogDateDialog::showDates() {
    start_->setText(form_.startText());
    end_->setText(form_.endText());
}

// Step cases break out of the switch to reach showDates(); the others return because they leave
// the dates alone. A click on "<<" beside the start date arrives as 106, moves the form's start by
// -30 days and is then shown.
void LogDateDialog::LOGDATEMSGPROC(int control) {
    switch (control) {
        case logctl::StartBack:
            form_.stepStart(-1);
            break;
        case logctl::StartBack30:
            form_.stepStart(-30);
            break;
        case logctl::StartForward30:
            form_.stepStart(30);
            break;
        case logctl::StartForward:
            form_.stepStart(1);
            break;
        case logctl::EndBack:
            form_.stepEnd(-1);
            break;
        case logctl::EndBack30:
            form_.stepEnd(-30);
            break;
        case logctl::EndForward30:
            form_.stepEnd(30);
            break;
        case logctl::EndForward:
            form_.stepEnd(1);
            break;
        case logctl::DateOk:
            // The form does not follow the name box while the user types, so the text has to be
            // fetched before accept() builds the query from it.
            form_.name = name_->text();
            // When the start is after the end, result_ stays untouched and the dialog stays open
            // with its dates, ready to be stepped again.
            if (!form_.accept(result_)) {
                StringBox(this, kStartAfterEnd, res::kCaptionInformation, ui::MB_OK);
                return;
            }
            accept();
            return;
        case logctl::DateCancel:
            reject();
            return;
        case logctl::DateHelp:
            App::current().ui().winHelp(QStringLiteral("TVPX.HLP"), ui::HelpCommand::Context,
                                        logctl::HelpContext);
            return;
        default:
            return;
    }
    showDates();
}

}  // namespace tv
