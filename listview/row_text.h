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
/// width QFontMetrics gives for the whole text in a font without kerning); a text that fits
/// even at the widest byte's advance is not measured at all.
class RowBuilder {
  public:
    explicit RowBuilder(const QFont& font);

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

    /// buildInto() from `record`, a copy of the current record buffer of `data` with
    /// kRowBytesSlack bytes of room behind it, whose fields lie as `layout` says (the
    /// layout of `data`).
    void buildFrom(QString& row, db::Data4* data, const char* record, const FieldLayout& layout,
                   const ColumnConfig& columns, long recno) const;

  private:
    /// Advance of `bytes` in 1/64 pixel.
    int advance(const char* bytes, int length) const;
    /// How much of `bytes` a column `columnWidth` wide shows (the rule of appendFitted):
    /// `length` when all of it, else -1 - n when the first n bytes and "...".
    int fittedLength(const char* bytes, int length, int columnWidth) const;
    /// The text of field `position` in the copy of the record: up to a NUL, without
    /// trailing blanks, at most 120 bytes; `startsBlank` when the stored field starts with
    /// a blank or is empty.
    static std::string_view fieldText(const char* record, const FieldLayout& layout, int position,
                                      bool& startsBlank);
    /// The text of column choice `choice` (0..12); choice 0 adds the first name ("Smith,
    /// John"), composed in name_.
    std::string_view columnText(const char* record, const FieldLayout& layout, int choice) const;
    static int pixels(int advance) { return (advance + 32) >> 6; }

    std::array<int, 256> widths_{};  // advance of each byte in 1/64 pixel
    int widest_ = 0;                 // the largest of widths_
    int margin_ = 0;                 // width of "....." in pixels
    // The record buildInto builds from, and the composed name, each with room behind it
    // (the conversion reads sixteen bytes at a time). Scratch space of the builds.
    mutable std::vector<char> record_;
    mutable FieldLayout layout_;
    mutable std::array<char, 2 * 120 + 2 + kRowBytesSlack> name_{};
};

/// The record number in a row text: the number at the start of the text after its last tab
/// (leading blanks and one sign allowed); 0 when there is none.
long RecordNumberOfRowText(const QString& row);

/// Width of column k (0..6) from the low 16 bits of the edges.
int ColumnWidth(const ColumnConfig& columns, int k);

/// The list's tab stops in dialog units: edge k * 4 / baseUnitX + 3.
std::array<int, kColumns> TabStops(const ColumnConfig& columns, int baseUnitX);

}  // namespace listview
