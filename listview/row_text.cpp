#include "listview/row_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "listview/row_bytes.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace listview {
namespace {

// Writes the characters of `length` bytes at `out` and returns the end.
QChar* PutAnsi(QChar* out, const char* bytes, int length) {
    for (int i = 0; i < length; ++i)
        out[i] = QChar(kAnsiChars[static_cast<unsigned char>(bytes[i])]);
    return out + length;
}

// The two digits of 0-99, for writing numbers two digits at a time.
constexpr std::array<char, 200> kDigitPairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[static_cast<size_t>(2 * i)] = static_cast<char>('0' + i / 10);
        pairs[static_cast<size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// Writes the digits of `value` at `out` and returns the end.
QChar* PutNumber(QChar* out, unsigned long value) {
    char digits[24];
    char* const end = digits + sizeof digits;
    char* p = end;
    while (value >= 100) {
        const auto pair = static_cast<size_t>(value % 100) * 2;
        value /= 100;
        p -= 2;
        p[0] = kDigitPairs[pair];
        p[1] = kDigitPairs[pair + 1];
    }
    if (value >= 10) {
        p -= 2;
        p[0] = kDigitPairs[2 * value];
        p[1] = kDigitPairs[2 * value + 1];
    } else {
        *--p = static_cast<char>('0' + value);
    }
    while (p < end)
        *out++ = QLatin1Char(*p++);
    return out;
}

// Writes the "..." that ends a cut text at `out` and returns the end.
QChar* PutEllipsis(QChar* out) {
    for (int i = 0; i < 3; ++i)
        *out++ = QLatin1Char('.');
    return out;
}

// Copies `length` bytes; a short text as a whole block of 64 (its source and destination
// have that much room behind them).
void CopyText(char* to, const char* from, int length) {
    if (length <= 64)
        std::memcpy(to, from, 64);
    else
        std::memcpy(to, from, static_cast<size_t>(length));
}

// Whether two column sets are the same, compared eight bytes at a time: this runs for
// every row.
bool SameColumns(const ColumnConfig& a, const ColumnConfig& b) {
    static_assert(sizeof a.edges == 28 && sizeof a.choices == 14);
    auto words = [](const ColumnConfig& c, uint64_t(&w)[6]) {
        const char* e = reinterpret_cast<const char*>(c.edges.data());
        const char* h = reinterpret_cast<const char*>(c.choices.data());
        std::memcpy(&w[0], e, 8);
        std::memcpy(&w[1], e + 8, 8);
        std::memcpy(&w[2], e + 16, 8);
        std::memcpy(&w[3], e + 20, 8);
        std::memcpy(&w[4], h, 8);
        std::memcpy(&w[5], h + 6, 8);
    };
    uint64_t x[6], y[6];
    words(a, x);
    words(b, y);
    uint64_t differs = 0;
    for (int i = 0; i < 6; ++i)
        differs |= x[i] ^ y[i];
    return differs == 0;
}

// A field's shown text is at most this long.
constexpr int kLongestText = 120;

// One bit for each of the first `length` bytes of 64.
constexpr uint64_t FirstBits(int length) {
    return length <= 0 ? 0 : length >= 64 ? ~uint64_t{0} : (uint64_t{1} << length) - 1;
}

#if defined(__x86_64__) && defined(__GNUC__)
#define TV_WIDE_ROWS 1
#define TV_WIDE __attribute__((target("avx512f,avx512bw,avx512vbmi,popcnt")))
// GCC 12's AVX-512 headers pass an undefined register through some conversions, which
// -Wmaybe-uninitialized reports; nothing here reads an undefined value.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

bool HasWideInstructions() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("popcnt");
}

// 0, 1, ..., 63.
constexpr std::array<unsigned char, 64> kByteNumbers = [] {
    std::array<unsigned char, 64> numbers{};
    for (int i = 0; i < 64; ++i)
        numbers[static_cast<size_t>(i)] = static_cast<unsigned char>(i);
    return numbers;
}();

// The 64 bytes at `p` (it has that many readable).
TV_WIDE inline __m512i Load64(const char* p) {
    return _mm512_loadu_si512(p);
}

// Bits 0..n-1 for the text `v` shows within the bytes `inside` of its field: up to the
// first NUL, without the blanks that end it (ShownLength, 64 bytes at once).
TV_WIDE inline uint64_t ShownBits(__m512i v, uint64_t inside) {
    const uint64_t blanks = _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(' '));
    const uint64_t nuls = _mm512_cmpeq_epi8_mask(v, _mm512_setzero_si512()) & inside;
    uint64_t shown = ~blanks & inside;
    if (nuls != 0)
        shown &= (nuls & (~nuls + 1)) - 1;
    return shown == 0 ? 0 : ~uint64_t{0} >> std::countl_zero(shown);
}

