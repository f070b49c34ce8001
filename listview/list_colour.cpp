/*
 * Reads the list's background colour from the settings and lets the user replace it. The chooser
 * is passed in, so the command does not depend on a particular dialog.
 */
#include "listview/list_colour.h"

#include <QColorDialog>

#include "core/settings.h"
#include "core/settings_keys.h"
#include "core/status.h"

namespace listview {

// Each component is clamped, so a stored 300 counts as 255 and -5 as 0.
QColor ListBackground(const tv::AppSettings& s) {
    return QColor(qBound(0, s.RColor, 255), qBound(0, s.GColor, 255), qBound(0, s.BColor, 255));
}

std::optional<QColor> ChooseColourWithDialog(QWidget* owner, const QColor& initial) {
    for (int i = 0; i < QColorDialog::customCount(); ++i)
        QColorDialog::setCustomColor(i, Qt::white);
    const QColor c = QColorDialog::getColor(initial, owner);
    // QColorDialog returns an invalid colour on Cancel.
    if (!c.isValid())
        return std::nullopt;
    return c;
}

bool ChooseListColour(tv::AppSettings& s, QWidget* owner, const ColourChooser& chooser) {
    const std::optional<QColor> c = chooser ? chooser(owner, ListBackground(s)) : std::nullopt;
    if (!c)
        return false;
    s.RColor = c->red();
    s.GColor = c->green();
    s.BColor = c->blue();
    using tv::AppSettings;
    int rc = 0;
    // A failed write does not stop the following ones; rc keeps the first error, so the user gets
    // a single report.
    for (int AppSettings::*m : {&AppSettings::RColor, &AppSettings::GColor, &AppSettings::BColor})
        if (const int w = tv::WriteSetting(s, m); w != 0 && rc == 0)
            rc = w;
    if (const int w = tv::WriteSettingKey(tv::kListBackgroundKey, 0); w != 0 && rc == 0)
        rc = w;
    if (rc != 0)
        tv::ReportWriteFailure(owner, QStringLiteral("The list colour was not saved."), rc,
                               QStringLiteral("TVPX.INI could not be written."));
    // True even after a failed write, because `s` already holds the new colour.
    return true;
}

}  // namespace listview
