#pragma once
// The controls of the add and edit form ("ADDREC1"): the edit boxes of the form table, the
// four dial-choice lists, the notes box, the group box and the buttons, laid out on the
// dialog that owns them. It moves texts between the boxes and a ContactRecord; what a
// click means is the dialog's business.

#include <QObject>
#include <map>

#include "core/contact_record.h"
#include "records/record_form.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace tv {
class App;
}

namespace records {

class NoteEdit;

class RecordFormWidget : public QObject {
    Q_OBJECT
  public:
    /// Builds the controls on `dialog` (their Qt parent), labels from the user's field
    /// captions, choice lists from the modem settings, item 0 selected.
    RecordFormWidget(tv::App& app, QWidget* dialog);

    QLineEdit* edit(int control) const;
    QComboBox* choice(int control) const;
    NoteEdit* notes() const { return notes_; }
    QGroupBox* group() const { return group_; }
    QPushButton* button(int control) const;
    QCheckBox* ignoreCase() const { return ignoreCase_; }

    /// Copies every edit box into its member of `rec` (at most the box's limit, in the
    /// file's code page).
    void readBoxes(tv::ContactRecord& rec) const;
    /// Copies one box into its member.
    void readBox(const FormBox& box, tv::ContactRecord& rec) const;
    /// Shows the members of `rec` in the boxes, and selects each list's item by its held
    /// choice (none when it matches no item).
    void fill(const tv::ContactRecord& rec);
    /// The item index picked in each list (-1: none) stored into the choices of `rec`.
    void readChoices(tv::ContactRecord& rec) const;
    /// Empties every box and the notes, and selects item 0 in every list.
    void clear();
    /// Makes every box and list read-only (viewing only), or editable again.
    void setViewOnly(bool viewOnly);

  signals:
    /// The text of a box or of the notes changed (by the user or by the program).
    void edited();
    /// Box `control` lost the focus.
    void boxLeft(int control);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::map<int, QLineEdit*> edits_;
    std::map<int, QComboBox*> choices_;
    std::map<int, QPushButton*> buttons_;
    NoteEdit* notes_ = nullptr;
    QGroupBox* group_ = nullptr;
    QCheckBox* ignoreCase_ = nullptr;
};

}  // namespace records