// The byte-indexed table `t` (four registers of 64) at each byte of `v`.
TV_WIDE inline __m512i Lookup(const __m512i (&t)[4], __m512i v, __mmask64 top) {
    const __m512i lower = _mm512_permutex2var_epi8(t[0], v, t[1]);  // bytes 0x00-0x7F
    const __m512i upper = _mm512_permutex2var_epi8(t[2], v, t[3]);  // bytes 0x80-0xFF
    return _mm512_mask_blend_epi8(top, lower, upper);
}

// Sum of the advances of the bytes `shown` of `v`, from their low and high bytes. Texts
// without bytes from 0x80 on (most) need only the tables' first halves.
TV_WIDE inline int AdvanceOf(const __m512i (&low)[4], const __m512i (&high)[4], __m512i v,
                             uint64_t shown) {
    const __mmask64 top = _mm512_movepi8_mask(v) & shown;
    const __m512i zero = _mm512_setzero_si512();
    __m512i lo, hi;
    if (top == 0) {
        lo = _mm512_maskz_permutex2var_epi8(shown, low[0], v, low[1]);
        hi = _mm512_maskz_permutex2var_epi8(shown, high[0], v, high[1]);
    } else {
        lo = _mm512_maskz_mov_epi8(shown, Lookup(low, v, top));
        hi = _mm512_maskz_mov_epi8(shown, Lookup(high, v, top));
    }
    const __m512i sums = _mm512_add_epi64(_mm512_sad_epu8(lo, zero),
                                          _mm512_slli_epi64(_mm512_sad_epu8(hi, zero), 8));
    return static_cast<int>(_mm512_reduce_add_epi64(sums));
}

// The characters of the 64 bytes of `v` (from `bytes`) at `out`; those `shown` among
// 0x80-0x9F from the table.
TV_WIDE inline void Widen64(QChar* out, __m512i v, const char* bytes, uint64_t shown) {
    _mm512_storeu_si512(out, _mm512_cvtepu8_epi16(_mm512_castsi512_si256(v)));
    if (shown >> 32 != 0)  // most texts have at most 32 characters
        _mm512_storeu_si512(out + 32, _mm512_cvtepu8_epi16(_mm512_extracti64x4_epi64(v, 1)));
    const __m512i top = _mm512_and_si512(v, _mm512_set1_epi8(static_cast<char>(0xE0)));
    uint64_t high = _mm512_cmpeq_epi8_mask(top, _mm512_set1_epi8(static_cast<char>(0x80))) & shown;
    while (high != 0) {
        const int j = std::countr_zero(high);
        high &= high - 1;
        out[j] = QChar(kAnsiChars[static_cast<unsigned char>(bytes[j])]);
    }
}
#pragma GCC diagnostic pop
#else
bool HasWideInstructions() {
    return false;
}
#endif

}  // namespace

void AppendAnsi(QString& out, const char* bytes, int length) {
    const qsizetype at = out.size();
    out.resize(at + length);
    PutAnsi(out.data() + at, bytes, length);
}

RowBuilder::RowBuilder(const QFont& font, Instructions use) {
    // Advances in 1/64 pixel, as the font engine keeps them: their sum, rounded, is what
    // QFontMetrics gives for the whole text and what the painter draws (the list's font has
    // no kerning, see ListFont).
    const QFontMetricsF metrics(font);
    for (int b = 0; b < 256; ++b)
        widths_[static_cast<size_t>(b)] =
            qRound(metrics.horizontalAdvance(QChar(kAnsiChars[static_cast<size_t>(b)])) * 64);
    widest_ = std::max(0, *std::max_element(widths_.begin(), widths_.end()));
    margin_ = width(".....", 5);
    bool twoBytes = true;
    for (size_t b = 0; b < 256; ++b) {
        twoBytes = twoBytes && widths_[b] >= 0 && widths_[b] < 0x10000;
        widthLow_[b] = static_cast<unsigned char>(widths_[b] & 0xFF);
        widthHigh_[b] = static_cast<unsigned char>((widths_[b] >> 8) & 0xFF);
    }
    wide_ = use == Instructions::Widest && twoBytes && HasWideInstructions();
}

int RowBuilder::width(const char* bytes, int length) const {
    return pixels(advance(bytes, length));
}

inline int RowBuilder::advance(const char* bytes, int length) const {
    // Four sums, four bytes a step: the additions do not wait for each other.
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    int s0 = 0, s1 = 0, s2 = 0, s3 = 0, i = 0;
    for (; i + 4 <= length; i += 4) {
        s0 += widths_[b[i]];
        s1 += widths_[b[i + 1]];
        s2 += widths_[b[i + 2]];
        s3 += widths_[b[i + 3]];
    }
    for (; i < length; ++i)
        s0 += widths_[b[i]];
    return s0 + s1 + s2 + s3;
}

