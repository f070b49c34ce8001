#pragma once
// The main window's commands that the window chrome serves: the display options
// (4050), the list colour (4075), the alphabet change (532), the number choice
// (111-113), List View (4077), Field Names (4070) and the speed search key (110), with
// what each does to the list, the heading, the bars and the layout.

#include <functional>

#include "core/command_ids.h"
#include "listview/list_colour.h"

class QWidget;

namespace tv {
class App;
}

namespace listview {

class AlphabetBar;
class ColumnHeading;
class DisplayOptionsForm;
class RecordList;
class TopBar;

class OptionsCommands {
  public:
    /// Every reference must outlive the object.
    OptionsCommands(tv::App& app, RecordList& list, ColumnHeading& heading, AlphabetBar& alpha,
                    TopBar& topBar);

    /// Serves `command` when it is one of the above (opening its dialog modally); false for
    /// any other command.
    bool run(int command);

    /// After the display options were saved: the horizontal position and offset go back to
    /// 0 and the heading is repainted; a changed scroll-bar option refills the list; a
    /// changed alphabet option shows or hides the bar and resizes the main window so that
    /// it lays out its children again.
    void displayOptionsSaved(const DisplayOptionsForm& form);
    /// After a new alphabet or button size was stored.
    void alphabetChanged();
    /// The colour command: true when a colour was chosen (the list is repainted with it).
    bool chooseColour();

    ColourChooser colourChooser = ChooseColourWithDialog;
    /// The record list's widget (repainted after a colour change; it paints with
    /// ListBackground of the settings).
    QWidget* listWidget = nullptr;

  private:
    tv::App& app_;
    RecordList& list_;
    ColumnHeading& heading_;
    AlphabetBar& alpha_;
    TopBar& topBar_;
};

}  // namespace listview
