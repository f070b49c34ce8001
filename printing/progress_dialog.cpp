/*
 * Shows the progress of a job and takes the user's Cancel, on the same thread as the job. The
 * constructor builds and shows the window; the job then calls beforePage, which renews the page
 * text, lets waiting clicks and paints through and answers from cancelled_. The buttons only set
 * that flag, so the job has to ask for it and stop by itself.
 */
#include "printing/progress_dialog.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tv::print {
namespace {

QLabel* CentredText(QWidget* parent, const QString& text, const char* name) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setAccessibleName(QString::fromLatin1(name));
    return label;
}

QString PageText(int page) {
    return QStringLiteral("Now printing Page %1 of").arg(page);
}

}  // namespace

PrintProgressDialog::PrintProgressDialog(QWidget* owner, const QString& document,
                                         const QString& device, const QString& port)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint) {
    setWindowTitle(QStringLiteral("Telvora Printing"));
    setAccessibleName(windowTitle());
    // Without an owner there is no window to be modal to, so the whole application is blocked
    // instead.
    setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
    page_ = CentredText(this, PageText(1), "Page printing");
    document_ = CentredText(this, QStringLiteral("'%1' on the").arg(document.left(25)),
                            "Document printing");
    // Both values go in with one arg call, so a "%2" inside a device name is not taken for a place
    // marker.
    device_ = CentredText(this, QStringLiteral("%1 on %2").arg(device.left(20), port.left(20)),
                          "Printer");
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->setAccessibleName(QStringLiteral("Cancel"));
    cancel_->setDefault(true);
    connect(cancel_, &QPushButton::clicked, this, &PrintProgressDialog::cancel);

    auto* box = new QVBoxLayout(this);
    box->addWidget(page_);
    box->addWidget(document_);
    box->addWidget(device_);
    box->addWidget(cancel_, 0, Qt::AlignHCenter);
    setMinimumWidth(240);
    show();
    cancel_->setFocus();
    // Lets the window paint before the job takes over the thread.
    QCoreApplication::processEvents();
}

bool PrintProgressDialog::beforePage(int page) {
    page_->setText(PageText(page));
    QCoreApplication::processEvents();
    // Read after the events are handled, so a click that was waiting already counts for this page.
    return !cancelled_;
}

QString PrintProgressDialog::pageText() const {
    return page_->text();
}
QString PrintProgressDialog::documentText() const {
    return document_->text();
}
QString PrintProgressDialog::deviceText() const {
    return device_->text();
}

void PrintProgressDialog::reject() {
    // QDialog's own reject() would hide the window while the job still runs; here it stays up
    // until it is destroyed.
    cancel();
}

void PrintProgressDialog::closeEvent(QCloseEvent* event) {
    // A close request from the window system neither hides the dialog nor cancels the job.
    event->ignore();
}

void PrintProgressDialog::cancel() {
    cancelled_ = true;
}

}  // namespace tv::print
