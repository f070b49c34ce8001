/*
 * Builds real tables for the tests and drives the program's contact file code on them. MakeTable
 * and RecordsInOrder each work in an engine context of their own and close it before returning
 * normally, so they share nothing with the application object except the file on disk. The fixture
 * gives each test its directories and hooks before starting the engine, and shuts the contact file
 * down at the end. A test usually makes a file, opens it with open and then looks at the recorded
 * boxes.
 */
#include "tests/core/contact_fixture.h"

#include <cstdlib>

#include "core/contact_schema.h"
#include "core/data_file_lifecycle.h"
#include "resources/strings.h"
#include "tests/support/test_env.h"

namespace testenv {

void MakeTable(const std::filesystem::path& path, const db::Field4Info* fields,
               const db::Tag4Info* tags, const std::vector<Fields>& records) {
    db::Code4 c4;
    db::D4INIT(c4);
    db::Data4* d = db::D4CREATE(c4, path.string(), fields, tags);
    ASSERT_NE(d, nullptr) << db::E4TEXT(c4);
    for (const Fields& r : records) {
        db::D4APPEND_START(d, 0);
        // Blanks the new record first, so that fields the caller did not name are empty and do not
        // carry over values from the record before.
        db::D4BLANK(d);
        for (const auto& [name, text] : r) {
            db::Field4* f = db::D4FIELD(d, name.c_str());
            ASSERT_NE(f, nullptr) << name;
            // Memo text is kept outside the record, in the memo file, so it needs a different call
            // from the fixed-width fields.
            if (db::F4TYPE(f) == 'M')
                db::F4MEMO_ASSIGN(f, text.c_str());
            else
                db::F4ASSIGN(f, text.c_str());
        }
        ASSERT_EQ(db::D4APPEND(d), 0) << db::E4TEXT(c4);
    }
    db::D4CLOSE_ALL(c4);
    db::D4INIT_UNDO(c4);
}

void MakeContactFile(const std::filesystem::path& path, const std::vector<Fields>& records) {
    MakeTable(path, tv::ContactFields(), tv::ContactTags(), records);
}

std::vector<long> RecordsInOrder(const std::filesystem::path& path, const char* tag) {
    db::Code4 c4;
    db::D4INIT(c4);
    std::vector<long> out;
    db::Data4* d = db::D4OPEN(c4, path.string());
    // A file that cannot be opened gives an empty list, the same result as a table without
    // records.
    if (!d)
        return out;
    db::D4TAG_SELECT(d, db::D4TAG(d, tag));
    for (int rc = db::D4TOP(d); rc == 0 && !db::D4EOF(d); rc = db::D4SKIP(d, 1))
        out.push_back(db::D4RECNO(d));
    db::D4CLOSE_ALL(c4);
    db::D4INIT_UNDO(c4);
    return out;
}

ContactTest::ContactTest() {
    dir_ = caseDir();
    home_ = dir_ / "home";
    std::filesystem::create_directories(home_);
    // The last argument replaces a value left by an earlier test in the same process. It is set
    // before EngineInit, so whatever reads it from there on finds this test's directory.
    setenv("TELVORA_HOME", home_.c_str(), 1);
    std::filesystem::current_path(dir_);
    app.contactHooks = &hooks;
    tv::EngineInit();
}

ContactTest::~ContactTest() {
    // The body of a destructor runs before the members are destroyed, so app, ui and hooks still
    // exist while the file is being closed.
    tv::ShutdownContactFile();
}

bool ContactTest::open(const std::filesystem::path& p, bool check) {
    // OpenContactFile takes no path; it works on the one stored in the application's contact file.
    app.contactFile.path = qpath(p);
    return tv::OpenContactFile(check);
}

std::vector<QString> ContactTest::boxTexts() const {
    std::vector<QString> out;
    for (const ShownBox& b : ui.boxes)
        out.push_back(b.text);
    return out;
}

QString S(int id) {
    return res::LoadString(id);
}

}  // namespace testenv
