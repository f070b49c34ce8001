#pragma once
// The "IMPORT" dialog of the delimited import: which field of a line goes into which
// contact field, the quote and end-of-field characters, and the dial choices every
// imported record gets. It keeps the field numbers of the last OK for the program's run.

#include <QString>
#include <array>

#include "exchange/delimited_import.h"
#include "listview/framed_dialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace tv {
class App;
}

namespace tv::exchange {

inline constexpr int kImportHelpContext = 1030;

/// What the dialog's boxes hold when OK is pressed.
struct DelimitedDialogTexts {
    std::array<QString, kDelimitedTargetCount> numbers;  // kDelimitedTargets order
    QString quote, end;
    int businessPrefix = 0, businessSuffix = 0, homePrefix = 0, homeSuffix = 0;  // -1: none
};

/// A field-number box read as a signed integer (empty or not a number: 0).
std::int16_t FieldNumberOf(const QString& text);

/// Reads the boxes into `out`. Returns 0 when they are complete; else the control id of the
/// first empty required box (the end-of-field box 133 before the quote box 132).
int ReadDelimitedDialog(const DelimitedDialogTexts& texts, DelimitedImportSettings& out);

class ImportDialog : public listview::FramedDialog {
  public:
    static constexpr int kOk = 1;
    static constexpr int kCancel = 2;
    static constexpr int kHelp = 127;
    static constexpr int kQuote = 132;
    static constexpr int kEnd = 133;
    static constexpr int kBusinessPrefix = 156, kBusinessSuffix = 157;
    static constexpr int kHomePrefix = 201, kHomeSuffix = 202;
    static constexpr int kIgnoreCase = 209;

    /// `settings` holds the field numbers of the last OK; it is updated on OK. Both `app`
    /// and `settings` must outlive the dialog.
    ImportDialog(App& app, DelimitedImportSettings& settings, QWidget* owner);

    /// The dialog's command handling: a button id above. OK accepts only when the quote and
    /// end-of-field boxes are filled (else a beep, message 3 and the focus on the empty box).
    void IMPORTMSGPROC(int id);

    QLineEdit* fieldBox(size_t i) const { return numbers_[i]; }
    QLineEdit* quoteBox() const { return quote_; }
    QLineEdit* endBox() const { return end_; }
    QComboBox* choiceBox(int id) const;

  protected:
    void mousePressEvent(QMouseEvent* e) override;

  private:
    App& app_;
    DelimitedImportSettings& settings_;
    std::array<QLineEdit*, kDelimitedTargetCount> numbers_{};
    QLineEdit* quote_;
    QLineEdit* end_;
    QComboBox* choices_[4];
    QCheckBox* ignoreCase_;
};

}  // namespace tv::exchange
