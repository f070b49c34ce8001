/*
 * Default answers for the printing dialogs: accepted stays false and the arguments stay untouched.
 */
#include "platform/ui.h"

namespace ui {

PrintChoice Ui::printDialog(QWidget*, QPrinter&) {
    return {};
}

bool Ui::printerSetup(QWidget*, QPrinter&) {
    return false;
}

bool Ui::chooseFont(QWidget*, QFont&) {
    return false;
}

}  // namespace ui
