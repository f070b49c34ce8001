#include "records/dialog_messages.h"

#include "core/app.h"
#include "resources/strings.h"

namespace records {

void InfoString(QWidget* owner, int id) {
    tv::StringBox(owner, id, res::kCaptionInformation, ui::MB_OK | ui::MB_ICONINFORMATION);
}

void InfoText(QWidget* owner, const QString& text) {
    tv::App::current().ui().messageBox(owner, text, res::LoadString(res::kCaptionInformation),
                                       ui::MB_OK | ui::MB_ICONINFORMATION);
}

void ErrorText(QWidget* owner, const QString& text) {
    tv::App::current().ui().messageBox(owner, text, res::LoadString(res::kCaptionError), ui::MB_OK);
}

}  // namespace records
