/*
 * Carries out the window's option commands and passes their effects on to the list, heading and
 * bars. The dialog cases in run hang a callback on a local dialog and block in exec, so the
 * refresh runs when the dialog invokes it. displayOptionsSaved takes the bar's new state from the
 * shared settings, which must therefore be stored before it is called.
 */
#include "listview/options_commands.h"
#include "core/command_ids.h"

#include <algorithm>

#include "core/app.h"
#include "listview/alphabet_bar.h"
#include "listview/alphabet_dialog.h"
#include "listview/column_heading.h"
#include "listview/customise_dialogs.h"
#include "listview/display_options.h"
#include "listview/number_choice.h"
#include "listview/record_list.h"
#include "listview/top_bar.h"

namespace listview {

OptionsCommands::OptionsCommands(tv::App& app, RecordList& list, ColumnHeading& heading,
                                 AlphabetBar& alpha, TopBar& topBar)
    : app_(app), list_(list), heading_(heading), alpha_(alpha), topBar_(topBar) {}

bool OptionsCommands::run(int command) {
    QWidget* owner = app_.mainWindow;
    switch (command) {
        case cmd::Display: {
            DisplayOptionsDialog d(app_, owner);
            d.saved = [this](const DisplayOptionsForm& f) { displayOptionsSaved(f); };
            d.exec();
            return true;
        }
        case cmd::Colors:
            // The result is dropped: true from run means the command was served, even when no
            // colour was chosen.
            chooseColour();
            return true;
        case cmd::ChangeAlphabet: {
            AlphabetChangeDialog d(app_, owner);
            d.applied = [this] { alphabetChanged(); };
            d.exec();
            return true;
        }
        case cmd::ListView: {
            ListViewDialog d(app_, owner);
            d.saved = [this] {
                heading_.repaint();
                // FillFromTop recomputes the tab stops from the column edges before it reads rows,
                // and leaves no row selected.
                list_.FillFromTop();
            };
            d.exec();
            return true;
        }
        case cmd::FieldNames: {
            FieldNamesDialog d(app_, owner);
            d.saved = [this] {
                topBar_.update();
                heading_.repaint();
            };
            d.exec();
            return true;
        }
        case cmd::SpeedSearchSetting: {
            SpeedKeyDialog d(app_, owner);
            d.exec();
            return true;
        }
        case cmd::NumberBusiness:
        case cmd::NumberResidence:
        case cmd::NumberExt:
            topBar_.SetNumberChoice(command);
            return true;
        default:
            return false;
    }
}

void OptionsCommands::displayOptionsSaved(const DisplayOptionsForm& form) {
    heading_.resetOffset();
    // Zeroed before the refill below: with horizontal scrolling on, FillFromTop saves this
    // position and restores it afterwards.
    list_.setHorizontalPos(0);
    heading_.update();
    if (form.scrollChanged())
        list_.FillFromTop();
    if (form.alphabetChanged()) {
        const bool on = app_.settings.Alpha != 0;
        alpha_.setEnabled(on);
        alpha_.setVisible(on);
        // The flag holds until the list's takeErase consumes it, so it permits one erase.
        list_.EraseOnce = true;
        if (QWidget* main = app_.mainWindow) {
            const int h = HeightAfterAlphabetSwitch(main->height());
            main->resize(main->width(), std::max(h, main->minimumHeight()));
        }
    }
}

void OptionsCommands::alphabetChanged() {
    alpha_.update();
    list_.EraseOnce = true;
}

bool OptionsCommands::chooseColour() {
    if (!ChooseListColour(app_.settings, app_.mainWindow, colourChooser))
        return false;
    // Set ahead of the repaint, so a paint it triggers already finds the flag.
    list_.EraseOnce = true;
    list_.repaint(true);
    // The widget pointer starts out null and is optional.
    if (listWidget)
        listWidget->update();
    return true;
}

}  // namespace listview
