#include "listview/row_text.h"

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

QString FieldText(db::Field4* f) {
    if (!f)
        return QString();
    const char* s = db::F4STR(f);
    return DecodeAnsi(s, TrimmedLength(s, static_cast<int>(std::strlen(s))));
}

}  // namespace

QString DecodeAnsi(const char* bytes, int length) {
    QString out(length, Qt::Uninitialized);
    QChar* o = out.data();
    for (int i = 0; i < length; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        char16_t c = b;
        if (b >= 0x80 && b < 0xA0 && kHighControls[b - 0x80] != 0)
            c = kHighControls[b - 0x80];
        o[i] = QChar(c);
    }
    return out;
}

QString ColumnText(db::Data4* data, int choice) {
    db::Field4* field = db::D4FIELD_J(data, choice + 1);
    QString text = FieldText(field);
    if (choice != 0)
        return text;
    // The name column: "Last, First", or whichever of the two is there. No comma when the
    // stored last or first name starts with a blank (an empty first name is all blanks).
    db::Field4* first = db::D4FIELD_J(data, kFnamePosition);
    if (!first)
        return text;
    const char* rawFirst = db::F4STR(first);
    const char* rawLast = field ? db::F4STR(field) : "";
    if (!text.isEmpty() && rawLast[0] != ' ' && rawFirst[0] != ' ')
        text += QStringLiteral(", ");
    text += DecodeAnsi(rawFirst, TrimmedLength(rawFirst, static_cast<int>(std::strlen(rawFirst))));
    return text;
}

RowBuilder::RowBuilder(const QFont& font) : metrics_(font), margin_(0) {
    margin_ = width(QStringLiteral("....."));
}

int RowBuilder::width(const QString& text) {
    int w = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 256) {
            int& cw = latin1Width_[u];
            if (cw == 0)
                cw = metrics_.horizontalAdvance(c) + 1;  // stored + 1: 0 means unknown
            w += cw - 1;
        } else {
            w += metrics_.horizontalAdvance(c);
        }
    }
    return w;
}

QString RowBuilder::fit(const QString& text, int columnWidth, int margin) {
    const auto available = static_cast<uint16_t>(columnWidth - margin);
    int w = width(text);
    if (available >= static_cast<uint16_t>(w))
        return text;
    int n = static_cast<int>(text.size());
    while (n > 0 && available < static_cast<uint16_t>(w)) {
        --n;
        w -= width(QString(text[n]));
    }
    return text.left(n) + QStringLiteral("...");
}

QString RowBuilder::build(db::Data4* data, const ColumnConfig& columns, long recno) {
    QString row;
    row.reserve(160);
    db::Field4* memo = db::D4FIELD_J(data, kIsMemoPosition);
    row += (memo && db::F4TRUE(memo)) ? QString(kMemoMark) : QStringLiteral("  ");
    for (int k = 0; k < kColumns; ++k) {
        row += fit(ColumnText(data, columns.choices[k]), ColumnWidth(columns, k), margin_);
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