inline int RowBuilder::fittedLength(const char* bytes, int length, std::uint16_t available) const {
    // No byte is wider than the widest: a text that fits at that width is not measured.
    if (pixels(length * widest_) <= available)
        return length;
    return cutLength(bytes, length, advance(bytes, length), available);
}

inline int RowBuilder::cutLength(const char* bytes, int length, int advance,
                                 std::uint16_t available) const {
    int w = advance;
    if (available >= static_cast<uint16_t>(pixels(w)))
        return length;
    int n = length;
    while (n > 0 && available < static_cast<uint16_t>(pixels(w)))
        w -= widths_[static_cast<unsigned char>(bytes[--n])];
    return -1 - n;
}

void RowBuilder::appendFitted(QString& row, const char* bytes, int length, int columnWidth) const {
    const int fit = fittedLength(bytes, length, static_cast<uint16_t>(columnWidth - margin_));
    if (fit >= 0) {
        AppendAnsi(row, bytes, fit);
        return;
    }
    AppendAnsi(row, bytes, -1 - fit);
    row += QLatin1String("...");
}

const RowBuilder::Plan& RowBuilder::planFor(const FieldLayout& layout,
                                            const ColumnConfig& columns) const {
    if (plan_.layout != 0 && plan_.layout == layout.version() &&
        SameColumns(plan_.columns, columns))
        return plan_;
    auto field = [&](int position, int& offset, int& length) {
        const bool there = position >= 1 && position <= layout.fields();
        offset = there ? layout.offset(position) : 0;
        length = there ? layout.length(position) : 0;
    };
    plan_.layout = layout.version();
    plan_.columns = columns;
    // The memo mark's two characters, each column's longest text with "..." and a tab, the
    // second tab, the digits, and what the conversion writes past the end.
    plan_.room = 2 + 1 + 24 + kRowBytesSlack;
    for (int k = 0; k < kColumns; ++k) {
        ColumnPlan& c = plan_.column[static_cast<size_t>(k)];
        const int choice = columns.choices[k];
        field(choice + 1, c.offset, c.length);
        // The name column: "Last, First", or whichever of the two is there.
        c.name = choice == 0;
        int longest = std::min(c.length, kLongestText);
        if (c.name) {
            field(kFnamePosition, c.firstOffset, c.firstLength);
            longest += 2 + std::min(c.firstLength, kLongestText);
        } else {
            c.firstOffset = c.firstLength = 0;
        }
        c.available = static_cast<uint16_t>(ColumnWidth(columns, k) - margin_);
        c.mayCut = !(pixels(longest * widest_) <= c.available);
        c.wide = longest <= 64;
        plan_.room += longest + 4;
        c.inside = FirstBits(c.length);
        c.firstInside = FirstBits(c.firstLength);
    }
    return plan_;
}

inline QChar* RowBuilder::putColumn(QChar* out, const char* record, const ColumnPlan& c) const {
    const char* bytes = record + c.offset;
    int length = std::min(ShownLength(bytes, c.length), kLongestText);
    if (c.name) {
        // No comma when the stored last or first name starts with a blank (an empty first
        // name is all blanks).
        const char* first = record + c.firstOffset;
        const int firstLength = std::min(ShownLength(first, c.firstLength), kLongestText);
        char* name = name_.data();
        CopyText(name, bytes, length);
        if (length > 0 && bytes[0] != ' ' && c.firstLength > 0 && first[0] != ' ') {
            name[length++] = ',';
            name[length++] = ' ';
        }
        CopyText(name + length, first, firstLength);
        bytes = name;
        length += firstLength;
    }
    if (c.mayCut) {
        // Measured whatever its length: a short text costs little, and a test whether it
        // needs measuring would go either way from row to row.
        const int fit = cutLength(bytes, length, advance(bytes, length), c.available);
        if (fit < 0) {
            return PutEllipsis(PutAnsiChunked(out, bytes, -1 - fit));
        }
    }
    return PutAnsiChunked(out, bytes, length);
}

QChar* RowBuilder::putColumns(QChar* out, const char* record, const Plan& plan) const {
    for (const ColumnPlan& column : plan.column) {
        out = putColumn(out, record, column);
        *out++ = QLatin1Char('\t');
    }
    return out;
}

