#include "listview/row_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "listview/row_bytes.h"

namespace listview {
namespace {

// Writes the characters of `length` bytes at `out` and returns the end.
QChar* PutAnsi(QChar* out, const char* bytes, int length) {
    for (int i = 0; i < length; ++i)
        out[i] = QChar(kAnsiChars[static_cast<unsigned char>(bytes[i])]);
    return out + length;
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

void AppendAnsi(QString& out, const char* bytes, int length) {
    const qsizetype at = out.size();
    out.resize(at + length);
    PutAnsi(out.data() + at, bytes, length);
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

inline int RowBuilder::advance(const char* bytes, int length) const {
    int w = 0;
    for (int i = 0; i < length; ++i)
        w += widths_[static_cast<unsigned char>(bytes[i])];
    return w;
}

inline int RowBuilder::fittedLength(const char* bytes, int length, int columnWidth) const {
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

inline std::string_view RowBuilder::fieldText(const char* record, const FieldLayout& layout,
                                              int position, bool& startsBlank) {
    if (position < 1 || position > layout.fields()) {
        startsBlank = true;
        return {};
    }
    const int length = layout.length(position);
    const char* bytes = record + layout.offset(position);
    startsBlank = length == 0 || bytes[0] == ' ';
    return {bytes, static_cast<size_t>(std::min(ShownLength(bytes, length), 120))};
}

inline std::string_view RowBuilder::columnText(const char* record, const FieldLayout& layout,
                                               int choice) const {
    bool lastStartsBlank = false;
    const std::string_view text = fieldText(record, layout, choice + 1, lastStartsBlank);
    if (choice != 0)
        return text;
    // The name column: "Last, First", or whichever of the two is there. No comma when the
    // stored last or first name starts with a blank (an empty first name is all blanks).
    bool firstStartsBlank = false;
    const std::string_view first = fieldText(record, layout, kFnamePosition, firstStartsBlank);
    char* name = name_.data();
    size_t n = text.size();
    std::memcpy(name, text.data(), n);
    if (n > 0 && !lastStartsBlank && !firstStartsBlank) {
        name[n++] = ',';
        name[n++] = ' ';
    }
    std::memcpy(name + n, first.data(), first.size());
    return {name, n + first.size()};
}

void RowBuilder::buildInto(QString& row, db::Data4* data, const ColumnConfig& columns,
                           long recno) const {
    const size_t width = db::D4RECORD_WIDTH(data);
    if (record_.size() < width + kRowBytesSlack)
        record_.resize(width + kRowBytesSlack);
    std::memcpy(record_.data(), db::D4RECORD(data), width);
    layout_.read(data);
    buildFrom(row, data, record_.data(), layout_, columns, recno);
}

void RowBuilder::buildFrom(QString& row, db::Data4* data, const char* record,
                           const FieldLayout& layout, const ColumnConfig& columns,
                           long recno) const {
    // The fields are read from the copy of the record, sixteen bytes at a time. The
    // columns' texts first, so the row is sized once: memo mark, each column with "..." and
    // a tab, the second tab, the digits, and the room the conversion writes past its end.
    // Columns that show the name share one composed name; they hold the same text.
    std::array<std::string_view, kColumns> texts;
    qsizetype room = 2 + 1 + 24 + kRowBytesSlack;
    for (int k = 0; k < kColumns; ++k) {
        texts[static_cast<size_t>(k)] = columnText(record, layout, columns.choices[k]);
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
        out = PutAnsiChunked(out, text.data(), fit >= 0 ? fit : -1 - fit);
        if (fit < 0) {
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
