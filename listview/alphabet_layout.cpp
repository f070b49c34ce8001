#include "listview/alphabet_layout.h"

#include "platform/ansi_text.h"

namespace listview {

std::vector<QRect> AlphabetLetterRects(const QString& letters, int size, int height) {
    std::vector<QRect> rects;
    rects.reserve(letters.size());
    for (int i = 0; i < letters.size(); ++i) {
        rects.emplace_back(QPoint(i * size + 1, 0), QPoint((i + 1) * size - 1, height - 1));
    }
    return rects;
}

int AlphabetLetterAt(const std::vector<QRect>& rects, QPoint p) {
    for (std::size_t i = 0; i < rects.size(); ++i) {
        if (rects[i].contains(p))
            return static_cast<int>(i);
    }
    return -1;
}

AlphabetChange ReadAlphabetChange(const QString& lettersBox, const QString& sizeBox) {
    AlphabetChange c;
    // One letter stays one button: a letter with no single capital in the file's code page
    // (sharp s would become "SS") is kept as typed.
    c.letters = lettersBox.left(kAlphabetMaxLetters);
    for (QChar& ch : c.letters) {
        const QString upper = QString(ch).toUpper();
        if (upper.size() == 1 && ansi::Encode(upper) != "?")
            ch = upper[0];
    }
    // The size box is read as the original read a number: leading digits, 0 when none.
    const QString t = sizeBox.trimmed();
    int i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) {
        negative = t[i] == QLatin1Char('-');
        ++i;
    }
    long v = 0;
    while (i < t.size() && t[i].isDigit() && v < 100000)
        v = v * 10 + t[i++].digitValue();
    if (negative)
        v = -v;
    c.size = static_cast<int>(v);
    c.sizeOk = v >= kAlphabetMinSize && v <= kAlphabetMaxSize;
    return c;
}

}  // namespace listview
