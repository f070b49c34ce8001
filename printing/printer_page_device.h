#pragma once
// The page device on a QPrinter: real printers (through CUPS) and PDF files. Metrics are
// the printer's own: the font is sized from the printer's resolution, a line is the font's
// height and leading on that printer, and a page is the printable rectangle in device
// pixels. Texts are placed by their top.

#include <QFont>
#include <QPainter>

#include "printing/page_device.h"

class QPrinter;

namespace tv::print {

class PrinterPageDevice : public PageDevice {
  public:
    /// Prints on `printer` (set up, not yet printing; must outlive the device) with `font`
    /// (its point size is what counts).
    PrinterPageDevice(QPrinter& printer, const QFont& font);
    ~PrinterPageDevice() override;

    /// The font as made for this printer.
    const QFont& font() const { return font_; }

    int startDocument(const QString& name) override;
    /// Finishes the document. kEndDocFailed when the printer reports an error, a page could
    /// not be started, or a PDF file is not complete on disk (a full disk cut it short); such
    /// a PDF is removed, as a cancelled one is.
    int endDocument() override;
    void abort() override;
    void startPage() override;
    void endPage() override {}
    void textOut(int x, int y, std::string_view text) override;
    int lineHeight() const override { return lineHeight_; }
    int pageHeight() const override { return pageHeight_; }
    QString deviceName() const override;
    QString portName() const override;

  private:
    QPrinter& printer_;
    QFont font_;
    QPainter painter_;
    int lineHeight_ = 1;
    int pageHeight_ = 0;
    int ascent_ = 0;
    int pagesStarted_ = 0;
    bool failed_ = false;  // a page could not be started
};

}  // namespace tv::print
