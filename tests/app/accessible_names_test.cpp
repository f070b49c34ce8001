// Every control of every window a user can open from the main window has a name a screen
// reader can say. The real main window with its real children and subsystems runs offscreen
// over a real contact file; each command of the table opens its windows (a window that
// opens another, as the log's date query opens the log, is answered so that the next one
// shows), and every visible control a user can reach is asked for its accessible name, as
// the desktop's accessibility bridge asks it.
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QPrinter>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "app/main_window.h"
#include "calllog/log_controls.h"
#include "core/app.h"
#include "core/command_ids.h"
#include "core/data_file_lifecycle.h"
#include "core/record_store.h"
#include "core/settings.h"
#include "dialing/no_number_dialog.h"
#include "listview/create_main_children.h"
#include "platform/help_viewer.h"
#include "platform/printer_setup_dialog.h"
#include "printing/progress_dialog.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/test_env.h"

using namespace tv;

namespace {

// What a screen reader says for `w`.
QString AccessibleName(QWidget* w) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    return a ? a->text(QAccessible::Name).trimmed() : QString();
}

// A control a user reaches with the keyboard or the mouse: buttons of every kind, and any
// widget that takes the focus by Tab (boxes, lists, editors). Scroll bars are parts of the
// list or editor they scroll.
bool IsControl(QWidget* w) {
    if (qobject_cast<QScrollBar*>(w))
        return false;
    return qobject_cast<QAbstractButton*>(w) || (w->focusPolicy() & Qt::TabFocus);
}

// The visible controls of `window` with no accessible name, described for the failure.
QStringList UnnamedControls(QWidget* window) {
    QStringList out;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || !IsControl(w) || !AccessibleName(w).isEmpty())
            continue;
        QString what = QString::fromLatin1(w->metaObject()->className());
        if (!w->objectName().isEmpty())
            what += u' ' + w->objectName();
        const QVariant id = w->property("controlId");
        if (id.isValid())
            what += QStringLiteral(" id ") + id.toString();
        out << what;
    }
    return out;
}

// One entry of the table: a command and the windows it opens, by title, in order. Each
// window but the last is accepted (its OK opens the next), or the control `openWith` in it
// is clicked; the last is cancelled. `row` is the list row selected first; `file` the file
// the command's file dialog answers (a fixture written by the test).
struct Opened {
    const char* what;
    int command;
    long lParam;
    QStringList titles;
    int openWith = 0;
    int row = 0;
    const char* file = nullptr;
};

// Clicks the button whose control id is `id` in `window`, from the event loop.
bool ClickLater(QWidget* window, int id) {
    for (auto* b : window->findChildren<QAbstractButton*>())
        if (b->property("controlId").toInt() == id) {
            QTimer::singleShot(0, b, &QAbstractButton::click);
            return true;
        }
    return false;
}

class AccessibleNamesTest : public ::testing::TestWithParam<Opened> {
  protected:
    void SetUp() override {
        std::filesystem::remove(testenv::settingsDir() / "TVPX.INI");
        path_ = testenv::testDir() / "NAMES.DBF";
        std::filesystem::remove(path_);
        std::filesystem::remove(testenv::testDir() / "NAMES.MDX");
        std::filesystem::remove(testenv::testDir() / "NAMES.DBT");
        app_.contactPath = QString::fromStdString(path_.string());
        app_.createMainChildren = listview::CreateMainChildren;
        LoadSettings(app_.settings);  // the field captions the dialogs show, as at start-up
        // A real pty stands for the modem's serial port, so the dial box opens.
        ASSERT_EQ(openpty(&master_, &slave_, ptyName_, nullptr, nullptr), 0);
        app_.settings.Port = QString::fromLatin1(ptyName_);
        window_ = std::make_unique<MainWindow>(app_);
        ASSERT_TRUE(StartContactFile());  // no file yet: created (the box answers Yes)
        // Davis has no number: dialing him asks which number to use.
        const char* names[] = {"Adams", "Baker", "Clark", "Davis"};
        for (int i = 0; i < 4; ++i) {
            app_.contactRecord = {};
            std::snprintf(app_.contactRecord.LNAME, sizeof app_.contactRecord.LNAME, "%s",
                          names[i]);
            if (i < 3)
                std::snprintf(app_.contactRecord.PHONE, sizeof app_.contactRecord.PHONE,
                              "555-01%02d", i);
            long recno = 0;
            ASSERT_EQ(app_.contactFile.AppendContact(app_.contactRecord, recno), 0);
        }
        CountContacts();
        window_->children().listOps->ReadFirst();
        window_->children().listOps->ReadLast();
        window_->resize(700, 500);
        window_->show();
        window_->layoutChildren();
        window_->children().listOps->selectRow(GetParam().row);
        if (GetParam().file)
            ui_.files.push_back({QString::fromStdString(fixture(GetParam().file).string())});
        QApplication::processEvents();
    }

