#pragma once
// The main window with its real children over a real contact file, offscreen, for the
// record dialog tests: commands run through WNDPROC, and a modal dialog they open is
// driven by a step that runs once the dialog is up.

#include <gtest/gtest.h>

#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>

#include "core/app.h"
#include "tests/records/records_fixture.h"
#include "tests/support/scripted_ui.h"

namespace tv {
class MainWindow;
class RecordListOps;
}  // namespace tv

namespace testenv {

class WindowTest : public ::testing::Test {
  protected:
    ScriptedUi ui;
    tv::App app{ui};
    std::unique_ptr<tv::MainWindow> window;

    WindowTest();
    ~WindowTest() override;

    /// Makes `records` the contact file and opens the main window on it.
    void start(const std::vector<Fields>& records);
    std::filesystem::path path() const { return path_; }
    tv::RecordListOps& list();

    /// Runs `command` through WNDPROC; `inDialog` runs on the modal dialog it opens (the
    /// dialog must be closed by it). False when the command did not run.
    bool run(int command, const std::function<void(QWidget*)>& inDialog = {});
    /// Selects the list row showing record `recno`.
    void selectRecord(long recno);
    std::vector<QString> boxTexts() const;

  private:
    std::filesystem::path dir_;
    std::filesystem::path path_;
};

/// The child of `w` of type T named `name`.
template <class T>
T* child(QWidget* w, const char* name) {
    return w->findChild<T*>(QString::fromLatin1(name));
}

}  // namespace testenv
