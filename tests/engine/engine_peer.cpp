// engine_peer: a second process for the engine's sharing tests. Reads commands from standard
// input, one per line, runs them through the engine and answers each with one line:
//   open PATH [exclusive|readonly]  -> "rc <code>"      attempts N        -> "ok"
//   lock N / lockall / unlock       -> "rc <code>"      go N              -> "rc <code>"
//   assign FIELD TEXT / memo FIELD TEXT -> "ok"         flush             -> "rc <code>"
//   get FIELD / getmemo FIELD       -> "val <text>"     count             -> "val <n>"
//   append FIELD=TEXT...            -> "rc <code> <recno>"
//   appendloop N                    -> "added <recno>" after each append returns, N times
//   pack / memocompress             -> "rc <code>"
//   delete N                        -> "rc <code>"  (marks record N deleted and writes it)
//   churn N SEED                    -> "done <recno>" after N random appends, changes,
//                                      deletes and packs under the whole-file lock, each
//                                      written at once (the last record number after them)
//   visits PATH N                   -> "done" after N times: open PATH, append one
//                                      record, close (as a station logging a call does);
//                                      "failed <step> <code> <text>" at the first failure
//   close                           -> "rc <code>"      quit              -> exits
// Texts run to the end of the line. Output is flushed after every answer.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <random>
#include <sstream>
#include <string>

#include "engine/dbengine.h"

namespace {

void say(const std::string& s) {
    std::cout << s << std::endl;
}

std::string rest(std::istringstream& in) {
    std::string s;
    std::getline(in >> std::ws, s);
    return s;
}

/// Random appends, changes, deletes and packs as fast as they go. Texts keep the table's
/// records free of NUL bytes, so a reader that sees one has read past the file.
std::string churn(db::Data4* d, long n, unsigned seed) {
    std::mt19937 rng(seed);
    db::Field4* name = db::D4FIELD(d, "NAME");
    for (long i = 0; i < n; ++i) {
        const long count = db::D4RECCOUNT(d);
        const unsigned op = rng() % 100;
        int rc = 0;
        if (op < 40 || count < 20) {
            db::D4APPEND_START(d, 0);
            db::D4BLANK(d);
            db::F4ASSIGN(name, ("peer" + std::to_string(i)).c_str());
            db::F4ASSIGN_LONG(db::D4FIELD(d, "SEQ"), i);
            rc = db::D4APPEND(d);
        } else if (op < 90) {
            rc = db::D4GO(d, 1 + long(rng() % unsigned(count)));
            if (rc == 0) {
                if (op < 65) {
                    db::F4ASSIGN(name, ("changed" + std::to_string(i)).c_str());
                } else {
                    db::D4DELETE(d);
                }
                rc = db::D4FLUSH(d);
            }
        } else if (op < 97) {
            // Delete a run at the end, then pack: the file is cut by whole pages.
            for (long r = std::max(1L, count - 150); r <= count && rc == 0; ++r) {
                rc = db::D4GO(d, r);
                if (rc == 0 && rng() % 4 != 0) {
                    db::D4DELETE(d);
                    rc = db::D4FLUSH(d);
                }
            }
            if (rc == 0 && (rc = db::D4LOCK_ALL(d)) == 0) {
                rc = db::D4PACK(d);
                int urc = db::D4UNLOCK(d);
                rc = rc != 0 ? rc : urc;
            }
        } else {
            if ((rc = db::D4LOCK_ALL(d)) == 0) {
                rc = db::D4PACK(d);
                int urc = db::D4UNLOCK(d);
                rc = rc != 0 ? rc : urc;
            }
        }
        if (rc != 0) {
            return "failed " + std::to_string(rc) + " " + db::E4TEXT(db::D4CODE(d));
        }
    }
    return "done " + std::to_string(db::D4RECCOUNT(d));
}

/// Opens, appends to and closes the table at `path` n times, each with a fresh handle.
std::string visits(db::Code4& c4, const std::string& path, long n) {
    for (long i = 0; i < n; ++i) {
        db::E4SET(c4, 0);
        db::Data4* d = db::D4OPEN(c4, path);
        if (!d) {
            return "failed open " + std::to_string(c4.errorCode) + " " + db::E4TEXT(c4);
        }
        db::D4APPEND_START(d, 0);
        db::D4BLANK(d);
        db::F4ASSIGN(db::D4FIELD(d, "NAME"), ("visit" + std::to_string(i)).c_str());
        int rc = db::D4APPEND(d);
        if (rc != 0) {
            std::string why = "failed append " + std::to_string(rc) + " " + db::E4TEXT(c4);
            (void)db::D4CLOSE(d);
            return why;
        }
        if ((rc = db::D4CLOSE(d)) != 0) {
            return "failed close " + std::to_string(rc) + " " + db::E4TEXT(c4);
        }
    }
    return "done";
}

}  // namespace

