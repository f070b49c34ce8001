#pragma once
// The program's choice of printer, page setup and printer font, kept while it runs (not in
// TVPX.INI): Printer setup and every print dialog change the printer, Printer font sets
// the font, and every print job uses it. The printing subsystem works with it.

#include <QFont>
#include <QPageLayout>
#include <QString>
#include <optional>

namespace tv {

/// Arial, 11 points, regular: the printer font until the user chooses one.
inline QFont DefaultPrinterFont() {
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(11);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    return font;
}

struct PrinterChoice {
    QString printerName;                    // "" until chosen: the system's default printer
    std::optional<QPageLayout> pageLayout;  // none until chosen: the printer's own
    QFont font = DefaultPrinterFont();      // its point size is printed at any resolution
};

}  // namespace tv
