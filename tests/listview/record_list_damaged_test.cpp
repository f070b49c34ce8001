// The record list over a contact file whose index no longer matches a record (another dBase
// program rewrote the record and left the index alone): every list operation ends, and no
// record is shown twice. The alarm fails the test if an operation spins.
#include <unistd.h>

#include <QTest>
#include <fstream>
#include <functional>
#include <set>

#include "tests/listview/list_fixture.h"

namespace listtest {
namespace {

class DamagedIndexList : public NameOrderFixture {
  protected:
    void SetUp() override { openPeople(300); }
    // Writes `name` over record `recno`'s LNAME in the file, as a program that ignores the
    // index would.
    void renameBehindTheIndex(long recno, const std::string& name) {
        db::Data4* d = app_->contactFile.data();
        const long at = db::D4RECORD_POSITION(d, recno) +
                        long(db::F4PTR(db::D4FIELD(d, "LNAME")) - db::D4RECORD(d));
        std::string field(size_t(db::F4LEN(db::D4FIELD(d, "LNAME"))), ' ');
        field.replace(0, name.size(), name);
        std::fstream f(path_, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(at);
        f.write(field.data(), std::streamsize(field.size()));
    }
    void expectNoRowTwice() {
        const std::vector<long> rows = shown();
        EXPECT_EQ(std::set<long>(rows.begin(), rows.end()).size(), rows.size());
    }
};

// Where the damaged record stands matters (the end of an index page makes the engine look the
// record up again), so every place of the first three pages and the last ones is tried.
TEST_F(DamagedIndexList, EveryOperationEndsAndShowsNoRecordTwice) {
    std::vector<size_t> places;
    for (size_t p = 0; p < 60; ++p)
        places.push_back(p);
    for (size_t p = 280; p < 300; ++p)
        places.push_back(p);
    for (const char* name : {"AAA", "ZZZ"}) {
        for (size_t place : places) {
            SCOPED_TRACE(std::string(name) + " at place " + std::to_string(place));
            TearDownList();
            openPeople(300);
            renameBehindTheIndex(order_[place], name);
            alarm(60);
            const std::function<void()> steps[] = {
                [&] { key(Qt::Key_PageDown); },
                [&] { key(Qt::Key_PageDown); },
                [&] { key(Qt::Key_PageDown); },
                [&] { key(Qt::Key_End); },
                [&] { key(Qt::Key_PageUp); },
                [&] { key(Qt::Key_Home); },
                [&] { list_->ShowFromRecord(order_[place]); },
                [&] { list_->ShowFromRecord(order_[place > 0 ? place - 1 : 0]); },
                [&] { list_->FillFromTop(); },
            };
            for (const auto& step : steps) {
                step();
                expectNoRowTwice();
            }
            list_->selectRow(0);
            for (int i = 0; i < 80; ++i) {
                key(Qt::Key_Down);
                expectNoRowTwice();
            }
            for (int i = 0; i < 80; ++i)
                key(Qt::Key_Up);
            expectNoRowTwice();
            alarm(0);
        }
    }
}

}  // namespace
}  // namespace listtest
