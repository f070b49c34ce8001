// index_worker: a process that works on a contact file for the index process tests.
//   index_worker torture PATH SEED OPS   random appends, key changes, deletes, recalls, memo
//                                        writes and ordered reads; prints one line per
//                                        operation that returned success:
//                                          A recno fname | C recno lname | D recno | R recno |
//                                          M recno text | E message (a failure: the test fails)
//   index_worker crash PATH SEED          appends for ever (every 4th a "victim" that it then
//                                        deletes), printing "K fname" after each kept append
//                                        returned; the test kills it with SIGKILL
//   index_worker pack PATH                packs the file (exclusive), prints "P rc"
//   index_worker appends PATH SEED N      N appends as the program's Add Record makes them
//                                        (append, then unlock), printing "A recno fname"
//                                        after each one that returned; closes the file
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/dbengine.h"
#include "tests/engine/contact_fixture.h"

namespace {

using contactfix::Rng;

void say(const std::string& s) {
    std::fputs((s + "\n").c_str(), stdout);
    std::fflush(stdout);
}

// Opens the file with the context's settings; says why when it cannot.
db::Data4* openOrSay(db::Code4& c4, const std::string& path) {
    db::Data4* d = db::D4OPEN(c4, path);
    if (!d) {
        say(std::string("E open: ") + db::E4TEXT(c4));
    }
    return d;
}

// Reads a few records in tag order from a seek: another process's changes must never make
// a move fail.
bool readsInOrder(db::Data4* d, db::Tag4* t, const std::string& text) {
    db::D4TAG_SELECT(d, t);
    int rc = db::D4SEEK(d, text.c_str());
    for (int i = 0; i < 5 && rc >= 0 && rc != db::r4eof; ++i) {
        rc = db::D4SKIP(d, 1);
    }
    db::D4TAG_SELECT(d, nullptr);
    return rc >= 0;
}

int torture(const std::string& path, unsigned seed, int ops) {
    db::Code4 c4;
    db::Data4* d = openOrSay(c4, path);
    if (!d) {
        return 1;
    }
    Rng rng(seed);
    std::vector<long> mine;  // records this process appended: only it changes them
    std::vector<bool> deleted;
    db::Tag4* nameTag = db::D4TAG(d, "NAME_T");
    for (int i = 0; i < ops; ++i) {
        unsigned pick = mine.empty() ? 0 : rng.below(100);
        if (pick < 30) {
            std::string fname = "p" + std::to_string(seed) + "n" + std::to_string(i);
            if (contactfix::appendContact(d, rng, rng.word(3, 12), fname) != 0) {
                say(std::string("E append: ") + db::E4TEXT(c4));
                return 1;
            }
            mine.push_back(db::D4RECNO(d));
            deleted.push_back(false);
            say("A " + std::to_string(db::D4RECNO(d)) + " " + fname);
            continue;
        }
        if (pick >= 85) {
            if (!readsInOrder(d, nameTag, contactfix::upper(rng.word(1, 3)))) {
                say(std::string("E reading in tag order: ") + db::E4TEXT(c4));
                return 1;
            }
            continue;
        }
        size_t k = rng.below(unsigned(mine.size()));
        long r = mine[k];
        if (db::D4LOCK(d, r) != 0 || db::D4GO(d, r) != 0) {
            say(std::string("E lock/go: ") + db::E4TEXT(c4));
            return 1;
        }
        std::string line;
        if (pick < 55) {
            std::string l = rng.word(2, 12) + std::to_string(i);
            db::F4ASSIGN(db::D4FIELD(d, "LNAME"), l.c_str());
            db::F4ASSIGN(db::D4FIELD(d, "CITY"), rng.word(3, 9).c_str());
            line = "C " + std::to_string(r) + " " + l;
        } else if (pick < 70) {
            bool del = !deleted[k];
            del ? db::D4DELETE(d) : db::D4RECALL(d);
            deleted[k] = del;
            line = std::string(del ? "D " : "R ") + std::to_string(r);
        } else {
            std::string text = "memo " + std::to_string(seed) + "/" + std::to_string(i);
            db::F4MEMO_ASSIGN(db::D4FIELD(d, "MEMO"), text.c_str());
            line = "M " + std::to_string(r) + " " + text;
        }
        if (db::D4FLUSH(d) != 0 || db::D4UNLOCK(d) != 0) {
            say(std::string("E flush: ") + db::E4TEXT(c4));
            return 1;
        }
        say(line);
    }
    return db::D4CLOSE(d) == 0 ? 0 : 1;
}

int crash(const std::string& path, unsigned seed) {
    db::Code4 c4;
    db::Data4* d = openOrSay(c4, path);
    if (!d) {
        return 1;
    }
    Rng rng(seed);
    for (long i = 0;; ++i) {
        bool victim = i % 4 == 3;
        std::string fname = (victim ? "v" : "k") + std::to_string(seed) + "_" + std::to_string(i);
        if (contactfix::appendContact(d, rng, rng.word(3, 12), fname) != 0) {
            say(std::string("E append: ") + db::E4TEXT(c4));
            return 1;
        }
        if (victim) {
            db::D4DELETE(d);
            if (db::D4FLUSH(d) != 0) {
                say(std::string("E delete: ") + db::E4TEXT(c4));
                return 1;
            }
        } else {
            say("K " + fname);
        }
    }
}

int appends(const std::string& path, unsigned seed, int n) {
    db::Code4 c4;
    db::Data4* d = openOrSay(c4, path);
    if (!d) {
        return 1;
    }
    Rng rng(seed);
    for (int i = 0; i < n; ++i) {
        std::string fname = "a" + std::to_string(seed) + "_" + std::to_string(i);
        if (contactfix::appendContact(d, rng, rng.word(3, 12), fname) != 0 ||
            db::D4UNLOCK(d) != 0) {
            say(std::string("E append: ") + db::E4TEXT(c4));
            return 1;
        }
        say("A " + std::to_string(db::D4RECNO(d)) + " " + fname);
    }
    return db::D4CLOSE(d) == 0 ? 0 : 1;
}

int pack(const std::string& path) {
    db::Code4 c4;
    c4.exclusive = 1;
    db::Data4* d = openOrSay(c4, path);
    if (!d) {
        return 1;
    }
    say("S");
    int rc = db::D4PACK(d);
    say("P " + std::to_string(rc));
    return db::D4CLOSE(d) == 0 && rc == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "torture" && argc == 5) {
        return torture(argv[2], unsigned(std::stoul(argv[3])), std::stoi(argv[4]));
    }
    if (mode == "crash" && argc == 4) {
        return crash(argv[2], unsigned(std::stoul(argv[3])));
    }
    if (mode == "pack" && argc == 3) {
        return pack(argv[2]);
    }
    if (mode == "appends" && argc == 5) {
        return appends(argv[2], unsigned(std::stoul(argv[3])), std::stoi(argv[4]));
    }
    std::fprintf(stderr,
                 "usage: index_worker torture PATH SEED OPS | crash PATH SEED | pack PATH"
                 " | appends PATH SEED N\n");
    return 2;
}
