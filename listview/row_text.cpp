#include "listview/row_text.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/ansi_text.h"

namespace listview {
namespace {

// Length of `text` without its trailing blanks.
int TrimmedLength(const char* text, int length) {
    while (length > 0 && text[length - 1] == ' ')
        --length;
    return length;
}

// The field's text in the record buffer, up to a NUL byte, without trailing blanks and at
// most 120 bytes long.
std::string_view FieldView(db::Field4* f) {
    if (!f)
        return {};
    const char* s = db::F4PTR(f);
    int n = db::F4LEN(f);
    if (const void* nul = std::memchr(s, 0, static_cast<size_t>(n)))
        n = static_cast<int>(static_cast<const char*>(nul) - s);
    return {s, static_cast<size_t>(std::min(TrimmedLength(s, n), 120))};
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
    QChar* o = out.data() + at;
    for (int i = 0; i < length; ++i)
        o[i] = QChar(ansi::CharOf(static_cast<unsigned char>(bytes[i])));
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
        widths_[b] = qRound(
            metrics.horizontalAdvance(QChar(ansi::CharOf(static_cast<unsigned char>(b)))) * 64);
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

void RowBuilder::appendFitted(QString& row, const char* bytes, int length, int columnWidth) const {
    const auto available = static_cast<uint16_t>(columnWidth - margin_);
    int w = advance(bytes, length);
    if (available >= static_cast<uint16_t>(pixels(w))) {
        AppendAnsi(row, bytes, length);
        return;
    }
    int n = length;
    while (n > 0 && available < static_cast<uint16_t>(pixels(w)))
        w -= widths_[static_cast<unsigned char>(bytes[--n])];
    AppendAnsi(row, bytes, n);
    row += QLatin1String("...");
}

QString RowBuilder::build(db::Data4* data, const ColumnConfig& columns, long recno) const {
    QString row;
    row.reserve(200);
    db::Field4* memo = db::D4FIELD_J(data, kIsMemoPosition);
    if (memo && db::F4TRUE(memo))
        row += kMemoMark;
    else
        row += QLatin1String("  ");
    char scratch[256];
    for (int k = 0; k < kColumns; ++k) {
        const std::string_view text = ColumnBytes(data, columns.choices[k], scratch);
        appendFitted(row, text.data(), static_cast<int>(text.size()), ColumnWidth(columns, k));
        row += QLatin1Char('\t');
    }
    row += QLatin1Char('\t');
    row += QString::number(static_cast<unsigned long>(recno));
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
