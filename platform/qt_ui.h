#pragma once
// The Ui seam on real Qt widgets: QMessageBox, override cursors, QApplication::beep,
// QFileDialog, the help window, QPrintDialog, the printer setup dialog and QFontDialog.

#include "platform/help_viewer.h"
#include "platform/ui.h"

namespace platform {

class QtUi : public ui::Ui {
  public:
    int messageBox(QWidget* owner, const QString& text, const QString& caption,
                   unsigned flags) override;
    void setCursor(ui::Cursor c) override;
    void beep() override;
    ui::FileChoice openFile(QWidget* owner, const ui::FileRequest& req) override;
    ui::FileChoice saveFile(QWidget* owner, const ui::FileRequest& req) override;
    void winHelp(const QString& file, ui::HelpCommand command, int context) override;
    ui::PrintChoice printDialog(QWidget* owner, QPrinter& printer) override;
    bool printerSetup(QWidget* owner, QPrinter& printer) override;
    bool chooseFont(QWidget* owner, QFont& font) override;

    HelpViewer& help() { return help_; }

  private:
    HelpViewer help_;
    bool overridden_ = false;
};

}  // namespace platform