    // The file a command's file dialog answers: a delimited text of two contacts, or a
    // dBase file (a copy of the contact file).
    std::filesystem::path fixture(const std::string& name) {
        const std::filesystem::path p = testenv::testDir() / name;
        if (name.ends_with(".DBF")) {
            // With its production index and memo file: the file says it has them.
            for (const char* ext : {".DBF", ".MDX", ".DBT"}) {
                std::filesystem::path from = path_, to = p;
                std::filesystem::copy_file(from.replace_extension(ext), to.replace_extension(ext),
                                           std::filesystem::copy_options::overwrite_existing);
            }
        } else {
            std::ofstream(p)
                << "\"Evans\",\"Anna\",\"555-0199\"\n\"Foster\",\"Ben\",\"555-0198\"\n";
        }
        return p;
    }
    void TearDown() override {
        window_.reset();
        close(master_);
        close(slave_);
    }

    testenv::ScriptedUi ui_;
    App app_{ui_};
    std::filesystem::path path_;
    std::unique_ptr<MainWindow> window_;
    int master_ = -1, slave_ = -1;
    char ptyName_[256] = {};
};

TEST_P(AccessibleNamesTest, EveryVisibleControlHasAName) {
    const Opened& entry = GetParam();
    QStringList seen;
    QStringList unnamed;
    QWidget* last = nullptr;
    std::vector<QPointer<QDialog>> opened;
    // Watches for each window as it becomes the one the user works in: a modal dialog in
    // its own loop, or the dial box (a window beside the main window).
    QTimer poll;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w && window_->dialBox() && window_->dialBox()->isVisible())
            w = window_->dialBox();
        if (!w || w == last) {
            if (clock.elapsed() > 60000)
                poll.stop();
            return;
        }
        last = w;
        seen << w->windowTitle();
        for (const QString& c : UnnamedControls(w))
            unnamed << w->windowTitle() + QStringLiteral(": ") + c;
        auto* dialog = qobject_cast<QDialog*>(w);
        if (dialog)
            opened.push_back(dialog);
        if (seen.size() < entry.titles.size() && entry.openWith) {
            EXPECT_TRUE(ClickLater(w, entry.openWith)) << entry.what;
        } else if (seen.size() < entry.titles.size() && dialog) {
            dialog->accept();
        } else {
            poll.stop();
            // Cancel what is open, newest first, each once its own loop runs again.
            for (auto it = opened.rbegin(); it != opened.rend(); ++it)
                if (*it)
                    QTimer::singleShot(0, it->data(), &QDialog::reject);
        }
    });
    poll.start(10);
    window_->WNDPROC(entry.command, entry.lParam);
    // The dial box stays open after the command returns: it is looked at from the loop.
    QElapsedTimer wait;
    wait.start();
    while (poll.isActive() && wait.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    // Closed, its deletion left pending: the window is then deleted with the box still
    // among its children, as at the program's end with a call open.
    if (window_->dialBox())
        window_->dialBox()->close();
    QStringList boxes;
    for (const auto& b : ui_.boxes)
        boxes << b.text;
    EXPECT_EQ(seen, entry.titles) << entry.what
                                  << "; boxes shown: " << boxes.join(u'|').toStdString();
    EXPECT_TRUE(unnamed.isEmpty()) << entry.what << ":\n" << unnamed.join(u'\n').toStdString();
}

