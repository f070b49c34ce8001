/*
 * Carries out the program's user interface requests with modal Qt dialogs and turns their results
 * back into the program's own answer codes and choice structures. A message box splits its flags
 * into buttons, icon and default button, then maps the clicked button back to its answer. File,
 * font and printer requests block until their dialog closes. The cursor requests work on the
 * application-wide stack of override cursors, which message boxes also touch while they are open.
 */
#include "platform/qt_ui.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QCursor>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

#include "platform/printer_setup_dialog.h"

namespace platform {
namespace {

struct ButtonAnswer {
    QMessageBox::StandardButton button;
    int answer;
};

// The order of the entries matters: messageBox() adds the buttons in this order, takes the second
// as the default for MB_DEFBUTTON2, and searches from the front when no button was clicked. An
// unlisted type gets a lone OK, so the list is never empty.
std::vector<ButtonAnswer> buttonsFor(unsigned type) {
    switch (type) {
        case ui::MB_OKCANCEL:
            return {{QMessageBox::Ok, ui::IDOK}, {QMessageBox::Cancel, ui::IDCANCEL}};
        case ui::MB_YESNOCANCEL:
            return {{QMessageBox::Yes, ui::IDYES},
                    {QMessageBox::No, ui::IDNO},
                    {QMessageBox::Cancel, ui::IDCANCEL}};
        case ui::MB_YESNO:
            return {{QMessageBox::Yes, ui::IDYES}, {QMessageBox::No, ui::IDNO}};
        case ui::MB_RETRYCANCEL:
            return {{QMessageBox::Retry, ui::IDRETRY}, {QMessageBox::Cancel, ui::IDCANCEL}};
        default:
            return {{QMessageBox::Ok, ui::IDOK}};
    }
}

QMessageBox::Icon iconFor(unsigned flags) {
    switch (flags & ui::MB_ICONMASK) {
        case ui::MB_ICONSTOP:
            return QMessageBox::Critical;
        case ui::MB_ICONQUESTION:
            return QMessageBox::Question;
        case ui::MB_ICONEXCLAMATION:
            return QMessageBox::Warning;
        case ui::MB_ICONINFORMATION:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

// The window a box shows over: the owner's window, or, while that is not on the screen yet
// (a dialog telling something as it opens), the nearest window behind it that is.
QWidget* shownOwner(QWidget* owner) {
    // Climbs from window to parent window until one is visible. If none is, the owner itself is
    // returned, which may be null.
    for (QWidget* w = owner ? owner->window() : nullptr; w;
         w = w->parentWidget() ? w->parentWidget()->window() : nullptr)
        if (w->isVisible())
            return w;
    return owner;
}

QString filterText(const QStringList& filters) {
    return filters.join(QStringLiteral(";;"));
}

}  // namespace

int QtUi::messageBox(QWidget* owner, const QString& text, const QString& caption, unsigned flags) {
    QMessageBox box(iconFor(flags), caption, text, QMessageBox::NoButton, shownOwner(owner));
    std::vector<ButtonAnswer> answers = buttonsFor(flags & ui::MB_TYPEMASK);
    // Runs parallel to answers: the button at index i stands for the answer at index i.
    std::vector<QAbstractButton*> buttons;
    for (const ButtonAnswer& s : answers)
        buttons.push_back(box.addButton(s.button));
    // The second button is the default only if there is one: MB_YESNO with MB_DEFBUTTON2 gives
    // index 1, No, while an OK box stays at index 0.
    size_t def = (flags & ui::MB_DEFBUTTON2) && answers.size() > 1 ? 1 : 0;
    box.setDefaultButton(static_cast<QPushButton*>(buttons[def]));
    // The arrow while a box is up, whatever the program showed before.
    bool hadOverride = QApplication::overrideCursor() != nullptr;
    // The arrow is pushed on top of the existing override and popped after exec(), so the earlier
    // cursor comes back. The flag is kept from before the box so that the pop matches the push.
    if (hadOverride)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    box.exec();
    if (hadOverride)
        QApplication::restoreOverrideCursor();
    QAbstractButton* clicked = box.clickedButton();
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i] == clicked)
            return answers[i].answer;
    // Closed without a button: the cancel answer where there is one, else the first.
    for (const ButtonAnswer& s : answers)
        if (s.answer == ui::IDCANCEL || s.answer == ui::IDNO)
            return s.answer;
    // Reached by a box with neither Cancel nor No, such as a plain OK box, which answers IDOK.
    return answers.front().answer;
}

void QtUi::setCursor(ui::Cursor c) {
    if (c == ui::Cursor::Arrow) {
        // Qt stacks override cursors, so one restore could uncover an older one; the loop empties
        // the stack, whoever pushed the entries.
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        overridden_ = false;
        return;
    }
    QCursor cursor(c == ui::Cursor::Wait ? Qt::WaitCursor : Qt::CrossCursor);
    // A cursor set here earlier is changed in place, so going from wait to cross keeps one entry
    // instead of two. The stack is checked too, because changing an override has no effect once
    // the stack is empty.
    if (overridden_ && QApplication::overrideCursor())
        QApplication::changeOverrideCursor(cursor);
    else
        QApplication::setOverrideCursor(cursor);
    overridden_ = true;
}

void QtUi::beep() {
    QApplication::beep();
}

ui::FileChoice QtUi::openFile(QWidget* owner, const ui::FileRequest& req) {
    // Passed to the dialog as the preselected filter and overwritten with the user's pick. An
    // index out of range gives an empty text, not a failure.
    QString selected = req.filters.value(req.filterIndex);
    QString path = QFileDialog::getOpenFileName(owner, req.caption, req.startPath,
                                                filterText(req.filters), &selected);
    // A cancelled dialog gives an empty path. A filter text not found in the list gives -1, which
    // is raised to 0, so the index is never negative.
    return {path, static_cast<int>(std::max<qsizetype>(0, req.filters.indexOf(selected)))};
}

ui::FileChoice QtUi::saveFile(QWidget* owner, const ui::FileRequest& req) {
    QString selected = req.filters.value(req.filterIndex);
    // Qt itself asks before an existing file is chosen for overwriting.
    QString path = QFileDialog::getSaveFileName(owner, req.caption, req.startPath,
                                                filterText(req.filters), &selected);
    return {path, static_cast<int>(std::max<qsizetype>(0, req.filters.indexOf(selected)))};
}

void QtUi::winHelp(const QString& file, ui::HelpCommand command, int context) {
    switch (command) {
        case ui::HelpCommand::Context:
            help_.showContext(context);
            break;
        case ui::HelpCommand::Index:
            help_.showIndex(file);
            break;
        case ui::HelpCommand::Quit:
            help_.quit();
            break;
    }
}

ui::PrintChoice QtUi::printDialog(QWidget* owner, QPrinter& printer) {
    QPrintDialog dialog(&printer, owner);
    // This replaces Qt's default options, so a choice is offered between everything and the
    // selection, but not a page range.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintSelection |
                      QAbstractPrintDialog::PrintCollateCopies |
                      QAbstractPrintDialog::PrintShowPageSize);
    dialog.setPrintRange(QAbstractPrintDialog::AllPages);
    auto* toText = new QCheckBox(QStringLiteral("Print to file (TV_LIST.TXT)"), &dialog);
    toText->setObjectName(QStringLiteral("printToTextFile"));
    toText->setAccessibleName(QStringLiteral("Print to file (TV_LIST.TXT)"));
    // Beside the dialog's buttons where the layout allows, else as a tab of its options.
    if (auto* box = qobject_cast<QBoxLayout*>(dialog.layout()))
        box->insertWidget(box->count() - 1, toText);
    else
        dialog.setOptionTabs({toText});
    ui::PrintChoice choice;
    if (dialog.exec() != QDialog::Accepted)
        return choice;
    choice.accepted = true;
    choice.selection = dialog.printRange() == QAbstractPrintDialog::Selection;
    choice.toTextFile = toText->isChecked();
    // The accepted dialog has stored its settings in the printer, so the copies are read from
    // there, with at least 1 reported.
    choice.copies = printer.copyCount() < 1 ? 1 : printer.copyCount();
    return choice;
}

bool QtUi::printerSetup(QWidget* owner, QPrinter& printer) {
    PrinterSetupDialog dialog(printer, owner);
    // False does not mean the printer is unchanged: a page setup confirmed inside the dialog stays
    // even when the dialog is cancelled.
    return dialog.exec() == QDialog::Accepted;
}

bool QtUi::chooseFont(QWidget* owner, QFont& font) {
    bool ok = false;
    const QFont chosen =
        QFontDialog::getFont(&ok, font, owner, QStringLiteral("Font"), QFontDialog::ScalableFonts);
    // The caller's font is both the starting choice and the result, and is written only after OK.
    if (ok)
        font = chosen;
    return ok;
}

}  // namespace platform
