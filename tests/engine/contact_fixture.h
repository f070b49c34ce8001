#pragma once
// Helpers to fill and read files in the contact layout (tv::ContactFields(), tv::ContactTags():
// 19 fields, seven tags with FOR filters on DELETED()) and in the call log's layout, for the
// index tests. Header-only so the worker programs can use it as well as the test binaries.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/contact_schema.h"
#include "engine/dbengine.h"

namespace contactfix {

/// A deterministic pseudo-random generator (tests must be repeatable).
struct Rng {
    unsigned long long s;
    explicit Rng(unsigned long long seed)
        : s(seed * 6364136223846793005ull + 1442695040888963407ull) {}
    unsigned next() {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return unsigned(s >> 33);
    }
    unsigned below(unsigned n) { return next() % n; }
    std::string word(int minLen, int maxLen) {
        static const char* const syll[] = {"ka",  "lo", "mi",  "ner", "sta", "ve",  "ri", "on",
                                           "bel", "tu", "gra", "so",  "mu",  "dex", "ph", "al"};
        std::string w;
        int n = minLen + int(below(unsigned(maxLen - minLen + 1)));
        while (int(w.size()) < n) {
            w += syll[below(16)];
        }
        w.resize(size_t(n));
        w[0] = char(std::toupper(static_cast<unsigned char>(w[0])));
        return w;
    }
};

/// Appends one contact with the given names and random other keys; returns D4APPEND's code.
inline int appendContact(db::Data4* d, Rng& rng, const std::string& lname,
                         const std::string& fname) {
    db::D4APPEND_START(d, 0);
    db::D4BLANK(d);
    db::F4ASSIGN(db::D4FIELD(d, "LNAME"), lname.c_str());
    db::F4ASSIGN(db::D4FIELD(d, "FNAME"), fname.c_str());
    db::F4ASSIGN(db::D4FIELD(d, "COMPANY"), (rng.word(3, 12) + " Ltd").c_str());
    db::F4ASSIGN(db::D4FIELD(d, "CITY"), rng.word(4, 10).c_str());
    db::F4ASSIGN(db::D4FIELD(d, "STATE"), rng.word(2, 2).c_str());
    db::F4ASSIGN(db::D4FIELD(d, "DEPART"), rng.word(3, 8).c_str());
    db::F4ASSIGN(db::D4FIELD(d, "LOCAL"), rng.word(1, 6).c_str());
    db::F4ASSIGN(db::D4FIELD(d, "PHONE"), std::to_string(5550000 + rng.below(9999)).c_str());
    db::F4ASSIGN(db::D4FIELD(d, "ISMEMO"), "F");
    return db::D4APPEND(d);
}

/// The call log's fields: CALL_DATE C8 (CCYYMMDD), CALL_TIME C8 (HH:MM:SS), CALL_LNAME C31.
inline const db::Field4Info* callLogFields() {
    static const db::Field4Info f[] = {{"CALL_DATE", 'C', 8, 0},
                                       {"CALL_TIME", 'C', 8, 0},
                                       {"CALL_LNAME", 'C', 31, 0},
                                       {nullptr, 0, 0, 0}};
    return f;
}

/// A random call time: a date of the 1990s (CCYYMMDD) and a time of day (HH:MM:SS).
inline void randomStamp(Rng& rng, char (&date)[9], char (&time)[9]) {
    std::snprintf(date, sizeof date, "199%u%02u%02u", rng.below(10), 1 + rng.below(12),
                  1 + rng.below(28));
    std::snprintf(time, sizeof time, "%02u:%02u:%02u", rng.below(24), rng.below(60), rng.below(60));
}

/// Appends one call (CALL_LNAME left blank when `name` is null); returns D4APPEND's code.
inline int appendCall(db::Data4* d, const char* date, const char* time,
                      const char* name = nullptr) {
    db::D4APPEND_START(d, 0);
    db::D4BLANK(d);
    db::F4ASSIGN(db::D4FIELD(d, "CALL_DATE"), date);
    db::F4ASSIGN(db::D4FIELD(d, "CALL_TIME"), time);
    if (name) {
        db::F4ASSIGN(db::D4FIELD(d, "CALL_LNAME"), name);
    }
    return db::D4APPEND(d);
}

/// Record numbers in the order of the selected tag, walked with D4TOP / D4SKIP.
inline std::vector<long> walk(db::Data4* d) {
    std::vector<long> out;
    for (int rc = db::D4TOP(d); rc == 0; rc = db::D4SKIP(d, 1)) {
        out.push_back(db::D4RECNO(d));
        if (out.size() > 1000000) {
            break;
        }
    }
    return out;
}

/// Same, walked backwards from D4BOTTOM, then reversed.
inline std::vector<long> walkBack(db::Data4* d) {
    std::vector<long> out;
    for (int rc = db::D4BOTTOM(d); rc == 0; rc = db::D4SKIP(d, -1)) {
        out.push_back(db::D4RECNO(d));
        if (out.size() > 1000000) {
            break;
        }
    }
    std::reverse(out.begin(), out.end());
    return out;
}

inline std::string upper(std::string s) {
    for (char& c : s) {
        c = char(std::toupper(static_cast<unsigned char>(c)));
    }
    return s;
}

}  // namespace contactfix
