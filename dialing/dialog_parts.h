#pragma once
// Parts the dialing dialogs share: a group box whose title is blue while what it holds
// keeps black text, and the box that says settings could not be written.

class QGroupBox;
class QWidget;
class QString;

namespace dialing {

inline constexpr char kSettingsNotWrittenText[] =
    "The settings could not be written to TVPX.INI!\nThey stay as they were.";

/// A group box titled `title` in blue (its accessible name is the title).
QGroupBox* BlueGroup(QWidget* parent, const char* title);
/// Makes `w` (a caption, a check box inside a blue group) draw its text in black.
void BlackText(QWidget* w);

}  // namespace dialing
