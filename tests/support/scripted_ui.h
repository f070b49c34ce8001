#pragma once
// A Ui for tests: records every message box, cursor change, beep and file dialog, and
// answers from a script. With the script empty, a box answers its first button (IDOK,
// IDYES, IDRETRY) and a file dialog answers Cancel.

#include <deque>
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

class ScriptedUi : public ui::Ui {
  public:
    std::deque<int> answers;           // next answers of message boxes
    std::deque<ui::FileChoice> files;  // next answers of file dialogs
    std::vector<ShownBox> boxes;       // every box shown, in order
    std::vector<ui::FileRequest> fileRequests;
    std::vector<ui::Cursor> cursors;
    std::vector<HelpRequest> helps;  // every help request, in order
    int beeps = 0;

    int messageBox(QWidget*, const QString& text, const QString& caption, unsigned flags) override {
        boxes.push_back({text, caption, flags});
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
