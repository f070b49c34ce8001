/*
 * Colours dialog text through each widget's own palette.
 */
#include "dialing/dialog_parts.h"

#include <QGroupBox>

namespace dialing {

QGroupBox* BlueGroup(QWidget* parent, const char* title) {
    auto* g = new QGroupBox(QString::fromLatin1(title), parent);
    g->setAccessibleName(g->title());
    QPalette p = g->palette();
    p.setColor(QPalette::WindowText, QColor(0, 0, 255));
    g->setPalette(p);
    return g;
}

// Child widgets inherit the group's palette, so a caption inside it would be blue without a
// WindowText colour of its own.
void BlackText(QWidget* w) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, Qt::black);
    w->setPalette(p);
}

}  // namespace dialing
