#pragma once
// The "IMPORT_DBASE" dialog: the contact fields on the left ("Telvora Fields"), the source
// file's fields on the right ("Import Fields"); the user assigns source fields to contact
// fields and starts the copy with OK.

#include <functional>

#include "exchange/dbase_import_session.h"
#include "listview/framed_dialog.h"

class QLabel;
class QListWidget;

namespace tv::exchange {

inline constexpr int kDbaseImportHelpContext = 4070;

class DbaseImportDialog : public listview::FramedDialog {
  public:
    static constexpr int kOk = 1;
    static constexpr int kCancel = 2;
    static constexpr int kRemove = 4;
    static constexpr int kHelp = 5;
    static constexpr int kSourceList = 1004;
    static constexpr int kContactList = 1005;
    static constexpr int kAssign = 1006;
    static constexpr int kAsNew = 1011;
    static constexpr int kTargetName = 1012;
    static constexpr int kSourceName = 1013;

    /// `session` holds the open source; both it and `app` outlive the dialog. `newFile` runs
    /// File, New (the main window's command); null leaves "&As New" without effect.
    DbaseImportDialog(DbaseImportSession& session, std::function<void()> newFile, QWidget* owner);

    /// The dialog's command handling: a button id above, or a list id for a double click.
    /// Ends with 1 after a copy (whatever its outcome, which was told), 0 on Cancel.
    void IMPORT_DBASEMSGPROC(int id);

    QListWidget* contactList() const { return contacts_; }
    QListWidget* sourceList() const { return sources_; }
    QLabel* targetLabel() const { return target_; }

  protected:
    /// The close box acts as Cancel.
    void reject() override;

  private:
    void fill();
    void showEntry(int row);
    DbaseImportSession& session_;
    std::function<void()> newFile_;
    QListWidget* contacts_;
    QListWidget* sources_;
    QLabel* target_;
    QLabel* source_;
};

}  // namespace tv::exchange
