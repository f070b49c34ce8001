#include "listview/row_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/ansi_text.h"

namespace listview {
namespace {

// The character of each byte of the code page, made once from its mapping.
constexpr std::array<char16_t, 256> kAnsiChars = [] {
    std::array<char16_t, 256> chars{};
    for (int b = 0; b < 256; ++b)
        chars[static_cast<size_t>(b)] = ansi::CharOf(static_cast<unsigned char>(b));
    return chars;
}();

// Writes the characters of `length` bytes at `out` and returns the end.
QChar* PutAnsi(QChar* out, const char* bytes, int length) {
    for (int i = 0; i < length; ++i)
        out[i] = QChar(kAnsiChars[static_cast<unsigned char>(bytes[i])]);
    return out + length;
}

// Length of `text` without its trailing blanks (eight at a time while there are as many).
int TrimmedLength(const char* text, int length) {
    constexpr uint64_t kBlanks = 0x2020202020202020u;
    while (length >= 8) {
        uint64_t word;
        std::memcpy(&word, text + length - 8, 8);
        if (word != kBlanks)
            break;
        length -= 8;
    }
    while (length > 0 && text[length - 1] == ' ')
        --length;
    return length;
}

// The field's text in the record buffer, up to a NUL byte, without trailing blanks and at
// most 120 bytes long. Trimming first leaves less to search for a NUL; a NUL beyond the
// trimmed text could only stand among the blanks already cut.
std::string_view FieldView(db::Field4* f) {
    if (!f)
        return {};
    const char* s = db::F4PTR(f);
    int n = TrimmedLength(s, db::F4LEN(f));
    if (const void* nul = std::memchr(s, 0, static_cast<size_t>(n)))
        n = TrimmedLength(s, static_cast<int>(static_cast<const char*>(nul) - s));
    return {s, static_cast<size_t>(std::min(n, 120))};
}

// Writes the digits of `value` at `out` and returns the end.
QChar* PutNumber(QChar* out, unsigned long value) {
    char digits[24];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (n > 0)
        *out++ = QLatin1Char(digits[--n]);
    return out;
}

}  // namespace

QString DecodeAnsi(const char* bytes, int length) {
    QString out;
    AppendAnsi(out, bytes, length);
    return out;
}

void AppendAnsi(QString& out, const char* bytes, int length) {
    const qsizetype at = out.size();
    out.resize(at + length);
    PutAnsi(out.data() + at, bytes, length);
}

std::string_view ColumnBytes(db::Data4* data, int choice, char* scratch) {
    db::Field4* field = db::D4FIELD_J(data, choice + 1);
    const std::string_view text = FieldView(field);
    if (choice != 0)
        return text;
    // The name column: "Last, First", or whichever of the two is there. No comma when the
    // stored last or first name starts with a blank (an empty first name is all blanks).
    db::Field4* firstField = db::D4FIELD_J(data, kFnamePosition);
    const std::string_view first = FieldView(firstField);
    const bool lastStartsBlank = !field || db::F4LEN(field) == 0 || db::F4PTR(field)[0] == ' ';
    const bool firstStartsBlank =
        !firstField || db::F4LEN(firstField) == 0 || db::F4PTR(firstField)[0] == ' ';
    size_t n = text.size();
    std::memcpy(scratch, text.data(), n);
    if (n > 0 && !lastStartsBlank && !firstStartsBlank) {
        scratch[n++] = ',';
        scratch[n++] = ' ';
    }
    std::memcpy(scratch + n, first.data(), first.size());
    return {scratch, n + first.size()};
}

RowBuilder::RowBuilder(const QFont& font) {
    // Advances in 1/64 pixel, as the font engine keeps them: their sum, rounded, is what
    // QFontMetrics gives for the whole text and what the painter draws (the list's font has
    // no kerning, see ListFont).
    const QFontMetricsF metrics(font);
    for (int b = 0; b < 256; ++b)
        widths_[static_cast<size_t>(b)] =
            qRound(metrics.horizontalAdvance(QChar(kAnsiChars[static_cast<size_t>(b)])) * 64);
    widest_ = std::max(0, *std::max_element(widths_.begin(), widths_.end()));
    margin_ = width(".....", 5);
}

int RowBuilder::width(const char* bytes, int length) const {
    return pixels(advance(bytes, length));
}

int RowBuilder::advance(const char* bytes, int length) const {
    int w = 0;
    for (int i = 0; i < length; ++i)
        w += widths_[static_cast<unsigned char>(bytes[i])];
    return w;
}

int RowBuilder::fittedLength(const char* bytes, int length, int columnWidth) const {
    const auto available = static_cast<uint16_t>(columnWidth - margin_);
    // No byte is wider than the widest: a text that fits at that width is not measured.
    if (pixels(length * widest_) <= available)
        return length;
    int w = advance(bytes, length);
    if (available >= static_cast<uint16_t>(pixels(w)))
        return length;
    int n = length;
    while (n > 0 && available < static_cast<uint16_t>(pixels(w)))
        w -= widths_[static_cast<unsigned char>(bytes[--n])];
    return -1 - n;
}

void RowBuilder::appendFitted(QString& row, const char* bytes, int length, int columnWidth) const {
    const int fit = fittedLength(bytes, length, columnWidth);
    if (fit >= 0) {
        AppendAnsi(row, bytes, fit);
        return;
    }
    AppendAnsi(row, bytes, -1 - fit);
    row += QLatin1String("...");
}

void RowBuilder::buildInto(QString& row, db::Data4* data, const ColumnConfig& columns,
                           long recno) const {
    // The columns' bytes first, so the row is sized once: memo mark, each column with
    // "..." and a tab, the second tab and the digits. Columns that show the name share
    // `scratch`; they hold the same text.
    char scratch[256];
    std::array<std::string_view, kColumns> texts;
    qsizetype room = 2 + 1 + 24;
    for (int k = 0; k < kColumns; ++k) {
        texts[static_cast<size_t>(k)] = ColumnBytes(data, columns.choices[k], scratch);
        room += static_cast<qsizetype>(texts[static_cast<size_t>(k)].size()) + 4;
    }
    row.resize(room);  // keeps the room the string has: no allocation once it held a row
    QChar* const start = row.data();
    QChar* out = start;
    db::Field4* memo = db::D4FIELD_J(data, kIsMemoPosition);
    if (memo && db::F4TRUE(memo)) {
        *out++ = kMemoMark;
    } else {
        *out++ = QLatin1Char(' ');
        *out++ = QLatin1Char(' ');
    }
    for (int k = 0; k < kColumns; ++k) {
        const std::string_view text = texts[static_cast<size_t>(k)];
        const int length = static_cast<int>(text.size());
        const int fit = fittedLength(text.data(), length, ColumnWidth(columns, k));
        if (fit >= 0) {
            out = PutAnsi(out, text.data(), fit);
        } else {
            out = PutAnsi(out, text.data(), -1 - fit);
            for (int i = 0; i < 3; ++i)
                *out++ = QLatin1Char('.');
        }
        *out++ = QLatin1Char('\t');
    }
    *out++ = QLatin1Char('\t');
    out = PutNumber(out, static_cast<unsigned long>(recno));
    row.resize(out - start);
}

QString RowBuilder::build(db::Data4* data, const ColumnConfig& columns, long recno) const {
    QString row;
    buildInto(row, data, columns, recno);
    return row;
}

long RecordNumberOfRowText(const QString& row) {
    const qsizetype tab = row.lastIndexOf(QLatin1Char('\t'));
    qsizetype i = tab + 1;
    const qsizetype n = row.size();
    while (i < n && row[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < n && (row[i] == QLatin1Char('-') || row[i] == QLatin1Char('+'))) {
        negative = row[i] == QLatin1Char('-');
        ++i;
    }
    long value = 0;
    for (; i < n && row[i].isDigit() && row[i].unicode() < 128; ++i) {
        if (value > (0x7FFFFFFFL - 9) / 10)
            break;  // keeps within 32 bits, as the rows do
        value = value * 10 + (row[i].unicode() - '0');
    }
    return negative ? -value : value;
}

int ColumnWidth(const ColumnConfig& columns, int k) {
    const auto right = static_cast<int16_t>(columns.edges[k]);
    const auto left = k == 0 ? int16_t{0} : static_cast<int16_t>(columns.edges[k - 1]);
    return right - left;
}

std::array<int, kColumns> TabStops(const ColumnConfig& columns, int baseUnitX) {
    std::array<int, kColumns> stops{};
    const unsigned unit = baseUnitX > 0 ? static_cast<unsigned>(baseUnitX) : 1u;
    for (int k = 0; k < kColumns; ++k)
        stops[k] = static_cast<int>(static_cast<unsigned>(columns.edges[k]) * 4u / unit + 3u);
    return stops;
}

}  // namespace listview
