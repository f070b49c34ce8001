#pragma once
// The contact file layout (19 fields, seven tags with FOR filters on DELETED()) for the index
// tests, and helpers to fill and read it. Header-only so every index test binary can use it.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/dbengine.h"

namespace contactfix {

inline const db::Field4Info* fields() {
    static const db::Field4Info f[] = {
        {"LNAME", 'C', 31, 0},  {"COMPANY", 'C', 31, 0}, {"ADDRESS", 'C', 41, 0},
        {"CITY", 'C', 31, 0},   {"STATE", 'C', 31, 0},   {"ZIP", 'C', 21, 0},
        {"PHONE", 'C', 41, 0},  {"HOMEPH", 'C', 41, 0},  {"EXT", 'C', 21, 0},
        {"FAX", 'C', 41, 0},    {"TITLE", 'C', 41, 0},   {"DEPART", 'C', 41, 0},
        {"LOCAL", 'C', 41, 0},  {"FNAME", 'C', 31, 0},   {"PREFIX", 'C', 21, 0},
        {"SUFFIX", 'C', 21, 0}, {"ISMEMO", 'L', 1, 0},   {"ADDRES2", 'C', 41, 0},
        {"MEMO", 'M', 10, 0},   {nullptr, 0, 0, 0}};
    return f;
}

inline const db::Tag4Info* tags() {
    static const db::Tag4Info t[] = {
        {"NAME_T", "UPPER(TRIM(LNAME))+' '+UPPER(TRIM(FNAME))+STR(RECNO(),10,0)", ".NOT. DELETED()",
         0, 0},
        {"COMPANY_T", "UPPER(COMPANY)+STR(RECNO(),10,0)", ".NOT. DELETED()", 0, 0},
        {"CITY_T", "UPPER(CITY)+STR(RECNO(),10,0)", ".NOT. DELETED()", 0, 0},
        {"STATE_T", "UPPER(STATE)+STR(RECNO(),10,0)", ".NOT. DELETED()", 0, 0},
        {"DEPART_T", "UPPER(DEPART)+STR(RECNO(),10,0)", ".NOT. DELETED()", 0, 0},
        {"LOCAL_T", "UPPER(LOCAL)+STR(RECNO(),10,0)", ".NOT. DELETED()", 0, 0},
        {"DELETED_T", "UPPER(LNAME)+STR(RECNO(),10,0)", "DELETED()", 0, 0},
        {nullptr, nullptr, nullptr, 0, 0}};
    return t;
}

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

inline std::string trimmed(const char* s) {
    std::string t(s);
    while (!t.empty() && t.back() == ' ') {
        t.pop_back();
    }
    return t;
}

inline std::string upper(std::string s) {
    for (char& c : s) {
        c = char(std::toupper(static_cast<unsigned char>(c)));
    }
    return s;
}

}  // namespace contactfix
