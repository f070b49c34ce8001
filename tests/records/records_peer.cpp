// A second user of a contact file for the record dialog tests, run as its own process.
//   records_peer PATH       opens PATH shared, prints "ready", then takes one command a line:
//     hold RECNO            locks the record (one attempt): "held" or "busy"
//     release               releases every lock: "released"
//     delete RECNO          marks the record deleted and writes it: "ok" or "fail CODE"
//     recall RECNO          clears the mark: "ok" or "fail CODE"
//     get RECNO FIELD       the field's text, trailing blanks cut ("MEMO": the note)
//     set RECNO FIELD TEXT  writes the field (rest of the line): "ok" or "fail CODE"
//     deleted RECNO         "1" when the record is marked deleted, else "0"
//     count                 the record count
//   It ends when its input closes.
#include <iostream>
#include <sstream>
#include <string>

#include "engine/dbengine.h"

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    db::Code4 c4;
    db::D4INIT(c4);
    c4.lockAttempts = 1;
    db::Data4* d = db::D4OPEN(c4, argv[1]);
    if (!d) {
        std::cout << "fail " << db::E4TEXT(c4) << std::endl;
        return 1;
    }
    std::cout << "ready" << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string cmd;
        long recno = 0;
        in >> cmd >> recno;
        if (cmd == "hold") {
            std::cout << (db::D4LOCK(d, recno) == 0 ? "held" : "busy") << std::endl;
        } else if (cmd == "release") {
            db::D4UNLOCK(d);
            std::cout << "released" << std::endl;
        } else if (cmd == "delete" || cmd == "recall") {
            int rc = db::D4GO(d, recno);
            if (rc == 0) {
                cmd == "delete" ? db::D4DELETE(d) : db::D4RECALL(d);
                rc = db::D4FLUSH(d);
            }
            db::D4UNLOCK(d);
            std::cout << (rc == 0 ? std::string("ok") : "fail " + std::to_string(rc)) << std::endl;
        } else if (cmd == "get" || cmd == "set") {
            std::string field;
            in >> field;
            std::string text;
            std::getline(in, text);
            if (!text.empty() && text[0] == ' ')
                text.erase(0, 1);
            db::Field4* f = db::D4FIELD(d, field.c_str());
            if (!f || db::D4GO(d, recno) != 0) {
                std::cout << "fail" << std::endl;
                continue;
            }
            if (cmd == "get") {
                std::string v = db::F4TYPE(f) == 'M' ? std::string(db::F4MEMO_PTR(f))
                                                     : std::string(db::F4STR(f));
                while (!v.empty() && v.back() == ' ')
                    v.pop_back();
                std::cout << v << std::endl;
            } else {
                db::F4TYPE(f) == 'M' ? (void)db::F4MEMO_ASSIGN(f, text.c_str())
                                     : db::F4ASSIGN(f, text.c_str());
                const int rc = db::D4FLUSH(d);
                db::D4UNLOCK(d);
                std::cout << (rc == 0 ? std::string("ok") : "fail " + std::to_string(rc))
                          << std::endl;
            }
        } else if (cmd == "deleted") {
            std::cout << (db::D4GO(d, recno) == 0 && db::D4DELETED(d) ? "1" : "0") << std::endl;
        } else if (cmd == "count") {
            std::cout << db::D4RECCOUNT(d) << std::endl;
        } else {
            std::cout << "unknown" << std::endl;
        }
    }
    db::D4CLOSE_ALL(c4);
    db::D4INIT_UNDO(c4);
    return 0;
}
