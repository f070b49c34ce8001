#pragma once
// The three customisation dialogs of the Options and Setup menus: "List View" (which field
// each column shows), "Change Field Names" (the user's names of the 21 fields) and "Speed
// Search Key Select" (the index tag speed search uses). Their state lives in the forms of
// customise_forms.h; the dialogs only show it and pass the user's choices on.

#include <array>
#include <functional>

#include "core/settings.h"
#include "listview/customise_forms.h"
#include "listview/framed_dialog.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace tv {
class App;
}

namespace listview {

// List View (template LISTVIEW).
inline constexpr int kListViewFirstCombo = 109;  // 109-115: columns 1-7
inline constexpr int kListViewSave = 1;
inline constexpr int kListViewCancel = 2;
inline constexpr int kListViewDefault = 4;
inline constexpr int kListViewHelp = 117;
inline constexpr int kListViewHelpContext = 4077;

class ListViewDialog : public FramedDialog {
  public:
    /// `app` must outlive the dialog. Ends at once (result 0) while a call is in progress.
    ListViewDialog(tv::App& app, QWidget* owner);
    int exec() override;

    /// Save (1), Cancel (2), Default (4) or Help (117).
    void LISTVIEWMSGPROC(int id);
    /// The combo box of column `k` (1-7).
    QComboBox* column(int k) const { return combos_[k - 1]; }

    /// Runs after Save stored the choices (the heading is repainted, the list refilled).
    std::function<void()> saved;

  private:
    tv::App& app_;
    std::array<QComboBox*, tv::kListColumns> combos_{};
};

// Change Field Names (template CHANGEFIELDS).
inline constexpr int kFieldNumberBox = 1000;
inline constexpr int kFieldNameEdit = 1001;
inline constexpr int kFieldNamesOk = 1;
inline constexpr int kFieldNamesCancel = 2;
inline constexpr int kFieldNamesHelp = 3;
inline constexpr int kFieldNamesDefault = 4;
inline constexpr int kFieldNamesHelpContext = 4070;

class FieldNamesDialog : public FramedDialog {
  public:
    FieldNamesDialog(tv::App& app, QWidget* owner);

    /// OK (1), Cancel (2), Help (3), Default (4), a choice in 1000, or 1001 losing the focus.
    void CHANGEFIELDSMSGPROC(int id);
    QComboBox* fieldBox() const { return fields_; }
    QLineEdit* nameEdit() const { return name_; }

    /// Runs after OK stored the names (the top bar and the heading are repainted).
    std::function<void()> saved;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    tv::App& app_;
    FieldNamesForm form_;
    QComboBox* fields_ = nullptr;
    QLineEdit* name_ = nullptr;
};

// Speed Search Key Select (template SPEEDKEY_SELECT).
inline constexpr int kSpeedKeyBox = 1008;
inline constexpr int kSpeedKeyOk = 1;
inline constexpr int kSpeedKeyCancel = 2;
inline constexpr int kSpeedKeyDefault = 4;
inline constexpr int kSpeedKeyHelp = 1007;
inline constexpr int kSpeedKeyHelpContext = 110;

class SpeedKeyDialog : public FramedDialog {
  public:
    SpeedKeyDialog(tv::App& app, QWidget* owner);

    /// OK (1), Cancel (2), Default (4) or Help (1007).
    void SPEEDKEY_SELECTMSGPROC(int id);
    QComboBox* keyBox() const { return keys_; }

  private:
    tv::App& app_;
    QComboBox* keys_ = nullptr;
};

}  // namespace listview
