// The six sort orders: the menu's check mark, the tag selected, the list refilled.
#include "core/sort_order.h"
#include "core/data_file_lifecycle.h"
#include "tests/core/contact_fixture.h"

using namespace testenv;
namespace fs = std::filesystem;

namespace {

// Record numbers of the open file in its selected order.
std::vector<long> selectedOrder(db::Data4* d) {
    // Walks the file with the engine's own calls, stopping at the end or at the first nonzero
    // return code. The walk moves the file's current record.
    std::vector<long> out;
    for (int rc = db::D4TOP(d); rc == 0 && !db::D4EOF(d); rc = db::D4SKIP(d, 1))
        out.push_back(db::D4RECNO(d));
    return out;
}

// Record numbers follow the order here, 1 to 3. The values are chosen so that most tags give
// another order than the records: the cities Bern, Chur, Aarau sort as 3, 1, 2. Records 1 and 3
// share the department "Sales", which shows that equal keys stay in record order.
const std::vector<Fields> kPeople = {
    {{"LNAME", "Archer"},
     {"COMPANY", "Zinc"},
     {"CITY", "Bern"},
     {"STATE", "BE"},
     {"DEPART", "Sales"},
     {"LOCAL", "West"}},
    {{"LNAME", "Baker"},
     {"COMPANY", "Acme"},
     {"CITY", "Chur"},
     {"STATE", "GR"},
     {"DEPART", "Admin"},
     {"LOCAL", "North"}},
    {{"LNAME", "Carter"},
     {"COMPANY", "Mill"},
     {"CITY", "Aarau"},
     {"STATE", "AG"},
     {"DEPART", "Sales"},
     {"LOCAL", "East"}},
};

}  // namespace

class SortOrder : public ContactTest {
  protected:
    fs::path p = file("TELVORA.DBF");
};

TEST_F(SortOrder, EachChoiceSortsByItsTagAndMarksItsItem) {
    MakeContactFile(p, kPeople);
    ASSERT_TRUE(open(p));
    // Choice 1 comes last on purpose: a new file opens in that order, and choosing the current
    // order does nothing, so as the first case it would record no calls.
    struct Case {
        int choice;
        const char* tag;
        int item;
        std::vector<long> order;
    } cases[] = {
        {2, "COMPANY_T", 2442, {2, 3, 1}}, {3, "CITY_T", 2444, {3, 1, 2}},
        {4, "STATE_T", 2446, {3, 1, 2}},   {5, "DEPART_T", 2448, {2, 1, 3}},
        {6, "LOCAL_T", 2449, {3, 2, 1}},   {1, "NAME_T", 2430, {1, 2, 3}},
    };
    hooks.rows = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        // Drops the calls of the open and of the case before, so that the exact list below belongs
        // to this choice alone.
        hooks.calls.clear();
        tv::ChangeSortOrder(c.choice);
        EXPECT_EQ(app.contactFile.view.sortTag, c.tag);
        EXPECT_EQ(hooks.checkedSortItem(), c.item);
        // The view only remembers a tag name; this asks the engine which tag is really selected.
        EXPECT_STREQ(db::T4ALIAS(db::D4TAG_SELECTED(app.contactFile.data())), c.tag);
        EXPECT_EQ(selectedOrder(app.contactFile.data()), c.order);
        EXPECT_EQ(hooks.calls,
                  (std::vector<std::string>{"readFirstLast", "fillFromTop", "selectRow 0"}));
        // The way back from the menu: item 2442 must give choice 2 again.
        EXPECT_EQ(tv::SortChoiceOfCommand(c.item), c.choice);
    }
}

TEST_F(SortOrder, TheCurrentOrderAgainChangesNothing) {
    MakeContactFile(p, kPeople);
    ASSERT_TRUE(open(p));
    hooks.rows = true;
    hooks.calls.clear();  // the open's own count
    hooks.sortChecks.clear();
    tv::ChangeSortOrder(1);
    EXPECT_TRUE(hooks.calls.empty());
    EXPECT_TRUE(hooks.sortChecks.empty());
    // The wait cursor goes up and comes down even when nothing is changed.
    EXPECT_EQ(ui.cursors, (std::vector<ui::Cursor>{ui::Cursor::Wait, ui::Cursor::Arrow}));
}

TEST_F(SortOrder, AnEmptyFileChangesTagAndMarkButIsNotRefilled) {
    MakeContactFile(p);
    ASSERT_TRUE(open(p));
    // Tells the code under test that the list has no rows, which is what holds back the refill.
    hooks.rows = false;
    hooks.calls.clear();  // the open's own count
    tv::ChangeSortOrder(5);
    EXPECT_EQ(app.contactFile.view.sortTag, "DEPART_T");
    EXPECT_EQ(hooks.checkedSortItem(), 2448);
    // The first and last names are still read again, but there is no fillFromTop and no selectRow.
    EXPECT_EQ(hooks.calls, std::vector<std::string>{"readFirstLast"});
}

TEST_F(SortOrder, ComesBackAfterClosingAndReopening) {
    MakeContactFile(p, kPeople);
    ASSERT_TRUE(open(p));
    tv::ChangeSortOrder(3);
    EXPECT_EQ(tv::CloseContactFile(), 0);
    // Forgets the marks set so far, so the one found below must come from the reopening.
    hooks.sortChecks.clear();
    ASSERT_TRUE(open(p));
    EXPECT_EQ(hooks.checkedSortItem(), 2444);
    EXPECT_EQ(selectedOrder(app.contactFile.data()), (std::vector<long>{3, 1, 2}));
    // Survives a maintenance reopen too.
    ASSERT_EQ(tv::ReopenExclusive(), 0);
    // The two report success differently: ReopenExclusive with 0, ReopenShared with true.
    ASSERT_TRUE(tv::ReopenShared());
    EXPECT_EQ(app.contactFile.view.sortTag, "CITY_T");
    EXPECT_EQ(selectedOrder(app.contactFile.data()), (std::vector<long>{3, 1, 2}));
}

TEST_F(SortOrder, ATagTheIndexLacksGivesRecordOrder) {
    MakeContactFile(p, kPeople);
    ASSERT_TRUE(open(p));
    // Set directly, since ChangeSortOrder takes only a choice number; SelectSortTag then has to
    // look the name up in the index.
    app.contactFile.view.sortTag = "NOSUCH_T";
    tv::SelectSortTag();
    // By name these records also run 1, 2, 3, so the null handle is what tells record order from a
    // name tag still selected.
    EXPECT_EQ(app.contactFile.sortTagHandle, nullptr);
    EXPECT_EQ(selectedOrder(app.contactFile.data()), (std::vector<long>{1, 2, 3}));
}
