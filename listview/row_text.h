#pragma once
// The text of one record list row, built from the engine's current record:
//
//   memo mark ("\u00BB" when ISMEMO is true, else two blanks), then for each of the seven
//   columns its text cut to the column's width followed by a tab, then one more tab and the
//   record number in decimal.
//
// So the record number is always the last tab-separated field, whatever the columns show.
// Texts are bytes in the file's code page (Windows-1252); rows are decoded at this boundary.

#include <QFontMetrics>
#include <QString>
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/dbengine.h"
#include "listview/column_config.h"
#include "listview/field_layout.h"
#include "listview/row_bytes.h"

namespace listview {

/// Field positions (from 1) of the fields the row reads besides the column choices.
inline constexpr int kFnamePosition = 14;
inline constexpr int kIsMemoPosition = 17;

/// The memo mark a row starts with when the record has a note.
inline constexpr QChar kMemoMark = QChar(0x00BB);

/// Appends Windows-1252 bytes to `out` (the five undefined codes map to themselves), sixteen
/// at a time: the row builder's form of ansi::AppendDecoded.
void AppendAnsi(QString& out, const char* bytes, int length);

/// Builds row texts with one font. Widths are measured per byte of the file's code page
/// from a table made once for the font (advances in 1/64 pixel, summed, then rounded: the
/// width QFontMetrics gives for the whole text in a font without kerning); a column whose
/// longest text fits even at the widest byte's advance is not measured at all.
///
/// Where each column's bytes lie in the record and how wide the column is are worked out
/// once for a field layout and column set (a plan, kept until either changes), so buildFrom
/// makes no engine call.
class RowBuilder {
  public:
    /// The instructions rows are built with: the widest the processor has (sixteen bytes at
    /// a time, or 64 where it has AVX-512 with byte permutes), or sixteen at a time whatever
    /// it has. Both give the same texts.
    enum class Instructions { Widest, Sixteen };

    explicit RowBuilder(const QFont& font, Instructions use = Instructions::Widest);

    /// True when this builder works 64 bytes at a time.
    bool wide() const { return wide_; }

    /// Width in pixels of the Windows-1252 text `bytes` in the builder's font.
    int width(const char* bytes, int length) const;

    /// Appends `bytes` as they appear in a column `columnWidth` pixels wide: unchanged when
    /// they fit in columnWidth minus the width of "....." (compared as unsigned 16-bit
    /// numbers, so a column narrower than that never cuts), otherwise the longest leading
    /// part that fits followed by "...".
    void appendFitted(QString& row, const char* bytes, int length, int columnWidth) const;

    /// The row text of the current record of `data` (positioned by the caller), ending in
    /// `recno`. `data` must be a contact file (fields 1-14 and 17 exist).
    QString build(db::Data4* data, const ColumnConfig& columns, long recno) const;

    /// build() into `row`, whose room is reused: no allocation when `row` is not shared and
    /// has held a row at least as long.
    void buildInto(QString& row, db::Data4* data, const ColumnConfig& columns, long recno) const;

    /// buildInto() from `record`, a copy of a record with kRowBytesSlack bytes of room
    /// behind it, whose fields lie as `layout` says; `memo` is whether its ISMEMO field is
    /// true (IsMemoRecord). Needs no engine call: rows can be built after the reads.
    void buildFrom(QString& row, bool memo, const char* record, const FieldLayout& layout,
                   const ColumnConfig& columns, long recno) const;

  private:
    /// One column of the plan: where its field lies (`length` 0 when the file has no such
    /// field; then `offset` is 0, a place that can be read), and for the name column the
    /// first name's field as well.
    struct ColumnPlan {
        int offset = 0;
        int length = 0;
        int firstOffset = 0;
        int firstLength = 0;
        bool name = false;
        bool mayCut = false;          // false when even its longest text fits at the widest advance
        bool wide = false;            // its text (the composed name too) is at most 64 bytes
        std::uint16_t available = 0;  // column width less "....." (see appendFitted)
        std::uint64_t inside = 0;     // one bit for each byte of the field (up to 64)
        std::uint64_t firstInside = 0;  // the same for the first name's field
    };
    struct Plan {
        std::uint64_t layout = 0;  // FieldLayout::version() it was made for; 0: none yet
        ColumnConfig columns;
        std::array<ColumnPlan, kColumns> column{};
        qsizetype room = 0;  // characters the longest row needs, with the room behind it
    };
    /// The plan for `layout` and `columns`, made again when either has changed.
    const Plan& planFor(const FieldLayout& layout, const ColumnConfig& columns) const;

    /// Advance of `bytes` in 1/64 pixel.
    int advance(const char* bytes, int length) const;
    /// How much of `bytes` a column `available` wide (see ColumnPlan) shows: `length` when
    /// all of it, else -1 - n when the first n bytes and "...".
    int fittedLength(const char* bytes, int length, std::uint16_t available) const;
    /// fittedLength() of a text whose advance is `advance`.
    int cutLength(const char* bytes, int length, int advance, std::uint16_t available) const;
    /// Writes the column's text at `out` (cut to `available`) and returns its end; may
    /// write garbage up to kRowBytesSlack characters past it.
    QChar* putColumn(QChar* out, const char* record, const ColumnPlan& column) const;
    /// Every column, each followed by a tab, at `out`; returns the end. The wide form works
    /// 64 bytes at a time (only where wide_ is set).
    QChar* putColumns(QChar* out, const char* record, const Plan& plan) const;
    QChar* putColumnsWide(QChar* out, const char* record, const Plan& plan) const;
    static int pixels(int advance) { return (advance + 32) >> 6; }

    std::array<int, 256> widths_{};  // advance of each byte in 1/64 pixel
    int widest_ = 0;                 // the largest of widths_
    int margin_ = 0;                 // width of "....." in pixels
    bool wide_ = false;
    // The advances' low and high bytes, the tables the wide form looks them up in.
    alignas(64) std::array<unsigned char, 256> widthLow_{};
    alignas(64) std::array<unsigned char, 256> widthHigh_{};
    mutable Plan plan_;
    // Scratch space of the builds, each with room behind it (the conversion reads and
    // writes sixteen or 64 at a time): the record buildInto builds from and its layout,
    // and the composed name.
    mutable std::vector<char> record_;
    mutable FieldLayout layout_;
    mutable std::array<char, 2 * 120 + 2 + kRowBytesSlack> name_{};
};

/// Whether the current record of `data` has a note (its ISMEMO field is true).
bool IsMemoRecord(db::Data4* data);

/// The record number in a row text: the number at the start of the text after its last tab
/// (leading blanks and one sign allowed); 0 when there is none.
long RecordNumberOfRowText(const QString& row);

/// Width of column k (0..6) from the low 16 bits of the edges.
int ColumnWidth(const ColumnConfig& columns, int k);

/// The list's tab stops in dialog units: edge k * 4 / baseUnitX + 3.
std::array<int, kColumns> TabStops(const ColumnConfig& columns, int baseUnitX);

}  // namespace listview