const Opened kWindows[] = {
    {"add record", cmd::AddRecord, 0, {QStringLiteral("Add Record")}},
    {"edit record", cmd::EditRecord, 0, {QStringLiteral("Edit Record")}},
    {"attach note", cmd::AttachNote, 0, {QStringLiteral("Attach Note")}},
    {"extended search", cmd::Find, 0, {QStringLiteral("Extended Search")}},
    {"deleted records", cmd::DeletedRecords, 0, {QStringLiteral("Deleted Records")}},
    {"record information", cmd::RecordInfo, 0, {QStringLiteral("Record Information")}},
    {"view log", cmd::ViewLog, 0, {QStringLiteral("Log View")}},
    {"log query",
     cmd::ViewLog,
     0,
     {QStringLiteral("Log View"), QStringLiteral("Log View")},
     logctl::View},
    {"modem settings", cmd::ModemSettings, 0, {QStringLiteral("Modem Settings")}},
    {"redial settings", cmd::RedialSettings, 0, {QStringLiteral("Redial Settings")}},
    {"manual dial", cmd::ManualDial, 0, {QStringLiteral("Manual Dial")}},
    {"dial box", cmd::Dial, cmd::DialFromWindow, {QStringLiteral("Telvora Dial")}},
    {"number choice",
     cmd::Dial,
     cmd::DialFromWindow,
     {QString::fromLatin1(dialing::kNoNumberCaption)},
     0,
     3},
    {"delimited import",
     cmd::ImportDelimited,
     0,
     {QStringLiteral("Delimited ASCII Import ")},
     0,
     0,
     "PEOPLE.TXT"},
    {"dbase import", cmd::ImportDbase, 0, {QStringLiteral("dBase Import")}, 0, 0, "SOURCE.DBF"},
    {"display options", cmd::Display, 0, {QStringLiteral("Display Options")}},
    {"alphabet change", cmd::ChangeAlphabet, 0, {QStringLiteral("Alphabet Change")}},
    {"list view", cmd::ListView, 0, {QStringLiteral("List View")}},
    {"field names", cmd::FieldNames, 0, {QStringLiteral("Change Field Names")}},
    {"speed search key", cmd::SpeedSearchSetting, 0, {QStringLiteral("Speed Search Key Select")}},
    {"about", cmd::About, 0, {QStringLiteral("About Telvora C.E.")}},
};

INSTANTIATE_TEST_SUITE_P(Windows, AccessibleNamesTest, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<Opened>& info) {
                             std::string name;
                             for (const char* c = info.param.what; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += name.empty() || c[-1] == ' '
                                                 ? static_cast<char>(std::toupper(*c))
                                                 : *c;
                             return name;
                         });

// Windows the program shows through its own code rather than a command's dialog: the
// printing progress, the printer setup (the print dialog's Setup), the help window.
TEST(AccessibleNamesOfOtherWindows, EveryVisibleControlHasAName) {
    QPrinter printer;
    platform::HelpViewer help;
    struct Shown {
        const char* what;
        std::function<QWidget*()> show;
    };
    std::vector<std::unique_ptr<QWidget>> keep;
    const Shown windows[] = {
        {"printing progress",
         [&] {
             keep.push_back(std::make_unique<print::PrintProgressDialog>(
                 nullptr, QStringLiteral("Phone List"), QStringLiteral("PDF"),
                 QStringLiteral("FILE:")));
             return keep.back().get();
         }},
        {"printer setup",
         [&] {
             keep.push_back(std::make_unique<platform::PrinterSetupDialog>(printer, nullptr));
             keep.back()->show();
             return keep.back().get();
         }},
        {"help window",
         [&]() -> QWidget* {
             help.showContext(cmd::RecordInfo);
             return help.window();
         }},
    };
    for (const Shown& w : windows) {
        QWidget* window = w.show();
        ASSERT_NE(window, nullptr) << w.what;
        QApplication::processEvents();
        EXPECT_TRUE(window->isVisible()) << w.what;
        const QStringList unnamed = UnnamedControls(window);
        EXPECT_TRUE(unnamed.isEmpty()) << w.what << ":\n" << unnamed.join(u'\n').toStdString();
        window->close();
    }
}

}  // namespace
