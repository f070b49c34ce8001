#include "listview/dialog_buttons.h"

#include <QBoxLayout>
#include <QPushButton>

namespace listview {

std::vector<QPushButton*> AddDialogButtons(QBoxLayout* layout, QWidget* dialog,
                                           std::initializer_list<DialogButton> buttons,
                                           int defaultId, const std::function<void(int)>& press) {
    std::vector<QPushButton*> added;
    added.reserve(buttons.size());
    for (const DialogButton& b : buttons) {
        auto* button = new QPushButton(QString::fromLatin1(b.text), dialog);
        button->setObjectName(QStringLiteral("button%1").arg(b.id));
        button->setProperty("controlId", b.id);
        button->setAccessibleName(b.accessibleName
                                      ? QString::fromLatin1(b.accessibleName)
                                      : QString::fromLatin1(b.text).remove(QLatin1Char('&')));
        // A push button that has the focus answers Enter itself (Enter on a focused Cancel
        // must not save); the default button answers it everywhere else.
        button->setAutoDefault(true);
        if (b.id == defaultId)
            button->setDefault(true);
        if (press)
            QObject::connect(button, &QPushButton::clicked, dialog,
                             [press, id = b.id] { press(id); });
        layout->addWidget(button);
        added.push_back(button);
    }
    return added;
}

}  // namespace listview
