// make_contact_file PATH LAST...: writes a new contact file (the program's fields and tags)
// holding one contact per last name, with a phone number and a company each.
#include <cstdio>
#include <string>

#include "core/contact_schema.h"
#include "engine/dbengine.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_contact_file PATH LAST...\n");
        return 2;
    }
    db::Code4 c4;
    db::D4INIT(c4);
    c4.safety = 0;
    db::Data4* d = db::D4CREATE(c4, argv[1], tv::ContactFields(), tv::ContactTags());
    if (!d) {
        std::fprintf(stderr, "create: %s\n", db::E4TEXT(c4));
        return 1;
    }
    for (int i = 2; i < argc; ++i) {
        const std::string phone = "555-01" + std::to_string(10 + i);
        const std::string company = std::string(argv[i]) + " Ltd";
        db::D4APPEND_START(d, 0);
        db::D4BLANK(d);
        db::F4ASSIGN(db::D4FIELD(d, "LNAME"), argv[i]);
        db::F4ASSIGN(db::D4FIELD(d, "COMPANY"), company.c_str());
        db::F4ASSIGN(db::D4FIELD(d, "PHONE"), phone.c_str());
        db::F4ASSIGN_CHAR(db::D4FIELD(d, "ISMEMO"), 'F');
        if (db::D4APPEND(d) != 0) {
            std::fprintf(stderr, "append: %s\n", db::E4TEXT(c4));
            return 1;
        }
    }
    db::D4CLOSE_ALL(c4);
    db::D4INIT_UNDO(c4);
    return 0;
}
