#pragma once
// "Record Information": every field of one contact under the user's captions, where the
// record lies (number, total, data file, its mount, the file's mode) and a few facts about
// the running system. Read-only.

#include "listview/framed_dialog.h"

class QLabel;

namespace tv {
class App;
}

namespace records {

inline constexpr int kInfoPlace = 1009;
inline constexpr int kInfoCaptions = 1015;
inline constexpr int kInfoValues = 1003;
inline constexpr int kInfoSystem = 1014;
inline constexpr int kInfoMemory = 1016;

class RecordInfoDialog : public listview::FramedDialog {
  public:
    /// Shows record `recno` of `app`'s contact file as App::contactRecord holds it.
    RecordInfoDialog(tv::App& app, long recno, QWidget* owner);

    QLabel* label(int control) const;
};

/// Reads record `recno` into App::contactRecord and runs the dialog for it (modal). 1 for
/// OK, 0 otherwise; a record that cannot be read is reported and no dialog opens (0).
int ShowRecordInformation(tv::App& app, QWidget* owner, long recno);

}  // namespace records
