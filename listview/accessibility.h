#pragma once
// What a screen reader hears of the main window's own widgets, through Qt's accessibility
// (AT-SPI on Linux). The record list is a list whose items are the rows shown, the
// selected row selected (and focused while the list has the focus); the column heading is
// a group of the seven captions; the alphabet bar a group of letter buttons; each status
// pane a text with what it shows. Qt's own widgets (buttons, boxes) need only their names.

#include <QString>

namespace listview {

/// Installs the interfaces above with Qt (once per process; later calls do nothing).
void InstallAccessibility();

/// A row's text as a screen reader says it: the columns that have text, separated by
/// ", ", then ", note" when the record has a note; the record number left out.
QString SpokenRowText(const QString& row);

}  // namespace listview
