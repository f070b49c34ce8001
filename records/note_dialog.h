#pragma once
// "Attach Note": edits the note of the contact of the selected list row without the whole
// record, under the record's lock (see EditSession).

#include <memory>

#include "listview/framed_dialog.h"

class QLabel;
class QPushButton;

namespace tv {
class App;
class RecordListOps;
}  // namespace tv

namespace records {

class EditSession;
class NoteEdit;

inline constexpr int kNoteHelpTopic = 2400;
inline constexpr int kNoteGroup = 9101;
inline constexpr int kNoteOwner = 9102;
inline constexpr int kNoteBox = 9103;
inline constexpr int kNoteSave = 9104;
inline constexpr int kNoteHelp = 9105;
inline constexpr int kNoteCancel = 2;

class NoteDialog : public listview::FramedDialog {
  public:
    /// `app` and `list` (may be null) must outlive the dialog.
    NoteDialog(tv::App& app, tv::RecordListOps* list, QWidget* owner);
    ~NoteDialog() override;

    /// Opens the note of record `recno`, shown in list row `row`. False when the record
    /// could not be read (told).
    bool open(long recno, int row);

    /// 9104 Save, 9105 Help, 2 Cancel.
    void NOTEMSGPROC(int control);

    NoteEdit* noteBox() const { return note_; }
    QLabel* ownerLabel() const { return owner_; }
    QPushButton* saveButton() const { return save_; }
    EditSession& session() { return *session_; }

  protected:
    void reject() override;

  private:
    void save();

    tv::App& app_;
    tv::RecordListOps* list_;
    std::unique_ptr<EditSession> session_;
    int row_ = -1;
    QLabel* owner_ = nullptr;
    NoteEdit* note_ = nullptr;
    QPushButton* save_ = nullptr;
};

}  // namespace records
