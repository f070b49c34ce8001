#include "listview/row_text.h"

#include <algorithm>
#include <cstring>

namespace listview {
namespace {

// Windows-1252 codes 0x80-0x9F; 0 marks the five codes the code page leaves undefined.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Length of `text` without its trailing blanks.
int TrimmedLength(const char* text, int length) {
    while (length > 0 && text[length - 1] == ' ')
        --length;
    return length;
}

// Copies the field's text without trailing blanks into `out` (room for 120 bytes); the
// field's first byte goes to `first` (a blank when the field is empty).
int FieldBytes(db::Field4* f, char* out, char* first = nullptr) {
    if (first)
        *first = ' ';
    if (!f)
        return 0;
    const char* s = db::F4STR(f);
    if (first && s[0])
        *first = s[0];
    const int n = std::min(TrimmedLength(s, static_cast<int>(std::strlen(s))), 120);
    std::memcpy(out, s, static_cast<size_t>(n));
    return n;
}

char16_t AnsiChar(unsigned char b) {
    if (b >= 0x80 && b < 0xA0 && kHighControls[b - 0x80] != 0)
        return kHighControls[b - 0x80];
    return b;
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
        o[i] = QChar(AnsiChar(static_cast<unsigned char>(bytes[i])));
}

int ColumnBytes(db::Data4* data, int choice, char* out) {
    char lastFirst = ' ';
    int n = FieldBytes(db::D4FIELD_J(data, choice + 1), out, &lastFirst);
    if (choice != 0)
        return n;
    // The name column: "Last, First", or whichever of the two is there. No comma when the
    // stored last or first name starts with a blank (an empty first name is all blanks).
    char first[128];
    char firstFirst = ' ';
    const int m = FieldBytes(db::D4FIELD_J(data, kFnamePosition), first, &firstFirst);
    if (n > 0 && lastFirst != ' ' && firstFirst != ' ') {
        out[n++] = ',';
        out[n++] = ' ';
    }
    std::memcpy(out + n, first, static_cast<size_t>(m));
    return n + m;
}

RowBuilder::RowBuilder(const QFont& font) {
    const QFontMetrics metrics(font);
    for (int b = 0; b < 256; ++b)
        widths_[b] = metrics.horizontalAdvance(QChar(AnsiChar(static_cast<unsigned char>(b))));
    margin_ = width(".....", 5);
}

int RowBuilder::width(const char* bytes, int length) const {
    int w = 0;
    for (int i = 0; i < length; ++i)
        w += widths_[static_cast<unsigned char>(bytes[i])];
    return w;
}

void RowBuilder::appendFitted(QString& row, const char* bytes, int length, int columnWidth) const {
    const auto available = static_cast<uint16_t>(columnWidth - margin_);
    int w = width(bytes, length);
    if (available >= static_cast<uint16_t>(w)) {
        AppendAnsi(row, bytes, length);
        return;
    }
    int n = length;
    while (n > 0 && available < static_cast<uint16_t>(w))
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
    char text[256];
    for (int k = 0; k < kColumns; ++k) {
        const int n = ColumnBytes(data, columns.choices[k], text);
        appendFitted(row, text, n, ColumnWidth(columns, k));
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
