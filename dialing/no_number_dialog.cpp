/*
 * Offers the contact's other phone numbers as four check boxes that act as an exclusive choice
 * which can also be undone. The constructor greys the boxes without a stored number, clickBox
 * keeps the checks exclusive and ties OK to them, and picked turns the checked box into a
 * NumberKind. AskNumber wraps all of this in one modal call.
 */
#include "dialing/no_number_dialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "listview/dialog_buttons.h"
#include "platform/ui.h"

namespace dialing {
namespace {

// The boxes: control id, number kind and the field whose caption the box carries.
struct BoxDef {
    int id;
    NumberKind kind;
    int field;
};
// The constructor fills boxes_ with the same index, so box and picked can pair kBoxes[i] with
// boxes_[i]. The row order is also the order on screen.
const BoxDef kBoxes[4] = {
    {1019, NumberKind::Business, 10},
    {1021, NumberKind::Residence, 14},
    {1020, NumberKind::Extension, 13},
    {1022, NumberKind::Fax, 17},
};

}  // namespace

NoNumberDialog::NoNumberDialog(const tv::ContactRecord& rec, const tv::AppSettings& s,
                               QWidget* owner)
    : FramedDialog(owner) {
    setWindowTitle(QString::fromLatin1(kNoNumberCaption));
    setProperty("helpContext", kNoNumberHelpContext);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    auto* text = new QLabel(QString::fromLatin1(kNoNumberText), this);
    text->setAccessibleName(QString::fromLatin1(kNoNumberCaption));
    layout->addWidget(text);
    for (int i = 0; i < 4; ++i) {
        const BoxDef& d = kBoxes[i];
        // The field numbers count from 1 and FieldCaptions from 0: the Business box, field 10,
        // takes its caption from FieldCaptions[9].
        auto* b = new QCheckBox(s.FieldCaptions[static_cast<std::size_t>(d.field - 1)], this);
        b->setAccessibleName(b->text());
        b->setEnabled(!StoredNumber(d.kind, rec).isEmpty());
        const int id = d.id;
        connect(b, &QCheckBox::clicked, this, [this, id] { clickBox(id); });
        layout->addWidget(b);
        boxes_[i] = b;
    }
    auto* buttons = new QHBoxLayout;
    ok_ = listview::AddDialogButtons(buttons, this, {{ui::IDOK, "OK"}, {ui::IDCANCEL, "Cancel"}},
                                     ui::IDOK,
                                     [this](int id) {
                                         if (id == ui::IDOK)
                                             accept();
                                         else
                                             reject();
                                     })
              .front();
    ok_->setEnabled(false);
    layout->addLayout(buttons);
}

QCheckBox* NoNumberDialog::box(int id) const {
    for (int i = 0; i < 4; ++i)
        if (kBoxes[i].id == id)
            return boxes_[i];
    return nullptr;
}

void NoNumberDialog::clickBox(int id) {
    QCheckBox* clicked = box(id);
    if (!clicked)
        return;
    // A second click on a checked box clears it, which leaves no choice and disables OK again.
    // Clearing the others with setChecked emits no clicked signal, so this method is not
    // re-entered.
    if (clicked->isChecked())
        for (QCheckBox* other : boxes_)
            if (other != clicked)
                other->setChecked(false);
    ok_->setEnabled(clicked->isChecked());
}

NumberKind NoNumberDialog::picked() const {
    for (int i = 0; i < 4; ++i)
        if (boxes_[i]->isChecked())
            return kBoxes[i].kind;
    return NumberKind::None;
}

NumberKind AskNumber(const tv::ContactRecord& rec, const tv::AppSettings& s, QWidget* owner) {
    NoNumberDialog d(rec, s, owner);
    // A box can still be checked when the user cancels, so picked counts only after an accept.
    return d.exec() == QDialog::Accepted ? d.picked() : NumberKind::None;
}

}  // namespace dialing
