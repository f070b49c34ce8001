#pragma once
// What the contact file tests share: an application object with a scripted Ui, a record
// of what the logic asked of the windows, and real data files made through the engine.

#include <gtest/gtest.h>

#include <QString>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/app.h"
#include "core/contact_hooks.h"
#include "engine/dbengine.h"
#include "tests/support/scripted_ui.h"

namespace testenv {

/// The windows as the contact logic sees them: every request is written down.
struct RecordingHooks : tv::ContactHooks {
    std::vector<std::string> calls;      // list operations in order
    std::map<int, bool> sortChecks;      // Sort menu item -> checked
    std::map<int, QString> recentItems;  // File menu recent items -> label
    int separators = 0;
    int applied = 0;  // applyViewState calls
    tv::FileViewState lastApplied;
    tv::FileViewState toCollect;  // what the windows hold, copied in before a save
    bool collect = false;
    bool rows = false;  // listHasRows answer

    void readFirstLast() override { calls.push_back("readFirstLast"); }
    bool listHasRows() override { return rows; }
    void fillFromTop() override { calls.push_back("fillFromTop"); }
    void selectRow(int row) override { calls.push_back("selectRow " + std::to_string(row)); }
    void clearAndRepaintList() override { calls.push_back("clearAndRepaintList"); }
    // Runs at each repaint of the status panel: what happens while the panel shows a step
    // of a long operation (another user acting meanwhile).
    std::function<void()> whileStatusShown;

    void statusChanged() override {
        calls.push_back("statusChanged");
        if (whileStatusShown)
            whileStatusShown();
    }
    void collectViewState(tv::FileViewState& s) override {
        if (collect)
            s = toCollect;
    }
    void applyViewState(const tv::FileViewState& s) override {
        ++applied;
        lastApplied = s;
    }
    void setSortCheck(int command, bool checked) override { sortChecks[command] = checked; }
    void appendRecentSeparator() override { ++separators; }
    void setRecentItem(int command, const QString& label) override { recentItems[command] = label; }

    /// The Sort menu item that carries the check mark (0 when none, -1 when several).
    int checkedSortItem() const {
        int found = 0;
        for (auto [cmd, on] : sortChecks)
            if (on)
                found = found ? -1 : cmd;
        return found;
    }
};

/// One record to put into a test file: field name -> text.
using Fields = std::map<std::string, std::string>;

/// Creates a table with `fields` and `tags` (null-terminated lists) holding `records`,
/// through an engine context of its own (closed again).
void MakeTable(const std::filesystem::path& path, const db::Field4Info* fields,
               const db::Tag4Info* tags, const std::vector<Fields>& records = {});
/// A contact file as the program creates it, holding `records`.
void MakeContactFile(const std::filesystem::path& path, const std::vector<Fields>& records = {});

/// Record numbers of `path` in the order of `tag` (a contact context of its own).
std::vector<long> RecordsInOrder(const std::filesystem::path& path, const char* tag);

class ContactTest : public ::testing::Test {
  protected:
    ScriptedUi ui;
    tv::App app{ui};
    RecordingHooks hooks;

    ContactTest();
    ~ContactTest() override;

    /// A path in this test's own directory (tests of one binary may share a process).
    std::filesystem::path file(const std::string& name) const { return dir_ / name; }
    /// This test's program directory (TELVORA_HOME), where tvpxcfg.dat lives.
    const std::filesystem::path& home() const { return home_; }
    static QString qpath(const std::filesystem::path& p) {
        return QString::fromStdString(p.string());
    }

    /// Opens `p` as the program does (with the check). True when it is open.
    bool open(const std::filesystem::path& p, bool check = true);

    /// The texts of the boxes shown so far.
    std::vector<QString> boxTexts() const;

  private:
    std::filesystem::path dir_;
    std::filesystem::path home_;
};

/// String `id` of the table.
QString S(int id);

}  // namespace testenv
