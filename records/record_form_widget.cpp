/*
 * Builds the controls of the record form inside a dialog and moves values between them and a
 * ContactRecord. The constructor creates the inputs from the form tables, stores them by control
 * id and then places them by a separate grid table. fill() and readBoxes()/readChoices() are the
 * two directions of transfer, and the notes text takes part in neither. For an edit, readChoices()
 * must be given a record that still holds the old choice texts. Changes and lost focus are passed
 * on as the signals edited and boxLeft.
 */
#include "records/record_form_widget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app.h"
#include "listview/dialog_buttons.h"
#include "platform/ansi_text.h"
#include "records/ansi_input.h"
#include "records/contact_texts.h"
#include "records/form_rules.h"

namespace records {

namespace {

// Where each box sits in the form's grid: row, column, column span (the grid has six
// columns: label, box, label, box, label, box).
struct Place {
    // Must be the id of a box or choice in the form tables, because the placing loop looks up the
    // input and label by it without a null test.
    int control;
    // The column is the label's and the span is the input's: column 2 with span 3 puts the label
    // in column 2 and the box in columns 3 to 5.
    int row, column, span;
};
// A control that has no row here would be created but never added to the grid.
constexpr Place kPlaces[] = {
    {121, 0, 0, 5},                                    // Title
    {102, 1, 0, 1},  {104, 1, 2, 3},                   // Last Name, First Name
    {106, 2, 0, 5},                                    // Company
    {110, 3, 0, 5},                                    // Address 1
    {143, 4, 0, 5},                                    // Address 2
    {112, 5, 0, 1},  {114, 5, 2, 1},  {116, 5, 4, 1},  // City, State, Zip
    {108, 6, 0, 1},  {118, 6, 2, 1},  {131, 6, 4, 1},  // Business Ph., Prefix, Suffix
    {129, 7, 0, 1},                                    // Ext.
    {125, 8, 0, 1},  {138, 8, 2, 1},  {139, 8, 4, 1},  // Residence Ph., Prefix, Suffix
    {126, 9, 0, 1},                                    // Fax
    {135, 10, 0, 1}, {136, 10, 2, 3},                  // Department, Location
};

QLabel* makeLabel(const QString& text, int id, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    // Captions can come from the user's settings; plain text keeps markup characters in them from
    // being read as formatting.
    l->setTextFormat(Qt::PlainText);
    l->setObjectName(QStringLiteral("label%1").arg(id));
    return l;
}

}  // namespace

// The dialog is the parent of this object as well as of the widgets, so Qt deletes them together
// with it.
RecordFormWidget::RecordFormWidget(tv::App& app, QWidget* dialog) : QObject(dialog) {
    const tv::AppSettings& s = app.settings;
    auto* outer = new QHBoxLayout(dialog);
    outer->setContentsMargins(12, 10, 12, 12);
    group_ = new QGroupBox(QStringLiteral("Add Record"), dialog);
    group_->setObjectName(QStringLiteral("group%1").arg(kGroupBox));
    group_->setStyleSheet(QStringLiteral("QGroupBox::title { color: blue; }"));
    outer->addWidget(group_, 1);
    auto* grid = new QGridLayout(group_);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);

