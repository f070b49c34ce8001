#include "listview/list_colour.h"

#include <QColorDialog>

#include "core/settings.h"

namespace listview {

QColor ListBackground(const tv::AppSettings& s) {
    return QColor(qBound(0, s.RColor, 255), qBound(0, s.GColor, 255), qBound(0, s.BColor, 255));
}

std::optional<QColor> ChooseColourWithDialog(QWidget* owner, const QColor& initial) {
    for (int i = 0; i < QColorDialog::customCount(); ++i)
        QColorDialog::setCustomColor(i, Qt::white);
    const QColor c = QColorDialog::getColor(initial, owner);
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
    const QString color = QStringLiteral("Color");
    tv::WriteSettingInt(color, QStringLiteral("RColor"), static_cast<unsigned>(s.RColor));
    tv::WriteSettingInt(color, QStringLiteral("GColor"), static_cast<unsigned>(s.GColor));
    tv::WriteSettingInt(color, QStringLiteral("BColor"), static_cast<unsigned>(s.BColor));
    tv::WriteSettingInt(QStringLiteral("Display"), QStringLiteral("Background"), 0);
    return true;
}

}  // namespace listview
