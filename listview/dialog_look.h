#pragma once
// Drawing shared by the window chrome and every dialog: the colours and pens the whole
// program shares, the fonts of the chrome, the raised dialog frame and embossed text.

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QPainter;

namespace listview {

inline const QColor kDialogGrey(192, 192, 192);  // dialog and bar background
inline const QColor kShadowGrey(100, 100, 100);  // the shadow pen
inline const QColor kFrameLight(232, 232, 232);  // the raised frame's lit edges
inline const QColor kGreyedText(128, 128, 128);  // text of a greyed control on the grey

/// A font by the original's terms: `cellHeight` is the character cell height in pixels,
/// `weight` 400 normal .. 700 bold. "MS Sans Serif" falls back to the system's sans serif.
QFont ChromeFont(const QString& family, int cellHeight, int weight);

/// The record list's font: Arial (Liberation Sans, its metric twin, where Arial is missing)
/// at 13 pixels to the em, regular, without kerning. The default column edges
/// (core/column_config.h) are laid out for it: each column holds its usual contents whole, a
/// 12-character phone number among them.
QFont ListFont();

/// The raised frame a dialog paints on its background: lit lines along the top and left,
/// a four-pixel shadow along the bottom and right, a short shadow diagonal at the top-left
/// and a black outline on the outermost pixels. `r` is the dialog's client rectangle.
void PaintRaisedFrame(QPainter& p, const QRect& r);

/// Embossed text: white at (left + 5, top), black at (left + 6, top + 1), in bold
/// "MS Sans Serif" of cell height 16 (smaller when the text would not fit `r`).
void PaintEmbossedText(QPainter& p, const QRect& r, const QString& text);

}  // namespace listview
