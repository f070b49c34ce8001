/*
 * Puts a real main window over a freshly made contact file and drives it as a user would. The
 * constructor prepares a directory for the running test, start() creates the file and the window
 * on it, and only then can run(), list() and selectRecord() be used, since they reach through the
 * window.
 */
#include "tests/records/window_fixture.h"

#include <QApplication>
#include <QTimer>
#include <cstdlib>

#include "app/main_window.h"
#include "core/data_file_lifecycle.h"
#include "core/main_children.h"
#include "core/record_store.h"
#include "listview/create_main_children.h"
#include "tests/support/test_env.h"

namespace testenv {

WindowTest::WindowTest() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = testDir() / (std::string(info->test_suite_name()) + "." + info->name());
    std::filesystem::create_directories(dir_ / "home");
    setenv("TELVORA_HOME", (dir_ / "home").c_str(), 1);
    std::filesystem::current_path(dir_);
    // The settings directory is shared by all tests of the process, so settings saved by an
    // earlier test would otherwise carry over.
    std::filesystem::remove(settingsDir() / "TVPX.INI");
    path_ = dir_ / "TELVORA.DBF";
}

WindowTest::~WindowTest() {
    // The window goes first, while the application object and the scripted Ui it works with still
    // exist.
    window.reset();
}

void WindowTest::start(const std::vector<Fields>& records) {
    MakeContacts(path_, records);
    app.contactPath = QString::fromStdString(path_.string());
    app.createMainChildren = listview::CreateMainChildren;
    window = std::make_unique<tv::MainWindow>(app);
    // A failed assertion leaves only start(); the test body that called it goes on.
    ASSERT_TRUE(tv::StartContactFile());
    tv::CountContacts();
    list().ReadFirst();
    list().ReadLast();
    window->resize(760, 520);
    window->show();
    window->layoutChildren();
    list().FillFromTop();
    QApplication::processEvents();
}

tv::RecordListOps& WindowTest::list() {
    return *window->children().listOps;
}

bool WindowTest::run(int command, const std::function<void(QWidget*)>& inDialog) {
    // The timer waits for the command's modal dialog and acts on it once; it is gone when
    // the command has returned.
    QTimer timer;
    timer.setInterval(5);
    bool ran = false;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        // Stopped before the step runs, because a step that processes events would otherwise be
        // entered again by the next tick.
        timer.stop();
        ran = true;
        inDialog(modal);
    });
    if (inDialog)
        timer.start();
    // A modal dialog keeps this call from returning, and its event loop is what lets the timer
    // fire.
    const bool served = window->WNDPROC(command, 0);
    timer.stop();
    QApplication::processEvents();
    return served && (!inDialog || ran);
}

void WindowTest::selectRecord(long recno) {
    list().ShowFromRecord(recno);
    list().SelectRecordRow(recno);
}

std::vector<QString> WindowTest::boxTexts() const {
    std::vector<QString> out;
    for (const ShownBox& b : ui.boxes)
        out.push_back(b.text);
    return out;
}

}  // namespace testenv
