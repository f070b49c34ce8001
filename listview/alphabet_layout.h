#pragma once
// Where the letters of the alphabet bar sit and which letter a point hits, and the
// checks of the "Alphabet Change" dialog, without widgets.

#include <QPoint>
#include <QRect>
#include <QString>
#include <vector>

namespace listview {

inline constexpr int kAlphabetMinSize = 10;
inline constexpr int kAlphabetMaxSize = 30;
inline constexpr int kAlphabetDefaultSize = 18;
inline constexpr int kAlphabetMaxLetters = 39;

/// The letter rectangles of a bar `height` pixels high: letter i covers x from
/// i * size + 1 to (i + 1) * size - 1 inclusive, over the full height.
std::vector<QRect> AlphabetLetterRects(const QString& letters, int size, int height);

/// The index of the letter whose rectangle holds `p`, -1 when none.
int AlphabetLetterAt(const std::vector<QRect>& rects, QPoint p);

/// What OK in the "Alphabet Change" dialog does with the two boxes.
struct AlphabetChange {
    QString letters;      // the letters to store: at most 39, capitals where the code page has one
    int size = 0;         // the size to store when sizeOk
    bool sizeOk = false;  // 10..30; otherwise the dialog stays open
};
/// Reads the two boxes as OK does. The letters are stored whatever the size says.
AlphabetChange ReadAlphabetChange(const QString& lettersBox, const QString& sizeBox);

}  // namespace listview
