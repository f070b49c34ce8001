#pragma once
// The printer setup dialog: the installed printers and the page setup of the chosen one.

#include <QDialog>

class QComboBox;
class QLabel;
class QPrinter;

namespace platform {

class PrinterSetupDialog : public QDialog {
    Q_OBJECT
  public:
    /// Offers the installed printers with `printer`'s printer (or the system default)
    /// selected. The page setup button edits `printer`'s page layout at once; OK sets the
    /// chosen printer on `printer` (its page layout kept).
    PrinterSetupDialog(QPrinter& printer, QWidget* owner);

    QComboBox* printers() const { return printers_; }

    void accept() override;

  private:
    void pageSetup();
    void showLayout();

    QPrinter& printer_;
    QComboBox* printers_;
    QLabel* layout_;
};

}  // namespace platform
