#pragma once
// The printer font: kept as a face and point size, made for each job at the resolution of
// the printer it prints on, so every printer prints the same size.

#include <QFont>

#include "core/printer_choice.h"

class QPaintDevice;

namespace tv::print {

/// The character height (negative: without internal leading) of a font of `pointTenths`
/// tenths of a point on a device of `dotsPerInch`: dpi x (tenths / -10) / 72, each step
/// an integer division (11 points at 300 dpi: -45).
int PrinterFontHeight(int pointTenths, int dotsPerInch);

/// `font` sized in device pixels of a device of `dotsPerInch` by PrinterFontHeight.
QFont FontForResolution(const QFont& font, int dotsPerInch);

}  // namespace tv::print
