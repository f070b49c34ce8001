/*
 * Collects each page as a grid of characters and writes it to a QSaveFile when the page ends.
 * startPage makes the blank rows, textOut lays texts into them in whatever order they come, and
 * endPage trims, converts and appends them. textOut does nothing without rows, and endPage needs
 * both rows and an open file, so startDocument and startPage must come first.
 */
#include "printing/text_page_device.h"

#include <algorithm>

#include "platform/ansi_text.h"
#include "printing/print_result.h"

namespace tv::print {
namespace {

// Appends the UTF-8 form of the Windows code page bytes `row` to `out`.
void AppendUtf8(std::string& out, const std::string& row) {
    for (unsigned char b : row) {
        if (b < 0x80) {
            out.push_back(static_cast<char>(b));
            continue;
        }
        const char16_t c = ansi::CharOf(b);
        if (c < 0x800) {
            // Two bytes up to 0x7FF: U+00E9 becomes C3 A9.
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            // Three bytes from 0x800 on, enough for a 16-bit value: U+20AC becomes E2 82 AC.
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
}

}  // namespace

TextPageDevice::TextPageDevice(QString path) : path_(std::move(path)) {}

TextPageDevice::~TextPageDevice() {
    if (file_)
        file_->cancelWriting();  // never finished: the temporary file goes
}

int TextPageDevice::startDocument(const QString&) {
    file_ = std::make_unique<QSaveFile>(path_);
    pagesWritten_ = 0;
    failed_ = false;
    if (!file_->open(QIODevice::WriteOnly)) {
        file_.reset();
        return kStartDocFailed;
    }
    return 0;
}

int TextPageDevice::endDocument() {
    if (!file_)
        return kEndDocFailed;
    // After a failed write commit() is skipped, and destroying the QSaveFile then discards the
    // temporary file.
    const bool ok = !failed_ && file_->commit();
    file_.reset();
    return ok ? kPrinted : kEndDocFailed;
}

void TextPageDevice::abort() {
    if (file_)
        file_->cancelWriting();
    file_.reset();
}

void TextPageDevice::startPage() {
    rows_.assign(kTextPageRows, std::string());
}

void TextPageDevice::textOut(int x, int y, std::string_view text) {
    // A text that starts outside the grid is dropped whole. There is no limit to the right: the
    // row grows to fit.
    if (y < 0 || y >= kTextPageRows || x < 0 || rows_.empty())
        return;
    std::string& row = rows_[y];
    const std::size_t end = static_cast<std::size_t>(x) + text.size();
    // The gap before the text is filled with blanks: three characters at x 10 on an empty row make
    // it 13 long. A later text overwrites an earlier one in the same columns.
    if (row.size() < end)
        row.resize(end, ' ');
    std::copy(text.begin(), text.end(), row.begin() + x);
}

void TextPageDevice::endPage() {
    if (!file_ || rows_.empty())
        return;
    out_.clear();
    // Written before a page rather than after it, so the file does not end in a form feed.
    if (pagesWritten_ > 0)
        out_.push_back('\f');
    std::size_t used = rows_.size();
    // Blank rows at the foot of the page are left out, while those between texts stay as empty
    // lines.
    while (used > 0 && rows_[used - 1].find_first_not_of(' ') == std::string::npos)
        --used;
    for (std::size_t r = 0; r < used; ++r) {
        std::string& row = rows_[r];
        row.erase(row.find_last_not_of(' ') + 1);  // npos + 1 == 0: a blank row becomes ""
        AppendUtf8(out_, row);
        out_.push_back('\n');
    }
    // A short write is only remembered here; endDocument() turns it into kEndDocFailed.
    if (file_->write(out_.data(), static_cast<qint64>(out_.size())) !=
        static_cast<qint64>(out_.size()))
        failed_ = true;
    ++pagesWritten_;
    rows_.clear();
}

}  // namespace tv::print