int main() {
    db::Code4 c4;
    db::Data4* d = nullptr;
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string cmd;
        in >> cmd;
        if (cmd == "open") {
            std::string path, mode;
            in >> path >> mode;
            c4.exclusive = mode == "exclusive";
            c4.readOnly = mode == "readonly";
            db::E4SET(c4, 0);
            d = db::D4OPEN(c4, path);
            say("rc " + std::to_string(d ? 0 : c4.errorCode));
        } else if (cmd == "attempts") {
            in >> c4.lockAttempts;
            say("ok");
        } else if (cmd == "lock") {
            long n = 0;
            in >> n;
            say("rc " + std::to_string(db::D4LOCK(d, n)));
        } else if (cmd == "lockall") {
            say("rc " + std::to_string(db::D4LOCK_ALL(d)));
        } else if (cmd == "unlock") {
            say("rc " + std::to_string(db::D4UNLOCK(d)));
        } else if (cmd == "go") {
            long n = 0;
            in >> n;
            say("rc " + std::to_string(db::D4GO(d, n)));
        } else if (cmd == "assign" || cmd == "memo") {
            std::string field;
            in >> field;
            std::string text = rest(in);
            if (cmd == "memo") {
                db::F4MEMO_ASSIGN(db::D4FIELD(d, field.c_str()), text.c_str());
            } else {
                db::F4ASSIGN(db::D4FIELD(d, field.c_str()), text.c_str());
            }
            say("ok");
        } else if (cmd == "flush") {
            say("rc " + std::to_string(db::D4FLUSH(d)));
        } else if (cmd == "get" || cmd == "getmemo") {
            std::string field;
            in >> field;
            db::Field4* f = db::D4FIELD(d, field.c_str());
            std::string v = cmd == "get" ? db::F4STR(f) : db::F4MEMO_STR(f);
            while (!v.empty() && v.back() == ' ') {
                v.pop_back();
            }
            say("val " + v);
        } else if (cmd == "count") {
            say("val " + std::to_string(db::D4RECCOUNT(d)));
        } else if (cmd == "append") {
            db::D4APPEND_START(d, 0);
            db::D4BLANK(d);
            std::string pair;
            while (in >> pair) {
                size_t eq = pair.find('=');
                db::Field4* f = db::D4FIELD(d, pair.substr(0, eq).c_str());
                if (db::F4TYPE(f) == 'M') {
                    db::F4MEMO_ASSIGN(f, pair.substr(eq + 1).c_str());
                } else {
                    db::F4ASSIGN(f, pair.substr(eq + 1).c_str());
                }
            }
            int rc = db::D4APPEND(d);
            say("rc " + std::to_string(rc) + " " + std::to_string(db::D4RECNO(d)));
        } else if (cmd == "appendloop") {
            long n = 0;
            in >> n;
            for (long i = 0; i < n; ++i) {
                db::D4APPEND_START(d, 0);
                db::D4BLANK(d);
                std::string tag = "R" + std::to_string(getpid()) + "-" + std::to_string(i);
                db::F4ASSIGN(db::D4FIELD(d, "NAME"), tag.c_str());
                db::F4ASSIGN_LONG(db::D4FIELD(d, "SEQ"), i);
                db::F4MEMO_ASSIGN(db::D4FIELD(d, "NOTE"), (tag + " note").c_str());
                if (db::D4APPEND(d) != 0) {
                    say("failed " + std::string(db::E4TEXT(c4)));
                    return 1;
                }
                say("added " + std::to_string(db::D4RECNO(d)) + " " + tag);
            }
        } else if (cmd == "delete") {
            long n = 0;
            in >> n;
            int rc = db::D4GO(d, n);
            if (rc == 0) {
                db::D4DELETE(d);
                rc = db::D4FLUSH(d);
            }
            say("rc " + std::to_string(rc));
        } else if (cmd == "churn") {
            long n = 0;
            unsigned seed = 0;
            in >> n >> seed;
            say(churn(d, n, seed));
        } else if (cmd == "pack") {
            say("rc " + std::to_string(db::D4PACK(d)));
        } else if (cmd == "memocompress") {
            say("rc " + std::to_string(db::D4MEMO_COMPRESS(d)));
        } else if (cmd == "visits") {
            std::string path;
            long n = 0;
            in >> path >> n;
            say(visits(c4, path, n));
        } else if (cmd == "close") {
            say("rc " + std::to_string(db::D4CLOSE(d)));
            d = nullptr;
        } else if (cmd == "quit") {
            return 0;
        } else {
            say("error unknown command " + cmd);
        }
    }
    return 0;
}
