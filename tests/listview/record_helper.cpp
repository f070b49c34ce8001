// A second user of a contact file, run as its own process by the list tests:
//   listview_record_helper delete PATH RECNO   marks the record deleted and exits
//   listview_record_helper hold PATH RECNO     locks the record, prints "locked", and keeps
//                                              the lock until its standard input closes
//   listview_record_helper append PATH LNAME   appends a contact with that last name
//   listview_record_helper change PATH RECNO   sets the record's company to "Changed
//                                              Elsewhere Ltd" and exits
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "engine/dbengine.h"

int main(int argc, char** argv) {
    if (argc != 4)
        return 2;
    const std::string mode = argv[1];
    const long recno = std::atol(argv[3]);
    db::Code4 c4;
    db::D4INIT(c4);
    db::Data4* d = db::D4OPEN(c4, argv[2]);
    if (!d) {
        std::fprintf(stderr, "open: %s\n", db::E4TEXT(c4));
        return 1;
    }
    if (mode == "append") {
        db::D4APPEND_START(d, 0);
        db::D4BLANK(d);
        db::F4ASSIGN(db::D4FIELD(d, "LNAME"), argv[3]);
        db::F4ASSIGN_CHAR(db::D4FIELD(d, "ISMEMO"), 'F');
        const int rc = db::D4APPEND(d);
        if (rc != 0)
            std::fprintf(stderr, "append: %d %s\n", rc, db::E4TEXT(c4));
        db::D4CLOSE_ALL(c4);
        db::D4INIT_UNDO(c4);
        return rc == 0 ? 0 : 1;
    }
    if (db::D4GO(d, recno) != 0 || db::D4LOCK(d, recno) != 0)
        return 1;
    if (mode == "delete" || mode == "change") {
        if (mode == "delete")
            db::D4DELETE(d);
        else
            db::F4ASSIGN(db::D4FIELD(d, "COMPANY"), "Changed Elsewhere Ltd");
        if (db::D4FLUSH(d) != 0)
            return 1;
        db::D4UNLOCK(d);
    } else if (mode == "hold") {
        std::cout << "locked" << std::endl;
        std::string line;
        while (std::getline(std::cin, line)) {
        }
        db::D4UNLOCK(d);
    } else {
        return 2;
    }
    db::D4CLOSE_ALL(c4);
    db::D4INIT_UNDO(c4);
    return 0;
}
