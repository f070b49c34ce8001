/*
 * Takes a number to dial from the clipboard and asks the user about doubtful ones.
 * FetchClipboardNumber reduces the text with ClipboardNumberOf, then either returns it or shows a
 * message and returns nothing.
 */
#include "dialing/clipboard_number.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QRegularExpression>

#include "platform/ui.h"
#include "resources/strings.h"

namespace dialing {

QString ClipboardNumberOf(const QString& text) {
    // Without a line break the index is -1, and left(-1) keeps the whole text. A text that starts
    // with a break gives an empty number.
    const qsizetype end = text.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    // Trimming comes before the cut, so leading blanks do not use up the 40 characters.
    return text.left(end).trimmed().left(kClipboardNumberMax);
}

std::optional<QString> FetchClipboardNumber(ui::Ui& theUi, QWidget* owner) {
    auto box = [&](int text, unsigned flags) {
        return theUi.messageBox(owner, res::LoadString(text),
                                res::LoadString(res::kCaptionInformation), flags);
    };
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data) {
        box(61, ui::MB_OK | ui::MB_ICONEXCLAMATION);
        return std::nullopt;
    }
    const QString number = data->hasText() ? ClipboardNumberOf(data->text()) : QString();
    if (number.isEmpty()) {
        box(60, ui::MB_OK | ui::MB_ICONEXCLAMATION);
        return std::nullopt;
    }
    for (QChar c : number) {
        if (c < u'0' || c > u'9') {
            if (box(62, ui::MB_YESNO | ui::MB_ICONEXCLAMATION) != ui::IDYES)
                return std::nullopt;
            // One question covers the whole number: 555-0100 asks at the hyphen and looks no
            // further.
            break;
        }
    }
    return number;
}

}  // namespace dialing
