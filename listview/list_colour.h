#pragma once
// The record list's background colour (section "Color" of TVPX.INI) and the colour
// command that lets the user choose it.

#include <QColor>
#include <functional>
#include <optional>

class QWidget;

namespace tv {
struct AppSettings;
}

namespace listview {

/// The list's background colour from the settings.
QColor ListBackground(const tv::AppSettings& s);

/// Asks the user for a colour, starting at `initial`; nothing on Cancel.
using ColourChooser = std::function<std::optional<QColor>(QWidget* owner, const QColor& initial)>;

/// The system's colour dialog, with its 16 custom colours all white.
std::optional<QColor> ChooseColourWithDialog(QWidget* owner, const QColor& initial);

/// The colour command: on a chosen colour stores it in `s` and writes "RColor", "GColor",
/// "BColor" (section "Color") and "Background" = 0 (section "Display"). True when a colour
/// was chosen (the caller then lets the list erase once and repaints it).
bool ChooseListColour(tv::AppSettings& s, QWidget* owner, const ColourChooser& chooser);

}  // namespace listview
