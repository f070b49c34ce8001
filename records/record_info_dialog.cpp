/*
 * Shows one contact and its surroundings in a modal dialog of five text labels in sunken frames.
 * ShowRecordInformation() reads the record into App::contactRecord and opens the dialog only if
 * that worked; the constructor then takes the values from there and the texts from the functions
 * of record_info. All texts are set once, during construction, so nothing on screen follows later
 * changes.
 */
#include "records/record_info_dialog.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app.h"
#include "core/command_ids.h"
#include "core/contact_file.h"
#include "core/contact_store.h"
#include "listview/dialog_buttons.h"
#include "platform/paths.h"
#include "platform/ui.h"
#include "records/record_info.h"
#include "resources/strings.h"

namespace records {

namespace {

QLabel* makeStatic(int id, Qt::Alignment align, const QString& name, QWidget* parent) {
    auto* l = new QLabel(parent);
    // label() finds the control again by this name, so the two patterns must stay the same.
    l->setObjectName(QStringLiteral("static%1").arg(id));
    // Captions, values and file names may hold characters such as "<"; plain text shows them as
    // typed instead of reading them as markup.
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(align);
    l->setAccessibleDescription(name);  // the text itself is the label's name
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

QFrame* framed(QWidget* parent) {
    auto* f = new QFrame(parent);
    f->setFrameShape(QFrame::Panel);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}

}  // namespace

// Expects App::contactRecord to hold record `recno` already: the number is only displayed here,
// and nothing is read from the contact file by it.
RecordInfoDialog::RecordInfoDialog(tv::App& app, long recno, QWidget* owner) : FramedDialog(owner) {
    setWindowTitle(QStringLiteral("Record Information"));
    setProperty("helpContext", cmd::RecordInfo);  // F1 opens the record information topic
    const tv::ContactRecord& rec = app.contactRecord;

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 12, 12, 12);
    QFrame* top = framed(this);
    auto* topLayout = new QVBoxLayout(top);
    QLabel* place =
        makeStatic(kInfoPlace, Qt::AlignHCenter, QStringLiteral("Record location"), top);
    // The same path is shown and used for finding the drive, so the drive line belongs to the file
    // named above it.
    const QString fileName = tv::UserPath(app.contactFile.openPath());
    place->setText(LocationText(recno, static_cast<long>(app.contactFile.Count()), fileName,
                                DriveOf(fileName), app.contactFile.readOnly));
    place->setWordWrap(true);
    topLayout->addWidget(place);
    outer->addWidget(top);

    QFrame* middle = framed(this);
    auto* fields = new QHBoxLayout(middle);
    QLabel* captions = makeStatic(kInfoCaptions, Qt::AlignLeft | Qt::AlignTop,
                                  QStringLiteral("Field captions"), middle);
    // Neither this label nor the values label wraps its lines. Wrapping one of them would shift
    // its rows against the other's.
    captions->setText(CaptionsText(app.settings));
    QLabel* values = makeStatic(kInfoValues, Qt::AlignLeft | Qt::AlignTop,
                                QStringLiteral("Field values"), middle);
    values->setText(ValuesText(rec));
    fields->addWidget(captions);
    fields->addWidget(values, 1);
    outer->addWidget(middle, 1);

    // One reading serves both bottom labels, so the percentage and the KB figure come from the
    // same moment.
    const SystemFacts facts = ReadSystemFacts(paths::settingsDir());
    auto* bottom = new QHBoxLayout;
    QFrame* left = framed(this);
    auto* leftLayout = new QVBoxLayout(left);
    QLabel* system =
        makeStatic(kInfoSystem, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("System facts"), left);
    system->setText(SystemText(facts));
    leftLayout->addWidget(system);
    QFrame* right = framed(this);
    auto* rightLayout = new QVBoxLayout(right);
    QLabel* memory = makeStatic(kInfoMemory, Qt::AlignRight | Qt::AlignTop,
                                QStringLiteral("Memory facts"), right);
    memory->setText(MemoryText(facts));
    rightLayout->addWidget(memory);
    bottom->addWidget(left, 1);
    bottom->addWidget(right, 1);
    outer->addLayout(bottom);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // OK ends the dialog with 1, which exec() hands back through ShowRecordInformation().
    listview::AddDialogButtons(buttons, this, {{1, "OK"}}, 1, [this](int) { done(1); });
    buttons->addStretch(1);
    outer->addLayout(buttons);
}

// Null when no label carries that number.
QLabel* RecordInfoDialog::label(int control) const {
    return findChild<QLabel*>(QStringLiteral("static%1").arg(control));
}

int ShowRecordInformation(tv::App& app, QWidget* owner, long recno) {
    // Replaces whatever contact the application held there, so a caller that still needs the old
    // one must keep a copy. Clearing it first keeps values of the previous contact from lingering.
    app.contactRecord = tv::ContactRecord{};
    // A record another user's pack took, or a damaged one, is reported, never shown empty.
    if (const int rc = app.contactFile.ReadContact(recno, app.contactRecord); rc != 0) {
        app.ui().messageBox(owner,
                            QStringLiteral("The record could not be read.\nIt is no longer in "
                                           "the data file, or the file is damaged (error %1).")
                                .arg(rc),
                            res::LoadString(res::kCaptionError), ui::MB_OK | ui::MB_ICONSTOP);
        return 0;
    }
    RecordInfoDialog d(app, recno, owner);
    return d.exec();
}

}  // namespace records
