/*
 * Turns a number command into a choice with one entry set.
 */
#include "listview/number_choice.h"
#include "core/command_ids.h"

namespace listview {

NumberChoice NumberChoiceFor(int command, const NumberChoice& current) {
    if (command < cmd::NumberBusiness || command > cmd::NumberExt)
        return current;
    NumberChoice c{0, 0, 0};
    // Command 113 gives index 2, so {0, 0, 1}.
    c[command - cmd::NumberBusiness] = 1;
    return c;
}

}  // namespace listview
