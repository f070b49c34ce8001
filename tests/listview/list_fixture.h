#pragma once
// A real application object with a real contact file open, the record list's logic and its
// real widget (offscreen) sized to a given number of rows.

#include <gtest/gtest.h>

#include <QProcess>
#include <memory>
#include <string>
#include <vector>

#include "core/app.h"
#include "listview/app_list_host.h"
#include "listview/list_input.h"
#include "listview/record_list.h"
#include "listview/record_list_widget.h"
#include "listview/speed_search.h"
#include "tests/listview/contact_fixture.h"
#include "tests/support/scripted_ui.h"

namespace listtest {

class ListFixture : public ::testing::Test {
  protected:
    ~ListFixture() override;

    /// Writes `people` into a new contact file, opens it with `sortTag` as display order ("":
    /// record-number order) and
    /// makes the list widget `rows` rows high (plus a few pixels, no whole row).
    void open(const std::vector<Person>& people, const char* sortTag = "NAME_T", int rows = 20);

    /// Closes the file and drops the list, the widget and the application object (open()
    /// may then run again).
    void TearDownList();

    /// Record numbers of the rows shown, top to bottom.
    std::vector<long> shown() const;
    /// `count` records of `order` starting at index `from`.
    static std::vector<long> slice(const std::vector<long>& order, size_t from, size_t count);
    /// Index of record `recno` in `order`.
    static size_t indexOf(const std::vector<long>& order, long recno);

    /// Runs the second-user helper process (mode "delete" waits for it to finish).
    void deleteByOtherProcess(long recno);
    /// Runs the helper setting the company of `recno` to "Changed Elsewhere Ltd" (waits).
    void changeByOtherProcess(long recno);
    /// Runs the helper appending a contact with last name `last` (waits for it).
    void appendByOtherProcess(const std::string& last);
    /// Starts the helper holding the lock of `recno`; it keeps it until released.
    void holdLockByOtherProcess(long recno);
    void releaseOtherLock();

    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier);

    bool horizontalScroll_ = false;  // the display option "Scroll" for open()
    std::string path_;
    testenv::ScriptedUi ui_;
    std::unique_ptr<tv::App> app_;
    std::unique_ptr<listview::AppListHost> host_;
    std::unique_ptr<listview::RecordList> list_;
    std::unique_ptr<listview::SpeedSearch> search_;
    std::unique_ptr<listview::ListInput> input_;
    std::unique_ptr<listview::RecordListWidget> widget_;
    std::unique_ptr<QProcess> holder_;
};

/// A ListFixture over `n` generated people shown in name order, 20 rows high.
class NameOrderFixture : public ListFixture {
  protected:
    void openPeople(int n) {
        people_ = MakePeople(n);
        order_ = NameOrder(people_);
        open(people_, "NAME_T", 20);
    }
    std::vector<Person> people_;
    std::vector<long> order_;  // record numbers in name order
};

}  // namespace listtest
