#pragma once
// Where the print jobs put their text: a sequence of pages, each a set of texts placed at
// (x, y) in the device's own units. The QPrinter device (real printers and PDF), the text
// device (Print to file, TV_LIST.TXT) and the recording device (tests) implement it.

#include <string_view>

#include <QString>

namespace tv::print {

/// One print document. Calls come in this order: startDocument; then for each page
/// startPage, any number of textOut, endPage; then endDocument, or abort to drop the
/// document (a cancelled job). lineHeight and pageHeight are valid from construction.
class PageDevice {
  public:
    virtual ~PageDevice() = default;

    /// Opens the document `name`. 0 on success, else a PrintResult code.
    [[nodiscard]] virtual int startDocument(const QString& name) = 0;
    /// Finishes the document; its pages are delivered. 0 on success, else a code.
    [[nodiscard]] virtual int endDocument() = 0;
    /// Drops an open document: nothing of it is delivered (as far as the device can).
    virtual void abort() = 0;

    /// Starts a new, empty page of the open document; textOut draws on it until endPage.
    /// A page a device cannot start or deliver makes its endDocument fail.
    virtual void startPage() = 0;
    /// Ends the current page (a device that writes as it goes writes it now).
    virtual void endPage() = 0;

    /// Draws `text` (bytes in the Windows code page, no line breaks) with its top at `y`
    /// and its left edge at `x`, in device units, on the current page.
    virtual void textOut(int x, int y, std::string_view text) = 0;

    /// Height of one text line of the device's font (character height and leading), > 0.
    virtual int lineHeight() const = 0;
    /// Height of the printable part of a page, in the same units.
    virtual int pageHeight() const = 0;

    /// What the progress dialog names as the destination: device name and port.
    virtual QString deviceName() const = 0;
    virtual QString portName() const = 0;
};

}  // namespace tv::print
