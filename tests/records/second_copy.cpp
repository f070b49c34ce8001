// A second running copy of the program for the record tests: the application object, the
// main window with its real record list and the contact file, in a process of its own
// (offscreen). It reads commands from its standard input, one a line:
//   rows                 reads the list afresh from the top and prints its rows, " | " between
//   note RECNO           prints the note of the record (line ends shown as \n), or "unreadable"
//   close / open         closes the contact file / opens it again
// and answers every message box with its first button.
#include <QApplication>
#include <iostream>
#include <string>

#include "app/main_window.h"
#include "core/app.h"
#include "core/contact_store.h"
#include "core/data_file_lifecycle.h"
#include "core/main_children.h"
#include "listview/create_main_children.h"
#include "platform/ui.h"

namespace {

class AnswerFirst : public ui::Ui {
  public:
    int messageBox(QWidget*, const QString&, const QString&, unsigned flags) override {
        return (flags & ui::MB_TYPEMASK) == ui::MB_YESNO ? ui::IDYES : ui::IDOK;
    }
    void setCursor(ui::Cursor) override {}
    void beep() override {}
    ui::FileChoice openFile(QWidget*, const ui::FileRequest&) override { return {}; }
    ui::FileChoice saveFile(QWidget*, const ui::FileRequest&) override { return {}; }
    void winHelp(const QString&, ui::HelpCommand, int) override {}
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    if (argc != 2)
        return 2;
    AnswerFirst ui;
    tv::App app(ui);
    app.contactPath = QString::fromLocal8Bit(argv[1]);
    app.createMainChildren = listview::CreateMainChildren;
    tv::MainWindow window(app);
    if (!tv::StartContactFile())
        return 1;
    window.resize(700, 500);
    window.show();
    window.layoutChildren();
    tv::RecordListOps& list = *window.children().listOps;
    std::cout << "ready" << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
        QApplication::processEvents();
        if (line == "rows") {
            list.ReadFirst();
            list.ReadLast();
            list.FillFromTop();
            std::string out;
            for (int i = 0; i < list.rowCount(); ++i) {
                tv::ContactRecord rec;
                if (app.contactFile.ReadContact(list.RecordOfRow(i), rec) != 0)
                    continue;
                out +=
                    (i ? " | " : "") + std::string(rec.LNAME) + "," + rec.FNAME + "," + rec.PHONE;
            }
            std::cout << out << std::endl;
        } else if (line.rfind("note ", 0) == 0) {
            QByteArray note;
            if (app.contactFile.ReadNote(std::stol(line.substr(5)), note) != 0) {
                std::cout << "unreadable" << std::endl;
                continue;
            }
            note.replace("\r\n", "\\n");
            std::cout << note.toStdString() << std::endl;
        } else if (line == "close") {
            (void)tv::CloseContactFile();
            std::cout << "closed" << std::endl;
        } else if (line == "open") {
            std::cout << (tv::OpenContactFile(true) ? "opened" : "failed") << std::endl;
        } else {
            std::cout << "unknown" << std::endl;
        }
    }
    window.destroyWindow();
    tv::ShutdownContactFile();
    return 0;
}
