#pragma once
// "Add Record": enters new contacts one after the other. Each Save appends the form as a
// new record with its note and empties the form; typed names are capitalised when a box
// is left (unless "Ignore Case" is ticked); "Ditto Fields" copies the last record of the
// current order into the form.

#include "listview/framed_dialog.h"

namespace tv {
class App;
class RecordListOps;
}  // namespace tv

namespace records {

class RecordFormWidget;

inline constexpr int kAddHelpTopic = 2350;

class AddRecordDialog : public listview::FramedDialog {
  public:
    /// `app` and `list` (may be null) must outlive the dialog.
    AddRecordDialog(tv::App& app, tv::RecordListOps* list, QWidget* owner);

    /// The dialog's command handling: 1 Save, 144 Ditto Fields, 145 Ignore Case, 119 Help,
    /// 2 Exit.
    void ADDRECMSGPROC(int control);
    /// What leaving box `control` does: its case rule, unless case is ignored or nothing
    /// was typed since the last save.
    void boxLeft(int control);

    RecordFormWidget& form() { return *form_; }
    bool unsaved() const { return unsaved_; }
    bool saved() const { return saved_; }

  protected:
    void reject() override;

  private:
    void save();
    void ditto();
    void exit();
    void setFormQuietly(const std::function<void()>& change);

    tv::App& app_;
    tv::RecordListOps* list_;
    RecordFormWidget* form_;
    bool unsaved_ = false;
    bool saved_ = false;
    bool quiet_ = false;  // the program is filling the form: no typing
};

}  // namespace records
