#include "listview/number_choice.h"

namespace listview {

NumberChoice NumberChoiceFor(int command, const NumberChoice& current) {
    if (command < kChooseBusiness || command > kChooseExt)
        return current;
    NumberChoice c{0, 0, 0};
    c[command - kChooseBusiness] = 1;
    return c;
}

}  // namespace listview
