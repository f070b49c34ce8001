#include "printing/printer_page_device.h"

#include <QFile>
#include <QFontMetrics>
#include <QPrinter>
#include <algorithm>

#include "platform/ansi_text.h"
#include "printing/print_result.h"
#include "printing/printer_font.h"

namespace tv::print {
namespace {

// Whether the file at `path` ends in a PDF trailer ("%%EOF" in its last bytes).
bool EndsWithPdfTrailer(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = f.size();
    if (!f.seek(std::max<qint64>(0, size - 32)))
        return false;
    return f.readAll().contains("%%EOF");
}

}  // namespace

PrinterPageDevice::PrinterPageDevice(QPrinter& printer, const QFont& font)
    : printer_(printer), font_(FontForResolution(font, printer.resolution())) {
    const QFontMetrics metrics(font_, &printer_);
    lineHeight_ = std::max(1, metrics.height() + std::max(0, metrics.leading()));
    ascent_ = metrics.ascent();
    pageHeight_ = static_cast<int>(printer_.pageRect(QPrinter::DevicePixel).height());
}

PrinterPageDevice::~PrinterPageDevice() {
    if (painter_.isActive())
        abort();
}

int PrinterPageDevice::startDocument(const QString& name) {
    printer_.setDocName(name);
    // The job prints its copies itself; the printer's own count would multiply them.
    printer_.setCopyCount(1);
    pagesStarted_ = 0;
    failed_ = false;
    if (!painter_.begin(&printer_))
        return kStartDocFailed;
    painter_.setFont(font_);
    painter_.setPen(Qt::black);
    return kPrinted;
}

int PrinterPageDevice::endDocument() {
    if (!painter_.isActive())
        return kEndDocFailed;
    const bool ended = painter_.end() && !failed_ && printer_.printerState() != QPrinter::Error;
    const QString pdf =
        printer_.outputFormat() == QPrinter::PdfFormat ? printer_.outputFileName() : QString();
    if (pdf.isEmpty())
        return ended ? kPrinted : kEndDocFailed;
    // The PDF writer does not check its writes: only a file that ends in its trailer holds
    // every page.
    if (!ended || !EndsWithPdfTrailer(pdf)) {
        QFile::remove(pdf);
        return kEndDocFailed;
    }
    return kPrinted;
}

void PrinterPageDevice::abort() {
    if (!painter_.isActive())
        return;
    printer_.abort();
    painter_.end();
    // A PDF cannot be aborted inside Qt: the pages so far are written at end(). A cancelled
    // document leaves no file.
    if (printer_.outputFormat() == QPrinter::PdfFormat && !printer_.outputFileName().isEmpty())
        QFile::remove(printer_.outputFileName());
}

void PrinterPageDevice::startPage() {
    if (pagesStarted_++ > 0 && !printer_.newPage())
        failed_ = true;
    painter_.setFont(font_);
}

void PrinterPageDevice::textOut(int x, int y, std::string_view text) {
    painter_.drawText(x, y + ascent_,
                      ansi::Decode(text.data(), static_cast<qsizetype>(text.size())));
}

QString PrinterPageDevice::deviceName() const {
    if (printer_.outputFormat() == QPrinter::PdfFormat)
        return QStringLiteral("PDF");
    return printer_.printerName();
}

QString PrinterPageDevice::portName() const {
    if (printer_.outputFormat() == QPrinter::PdfFormat)
        return printer_.outputFileName();
    return QStringLiteral("CUPS");
}

}  // namespace tv::print