    // These two maps bring line edits and combo boxes together under their ids, so that one loop
    // can place both kinds.
    std::map<int, QWidget*> inputs;
    std::map<int, QLabel*> labels;
    for (const FormBox& b : FormBoxes()) {
        auto* e = new QLineEdit(group_);
        e->setObjectName(QStringLiteral("edit%1").arg(b.control));
        // A Windows-1252 character takes one byte, so a full box and its terminator exactly fill
        // the member.
        e->setMaxLength(b.limit);
        e->setValidator(new AnsiValidator(e));
        e->setAccessibleName(QString::fromLatin1(b.accessibleName));
        // The filter is how boxLeft learns that a line edit has lost the focus.
        e->installEventFilter(this);
        // textChanged also fires when code sets a different text, so fill() and clear() can emit
        // edited too.
        connect(e, &QLineEdit::textChanged, this, &RecordFormWidget::edited);
        edits_[b.control] = e;
        inputs[b.control] = e;
        labels[b.control] = makeLabel(LabelText(s, b.field, b.labelText), b.label, group_);
    }
    for (const FormChoice& c : FormChoices()) {
        auto* box = new QComboBox(group_);
        box->setObjectName(QStringLiteral("combo%1").arg(c.control));
        box->addItems(c.suffix ? SuffixItems(s) : PrefixItems(s));
        box->setCurrentIndex(0);
        box->setAccessibleName(QString::fromLatin1(c.accessibleName));
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        choices_[c.control] = box;
        inputs[c.control] = box;
        labels[c.control] = makeLabel(LabelText(s, c.field, c.labelText), c.label, group_);
    }
    // Labels stand in the even columns (0, 2, 4 of six), each box to the right of its label.
    // Boxes of the first column get room for about 22 characters, the narrow ones beside
    // them for 12, so a name or a number is seen whole while typing.
    const int charWidth = QFontMetrics(group_->font()).averageCharWidth();
    for (const Place& p : kPlaces) {
        // A combo box is measured by its items, which must therefore have been added before this
        // loop.
        if (choices_.count(p.control))
            inputs[p.control]->setMinimumWidth(inputs[p.control]->sizeHint().width());
        else if (p.span == 1)
            inputs[p.control]->setMinimumWidth(charWidth * (p.column == 0 ? 22 : 12));
        labels[p.control]->setBuddy(inputs[p.control]);
        grid->addWidget(labels[p.control], p.row, p.column, Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(inputs[p.control], p.row, p.column + 1, 1, p.span);
    }
    notes_ = new NoteEdit(kNoteLimit, group_);
    notes_->setObjectName(QStringLiteral("edit%1").arg(kNotesBox));
    notes_->setAccessibleName(QStringLiteral("Notes"));
    connect(notes_, &QPlainTextEdit::textChanged, this, &RecordFormWidget::edited);
    QLabel* notesLabel = makeLabel(LabelText(s, kNotesField, "Notes"), kNotesLabel, group_);
    notesLabel->setBuddy(notes_);
    grid->addWidget(notesLabel, 11, 0, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(notes_, 11, 1, 1, 5);
    // No other row has a stretch factor, so extra height goes to the notes.
    grid->setRowStretch(11, 1);
    // Only the input columns stretch, in the ratio 3 to 2 to 2; the label columns keep to the
    // width they need.
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(3, 2);
    grid->setColumnStretch(5, 2);

    // The dialogs connect the buttons to their own procedures; "Ignore Case" sits below Ditto.
    auto* side = new QVBoxLayout;
    // The buttons are created in two calls so that the check box can stand between them. Each is
    // stored under its controlId property, which is where button() finds it.
    for (QPushButton* b : listview::AddDialogButtons(
             side, dialog, {{kSaveButton, "&Save"}, {kDittoButton, "Ditto Fields"}}, kSaveButton))
        buttons_[b->property("controlId").toInt()] = b;
    ignoreCase_ = new QCheckBox(QStringLiteral("Ignore Case"), dialog);
    ignoreCase_->setObjectName(QStringLiteral("check%1").arg(kIgnoreCaseBox));
    side->addWidget(ignoreCase_);
    // This second group names no default button, which leaves Save as the one chosen above.
    for (QPushButton* b :
         listview::AddDialogButtons(side, dialog, {{kHelpButton, "&Help"}, {kExitButton, "E&xit"}},
                                    listview::kNoDefaultButton))
        buttons_[b->property("controlId").toInt()] = b;
    side->addStretch(1);
    outer->addLayout(side);
    setViewOnly(false);
}

// Returns null for an id that is not a line edit, including the ids of combo boxes and of the
// notes box.
QLineEdit* RecordFormWidget::edit(int control) const {
    auto it = edits_.find(control);
    return it == edits_.end() ? nullptr : it->second;
}

QComboBox* RecordFormWidget::choice(int control) const {
    auto it = choices_.find(control);
    return it == choices_.end() ? nullptr : it->second;
}

QPushButton* RecordFormWidget::button(int control) const {
    auto it = buttons_.find(control);
    return it == buttons_.end() ? nullptr : it->second;
}

void RecordFormWidget::readBox(const FormBox& b, tv::ContactRecord& rec) const {
    // The text is cut to the limit before encoding, so even a text longer than the box allows
    // cannot exceed the member's capacity. at() relies on the constructor having made an edit for
    // each table row.
    const QByteArray bytes = ansi::Encode(edits_.at(b.control)->text().left(b.limit));
    tv::CopyToMember(MemberOf(rec, b), std::size_t(b.limit) + 1, bytes.constData());
}

void RecordFormWidget::readBoxes(tv::ContactRecord& rec) const {
    for (const FormBox& b : FormBoxes())
        readBox(b, rec);
}

void RecordFormWidget::fill(const tv::ContactRecord& rec) {
    for (const FormBox& b : FormBoxes())
        edits_.at(b.control)->setText(Text(MemberOf(rec, b)));
    // The MemberOf overload for choices takes a record that can be changed, so a copy stands in
    // for the constant one.
    tv::ContactRecord copy = rec;
    for (const FormChoice& c : FormChoices())
        choices_.at(c.control)->setCurrentIndex(
            ChoiceItem(MemberOf(copy, c), c.suffix ? kSuffixItems : kPrefixItems));
}

void RecordFormWidget::readChoices(tv::ContactRecord& rec) const {
    // StoreChoice looks at what the member already holds when the index is -1. Given the record
    // that was shown, a literal "9," survives; given an emptied record, it would be lost.
    for (const FormChoice& c : FormChoices())
        StoreChoice(MemberOf(rec, c), tv::kCapShort, choices_.at(c.control)->currentIndex(),
                    c.suffix ? kSuffixItems : kPrefixItems);
}

void RecordFormWidget::clear() {
    for (auto& [id, e] : edits_)
        e->clear();
    // The notes are emptied here although fill() does not set them, so text from an earlier record
    // does not stay behind.
    notes_->setNote(QString());
    for (auto& [id, c] : choices_)
        c->setCurrentIndex(0);
}

void RecordFormWidget::setViewOnly(bool viewOnly) {
    for (auto& [id, e] : edits_)
        e->setReadOnly(viewOnly);
    notes_->setReadOnly(viewOnly);
    // A combo box has no read-only mode, so it is disabled instead. The line edits and the notes
    // remain readable and their text can still be selected.
    for (auto& [id, c] : choices_)
        c->setEnabled(!viewOnly);
}

bool RecordFormWidget::eventFilter(QObject* watched, QEvent* event) {
    // Qt also sends FocusOut when the whole window loses activation, so boxLeft can come without
    // the user moving to another box.
    if (event->type() == QEvent::FocusOut)
        for (const auto& [id, e] : edits_)
            if (e == watched) {
                emit boxLeft(id);
                break;
            }
    // The event is passed on after the signal, so the line edit still does its own focus handling.
    return QObject::eventFilter(watched, event);
}

}  // namespace records
