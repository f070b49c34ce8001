#include "tests/records/records_fixture.h"

#include <cstdlib>

#include "core/contact_record.h"
#include "core/contact_schema.h"
#include "core/data_file_lifecycle.h"
#include "engine/dbengine.h"
#include "tests/support/test_env.h"

namespace testenv {

void MakeContacts(const std::filesystem::path& path, const std::vector<Fields>& records) {
    db::Code4 c4;
    db::D4INIT(c4);
    db::Data4* d = db::D4CREATE(c4, path.string(), tv::ContactFields(), tv::ContactTags());
    ASSERT_NE(d, nullptr) << db::E4TEXT(c4);
    for (const Fields& r : records) {
        db::D4APPEND_START(d, 0);
        db::D4BLANK(d);
        bool deleted = false;
        for (const auto& [name, text] : r) {
            if (name == "*") {
                deleted = text == "1";
                continue;
            }
            db::Field4* f = db::D4FIELD(d, name.c_str());
            ASSERT_NE(f, nullptr) << name;
            if (db::F4TYPE(f) == 'M')
                db::F4MEMO_ASSIGN(f, text.c_str());
            else
                db::F4ASSIGN(f, text.c_str());
        }
        if (deleted)
            db::D4DELETE(d);
        ASSERT_EQ(db::D4APPEND(d), 0) << db::E4TEXT(c4);
    }
    db::D4CLOSE_ALL(c4);
    db::D4INIT_UNDO(c4);
}

std::string FieldOf(const std::filesystem::path& path, long recno, const char* name) {
    db::Code4 c4;
    db::D4INIT(c4);
    std::string out = "<no record>";
    db::Data4* d = db::D4OPEN(c4, path.string());
    if (d && db::D4GO(d, recno) == 0) {
        if (std::string(name) == "*") {
            out = db::D4DELETED(d) ? "1" : "0";
        } else if (db::Field4* f = db::D4FIELD(d, name)) {
            if (db::F4TYPE(f) == 'M') {
                out.assign(db::F4MEMO_PTR(f), db::F4MEMO_LEN(f));
            } else {
                out = db::F4STR(f);
                while (!out.empty() && out.back() == ' ')
                    out.pop_back();
            }
        }
    }
    db::D4CLOSE_ALL(c4);
    db::D4INIT_UNDO(c4);
    return out;
}

RecordsTest::RecordsTest() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = testDir() / (std::string(info->test_suite_name()) + "." + info->name());
    std::filesystem::create_directories(dir_ / "home");
    setenv("TELVORA_HOME", (dir_ / "home").c_str(), 1);
    std::filesystem::current_path(dir_);
    tv::EngineInit();
}

RecordsTest::~RecordsTest() {
    tv::ShutdownContactFile();
}

bool RecordsTest::open(const std::filesystem::path& p) {
    app.contactFile.path = QString::fromStdString(p.string());
    return tv::OpenContactFile(true);
}

std::vector<QString> RecordsTest::boxTexts() const {
    std::vector<QString> out;
    for (const ShownBox& b : ui.boxes)
        out.push_back(b.text);
    return out;
}

}  // namespace testenv
