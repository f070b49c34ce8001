/*
 * Converts a font's point size to whole pixels at a given printer resolution.
 */
#include "printing/printer_font.h"

#include <cmath>

namespace tv::print {

int PrinterFontHeight(int pointTenths, int dotsPerInch) {
    // Fractions of a point drop out first: 10.5 points is 105 / -10 = -10, so at 600 dpi the
    // height is -6000 / 72 = -83.
    return dotsPerInch * (pointTenths / -10) / 72;
}

QFont FontForResolution(const QFont& font, int dotsPerInch) {
    QFont sized(font);
    const int tenths = static_cast<int>(std::lround(font.pointSizeF() * 10));
    const int height = -PrinterFontHeight(tenths, dotsPerInch);
    // Qt accepts only pixel sizes above zero, hence the floor of 1.
    sized.setPixelSize(height > 0 ? height : 1);
    return sized;
}

}  // namespace tv::print
