/*
 * Keeps the pointer to the one live application object: the constructor sets it and the destructor
 * clears it. Code that may run outside that lifetime asks exists() first, because current() ends
 * the program when there is none.
 */
#include "core/app.h"

#include <cassert>
#include <cstdlib>

#include "resources/strings.h"

namespace tv {
namespace {
App* g_current = nullptr;
}

App::App(ui::Ui& theUi) : ui_(&theUi) {
    if (g_current)
        std::abort();  // two application objects at once is a bug
    g_current = this;
}

App::~App() {
    g_current = nullptr;
}

App& App::current() {
    if (!g_current)
        std::abort();
    return *g_current;
}

bool App::exists() {
    return g_current != nullptr;
}

int StringBox(QWidget* owner, int textId, int captionId, unsigned flags) {
    return App::current().ui().messageBox(owner, res::LoadString(textId),
                                          res::LoadString(captionId), flags);
}

}  // namespace tv
