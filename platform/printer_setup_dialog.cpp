/*
 * Lets the user pick a printer and change its paper, writing both into a QPrinter that the caller
 * owns and must keep alive as long as the dialog. The two choices take effect at different times:
 * the page setup dialog works on that printer directly, while the name picked in the list is
 * applied only in accept(). Cancelling therefore drops the picked name but not a page setup
 * already confirmed.
 */
#include "platform/printer_setup_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

namespace platform {

PrinterSetupDialog::PrinterSetupDialog(QPrinter& printer, QWidget* owner)
    : QDialog(owner), printer_(printer) {
    setWindowTitle(QStringLiteral("Print Setup"));
    setAccessibleName(windowTitle());
    printers_ = new QComboBox(this);
    printers_->setAccessibleName(QStringLiteral("Printer"));
    printers_->addItems(QPrinterInfo::availablePrinterNames());
    QString current = printer.printerName();
    if (current.isEmpty())
        current = QPrinterInfo::defaultPrinterName();
    // findText gives -1 when the printer is not in the list; the list then stays on its first
    // entry, if it has one.
    if (int i = printers_->findText(current); i >= 0)
        printers_->setCurrentIndex(i);

    layout_ = new QLabel(this);
    layout_->setAccessibleName(QStringLiteral("Paper"));
    auto* page = new QPushButton(QStringLiteral("&Page Setup..."), this);
    page->setAccessibleName(QStringLiteral("Page Setup"));
    connect(page, &QPushButton::clicked, this, &PrinterSetupDialog::pageSetup);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setAccessibleName(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setAccessibleName(QStringLiteral("Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &PrinterSetupDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PrinterSetupDialog::reject);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Printer:"), printers_);
    form->addRow(QStringLiteral("Paper:"), layout_);
    auto* box = new QVBoxLayout(this);
    box->addLayout(form);
    box->addWidget(page, 0, Qt::AlignLeft);
    box->addWidget(buttons);
    showLayout();
}

void PrinterSetupDialog::accept() {
    // Without any installed printer the index is -1: the printer object is left alone, yet the
    // dialog still closes as accepted.
    if (printers_->currentIndex() >= 0) {
        // Changing the printer can make Qt adapt the page layout to the new device, so the layout
        // is saved before and put back after.
        const QPageLayout kept = printer_.pageLayout();
        printer_.setPrinterName(printers_->currentText());
        printer_.setPageLayout(kept);
    }
    QDialog::accept();
}

void PrinterSetupDialog::pageSetup() {
    QPageSetupDialog dialog(&printer_, this);
    if (dialog.exec() == QDialog::Accepted)
        showLayout();
}

void PrinterSetupDialog::showLayout() {
    const QPageLayout page = printer_.pageLayout();
    layout_->setText(QStringLiteral("%1, %2").arg(page.pageSize().name(),
                                                  page.orientation() == QPageLayout::Landscape
                                                      ? QStringLiteral("landscape")
                                                      : QStringLiteral("portrait")));
}

}  // namespace platform
