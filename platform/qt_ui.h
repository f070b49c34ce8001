#pragma once
// The Ui seam on real Qt widgets: QMessageBox, override cursors, QApplication::beep,
// QFileDialog and the help window.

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

    HelpViewer& help() { return help_; }

  private:
    HelpViewer help_;
    bool overridden_ = false;
};

}  // namespace platform
