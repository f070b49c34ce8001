/*
 * Event filter that turns F1 into a help request to the window containing the widget that received
 * the key. The property wins over the method, and an F1 that neither answers travels on.
 */
#include "app/dialog_help_hook.h"

#include <QKeyEvent>
#include <QMetaObject>
#include <QWidget>

#include "core/app.h"

namespace tv {

DialogHelpHook::DialogHelpHook(App& app, QObject* parent) : QObject(parent), app_(app) {}

bool DialogHelpHook::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    QWidget* dialog = widget ? widget->window() : nullptr;
    if (!dialog)
        return false;
    const QVariant context = dialog->property("helpContext");
    if (context.isValid()) {
        app_.ui().winHelp(QStringLiteral("TVPX.HLP"), ui::HelpCommand::Context, context.toInt());
        return true;
    }
    if (dialog->metaObject()->indexOfMethod("helpRequested()") >= 0) {
        // Queued, so the method runs from the event loop, after this key press is finished.
        QMetaObject::invokeMethod(dialog, "helpRequested", Qt::QueuedConnection);
        return true;
    }
    return false;
}

}  // namespace tv
