#pragma once
// NO_NUMBER ("Select Number"): the contact has no number of the kind chosen; the user
// picks another of its numbers (business, residence, extension or fax) or cancels the call.

#include "core/contact_record.h"
#include "core/settings.h"
#include "dialing/call_plan.h"
#include "listview/framed_dialog.h"

class QCheckBox;
class QPushButton;

namespace dialing {

inline constexpr int kNoNumberHelpContext = 4070;
inline constexpr char kNoNumberCaption[] = "Select Number";
inline constexpr char kNoNumberText[] =
    "This record does not have a phone number as selected.\nPlease select another number or "
    "cancel operation!";

class NoNumberDialog : public listview::FramedDialog {
  public:
    /// The boxes carry the field captions of `s`; a box whose number `rec` lacks is greyed.
    NoNumberDialog(const tv::ContactRecord& rec, const tv::AppSettings& s, QWidget* owner);

    /// The kind whose box is checked (None while none is).
    NumberKind picked() const;
    /// NO_NUMBERMSGPROC's click of check box `id` (1019, 1020, 1021, 1022).
    void clickBox(int id);
    QCheckBox* box(int id) const;
    QPushButton* okButton() const { return ok_; }

  private:
    QCheckBox* boxes_[4] = {};
    QPushButton* ok_ = nullptr;
};

/// Runs the dialog modally over `owner`: the kind picked, or None when cancelled.
NumberKind AskNumber(const tv::ContactRecord& rec, const tv::AppSettings& s, QWidget* owner);

}  // namespace dialing
