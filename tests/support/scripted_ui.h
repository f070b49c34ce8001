#pragma once
// A Ui for tests: records every message box, cursor change, beep and file dialog, and
// answers from a script. With the script empty, a box answers its first button (IDOK,
// IDYES, IDRETRY) and a file, print, printer setup or font dialog answers Cancel.

#include <QFont>
#include <QPrinter>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "platform/ui.h"

namespace testenv {

struct HelpRequest {
    QString file;
    ui::HelpCommand command;
    int context;
};

struct ShownBox {
    QString text;
    QString caption;
    unsigned flags;
};

/// A scripted answer of the print dialog: the choice, and the PDF file or printer it sets
/// on the printer (empty: the printer stays as it was).
struct PrintAnswer {
    ui::PrintChoice choice;
    QString pdfPath;
    QString printerName;
    std::optional<QPageLayout> pageLayout;  // the page setup chosen in the dialog
};

class ScriptedUi : public ui::Ui {
  public:
    std::deque<int> answers;           // next answers of message boxes
    std::deque<ui::FileChoice> files;  // next answers of file dialogs
    std::vector<ShownBox> boxes;       // every box shown, in order
    std::vector<ui::FileRequest> fileRequests;
    std::vector<ui::Cursor> cursors;
    std::vector<HelpRequest> helps;  // every help request, in order
    int beeps = 0;
    std::deque<PrintAnswer> prints;               // next answers of print dialogs
    std::deque<QString> setups;                   // next printer setup answers ("": Cancel)
    std::deque<std::optional<QFont>> fonts;       // next font dialog answers (none: Cancel)
    std::vector<QString> printDialogPrinters;     // the printer each print dialog started with
    std::vector<QPageLayout> printDialogLayouts;  // and its page setup
    std::vector<QFont> fontRequests;              // the font each font dialog started with
    int printerSetups = 0;
    // Runs as each box is shown, before it answers: what happens while a box is on screen
    // (another user acting while the program waits for the user).
    std::function<void(const ShownBox&)> whileShown;

    int messageBox(QWidget*, const QString& text, const QString& caption, unsigned flags) override {
        boxes.push_back({text, caption, flags});
        if (whileShown)
            whileShown(boxes.back());
        if (!answers.empty()) {
            int a = answers.front();
            answers.pop_front();
            return a;
        }
        switch (flags & ui::MB_TYPEMASK) {
            case ui::MB_YESNO:
            case ui::MB_YESNOCANCEL:
                return ui::IDYES;
            case ui::MB_RETRYCANCEL:
                return ui::IDRETRY;
            default:
                return ui::IDOK;
        }
    }
    void setCursor(ui::Cursor c) override { cursors.push_back(c); }
    void beep() override { ++beeps; }
    ui::FileChoice openFile(QWidget*, const ui::FileRequest& req) override { return next(req); }
    ui::FileChoice saveFile(QWidget*, const ui::FileRequest& req) override { return next(req); }
    void winHelp(const QString& file, ui::HelpCommand command, int context) override {
        helps.push_back({file, command, context});
    }

    ui::PrintChoice printDialog(QWidget*, QPrinter& printer) override {
        printDialogPrinters.push_back(printer.printerName());
        printDialogLayouts.push_back(printer.pageLayout());
        if (prints.empty())
            return {};
        PrintAnswer a = prints.front();
        prints.pop_front();
        if (!a.printerName.isEmpty())
            printer.setPrinterName(a.printerName);
        if (a.pageLayout)
            printer.setPageLayout(*a.pageLayout);
        if (!a.pdfPath.isEmpty()) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(a.pdfPath);
        }
        printer.setCopyCount(a.choice.copies);
        return a.choice;
    }
    bool printerSetup(QWidget*, QPrinter& printer) override {
        ++printerSetups;
        if (setups.empty())
            return false;
        QString name = setups.front();
        setups.pop_front();
        if (name.isEmpty())
            return false;
        printer.setPrinterName(name);
        return true;
    }
    bool chooseFont(QWidget*, QFont& font) override {
        fontRequests.push_back(font);
        if (fonts.empty())
            return false;
        std::optional<QFont> f = fonts.front();
        fonts.pop_front();
        if (!f)
            return false;
        font = *f;
        return true;
    }

  private:
    ui::FileChoice next(const ui::FileRequest& req) {
        fileRequests.push_back(req);
        if (files.empty())
            return {};
        ui::FileChoice f = files.front();
        files.pop_front();
        return f;
    }
};

}  // namespace testenv
