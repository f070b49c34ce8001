#pragma once
// "Edit Record": shows the record of the selected list row in the add form, lets the user
// change it and saves it under the record's lock (see EditSession). A record another user
// holds or deleted, and any record of a read-only file, is shown for viewing only.

#include <memory>

#include "listview/framed_dialog.h"

namespace tv {
class App;
class RecordListOps;
}  // namespace tv

namespace records {

class EditSession;
class RecordFormWidget;

inline constexpr int kEditHelpTopic = 2150;

class EditRecordDialog : public listview::FramedDialog {
  public:
    /// `app` and `list` (may be null) must outlive the dialog.
    EditRecordDialog(tv::App& app, tv::RecordListOps* list, QWidget* owner);
    ~EditRecordDialog() override;

    /// Opens record `recno`: locks and reads it, shows it and says why it can only be
    /// viewed. False when the record could not be read (nothing to show; told).
    bool open(long recno);

    /// 1 Save, 119 Help, 2 Exit.
    void EDITRECMSGPROC(int control);

    RecordFormWidget& form() { return *form_; }
    EditSession& session() { return *session_; }

  protected:
    void reject() override;

  private:
    void save();

    tv::App& app_;
    tv::RecordListOps* list_;
    RecordFormWidget* form_;
    std::unique_ptr<EditSession> session_;
};

}  // namespace records