#if defined(TV_WIDE_ROWS)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
TV_WIDE QChar* RowBuilder::putColumnsWide(QChar* out, const char* record, const Plan& plan) const {
    // Every field is read before anything is written: a read after a write the processor
    // cannot yet tell apart from it (same address bits) waits for the write.
    __m512i texts[kColumns];
    uint64_t shownOf[kColumns];
    for (int k = 0; k < kColumns; ++k) {
        const ColumnPlan& c = plan.column[static_cast<size_t>(k)];
        if (!c.wide)
            continue;
        const char* bytes = record + c.offset;
        __m512i v = Load64(bytes);
        uint64_t shown = ShownBits(v, c.inside);
        if (c.name) {  // "Last, First", composed as putColumn does, in the register
            const char* first = record + c.firstOffset;
            const __m512i firstBytes = Load64(first);
            const int length = std::popcount(shown);
            const int firstLength = std::popcount(ShownBits(firstBytes, c.firstInside));
            const bool comma =
                length > 0 && bytes[0] != ' ' && c.firstLength > 0 && first[0] != ' ';
            const int at = length + (comma ? 2 : 0);
            // Byte j of the first name's bytes moved to byte at + j.
            const __m512i from = _mm512_sub_epi8(_mm512_loadu_si512(kByteNumbers.data()),
                                                 _mm512_set1_epi8(static_cast<char>(at)));
            v = _mm512_mask_blend_epi8(FirstBits(length), _mm512_permutexvar_epi8(from, firstBytes),
                                       v);
            if (comma) {
                v = _mm512_mask_set1_epi8(v, uint64_t{1} << length, ',');
                v = _mm512_mask_set1_epi8(v, uint64_t{1} << (length + 1), ' ');
            }
            shown = FirstBits(at + firstLength);
        }
        texts[k] = v;
        shownOf[k] = shown;
    }
    __m512i low[4], high[4];
    for (int i = 0; i < 4; ++i) {
        low[i] = _mm512_load_si512(widthLow_.data() + 64 * i);
        high[i] = _mm512_load_si512(widthHigh_.data() + 64 * i);
    }
    for (int k = 0; k < kColumns; ++k) {
        const ColumnPlan& c = plan.column[static_cast<size_t>(k)];
        if (!c.wide) {  // a field longer than 64 bytes
            out = putColumn(out, record, c);
            *out++ = QLatin1Char('\t');
            continue;
        }
        const __m512i v = texts[k];
        const uint64_t shown = shownOf[k];
        const char* bytes = record + c.offset;
        if (c.name) {  // kept for what reads the bytes one by one (0x80-0x9F, a text cut)
            _mm512_storeu_si512(name_.data(), v);
            bytes = name_.data();
        }
        const int length = std::popcount(shown);
        Widen64(out, v, bytes, shown);
        if (c.mayCut) {
            const int advance = AdvanceOf(low, high, v, shown);
            if (c.available < static_cast<uint16_t>(pixels(advance))) {
                out = PutEllipsis(out - 1 - cutLength(bytes, length, advance, c.available));
                *out++ = QLatin1Char('\t');
                continue;
            }
        }
        out += length;
        *out++ = QLatin1Char('\t');
    }
    return out;
}
#pragma GCC diagnostic pop
#else
QChar* RowBuilder::putColumnsWide(QChar* out, const char* record, const Plan& plan) const {
    return putColumns(out, record, plan);
}
#endif

void RowBuilder::buildInto(QString& row, db::Data4* data, const ColumnConfig& columns,
                           long recno) const {
    const size_t width = db::D4RECORD_WIDTH(data);
    if (record_.size() < width + kRowBytesSlack)
        record_.resize(width + kRowBytesSlack);
    std::memcpy(record_.data(), db::D4RECORD(data), width);
    (void)layout_.read(data);
    buildFrom(row, IsMemoRecord(data), record_.data(), layout_, columns, recno);
}

void RowBuilder::buildFrom(QString& row, bool memo, const char* record, const FieldLayout& layout,
                           const ColumnConfig& columns, long recno) const {
    // The fields are read from the copy of the record, sixteen or 64 bytes at a time, and
    // written into `row` sized for the longest row, then cut to the row's length.
    const Plan& plan = planFor(layout, columns);
    row.resize(plan.room);  // keeps the room the string has: no allocation once it held a row
    QChar* const start = row.data();
    QChar* out = start;
    if (memo) {
        *out++ = kMemoMark;
    } else {
        *out++ = QLatin1Char(' ');
        *out++ = QLatin1Char(' ');
    }
    out = wide_ ? putColumnsWide(out, record, plan) : putColumns(out, record, plan);
    *out++ = QLatin1Char('\t');
    out = PutNumber(out, static_cast<unsigned long>(recno));
    row.resize(out - start);
}

QString RowBuilder::build(db::Data4* data, const ColumnConfig& columns, long recno) const {
    QString row;
    buildInto(row, data, columns, recno);
    return row;
}

bool IsMemoRecord(db::Data4* data) {
    db::Field4* memo = db::D4FIELD_J(data, kIsMemoPosition);
    return memo && db::F4TRUE(memo);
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
