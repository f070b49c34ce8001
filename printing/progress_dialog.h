#pragma once
// The dialog "Telvora Printing" shown while a job prints: which page is printing, what
// and where, and a Cancel button. It is window-modal over its owner, so the owner takes
// no input while the rest of the program keeps painting; waiting events are handled before
// each page, and Cancel (or Escape) stops the job before its next page. It has no close
// button: Cancel is the way out.

#include <QDialog>

#include "printing/print_monitor.h"

class QLabel;
class QPushButton;

namespace tv::print {

class PrintProgressDialog : public QDialog, public PrintMonitor {
    Q_OBJECT
  public:
    /// Shows the dialog over `owner` (may be null) for document `document` printing on
    /// `device` at `port`.
    PrintProgressDialog(QWidget* owner, const QString& document, const QString& device,
                        const QString& port);

    /// Shows "Now printing Page <page> of", handles waiting events, and answers whether
    /// the user has not cancelled.
    bool beforePage(int page) override;

    bool cancelled() const { return cancelled_; }
    QPushButton* cancelButton() const { return cancel_; }
    /// Texts 100, 101 and 102 of the dialog.
    QString pageText() const;
    QString documentText() const;
    QString deviceText() const;

    /// Escape acts as Cancel.
    void reject() override;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void cancel();

    QLabel* page_;
    QLabel* document_;
    QLabel* device_;
    QPushButton* cancel_;
    bool cancelled_ = false;
};

}  // namespace tv::print
