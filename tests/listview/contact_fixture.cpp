/*
 * Makes the sample people for the list tests, stores them in a real contact file, and works out on
 * its own which order each tag should give. The generated people come from a fixed seed, so every
 * run sees the same data. A person's place in the vector is the link between the parts: index i is
 * record i + 1, both in the file and in the computed orders. Expected orders are sorted here in
 * memory and never read back from the index.
 */
#include "tests/listview/contact_fixture.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "core/contact_schema.h"
#include "engine/dbengine.h"

namespace listtest {
namespace {

// Changes only the letters a to z, whatever the locale; other bytes keep their value and sort by
// it.
std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// Right-aligned in ten places, so text order equals number order: the blank before the 2 in record
// 2 sorts below the 1 of record 10.
std::string RecnoText(long r) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%10ld", r);
    return buf;
}

std::vector<long> OrderBy(const std::vector<Person>& people, std::string (*key)(const Person&)) {
    std::vector<std::pair<std::string, long>> keys;
    for (size_t i = 0; i < people.size(); ++i) {
        const long r = static_cast<long>(i + 1);
        // The record number ends the key, so people with equal keys stay in record order.
        keys.emplace_back(key(people[i]) + RecnoText(r), r);
    }
    std::sort(keys.begin(), keys.end());
    std::vector<long> out;
    for (auto& k : keys)
        out.push_back(k.second);
    return out;
}

std::string NameKey(const Person& p) {
    return Upper(p.last) + " " + Upper(p.first);
}
std::string CompanyKey(const Person& p) {
    std::string c = Upper(p.company);
    // Pads or cuts to 31 characters, so companies that differ only after that count as equal and
    // fall back to record order.
    c.resize(31, ' ');
    return c;
}

}  // namespace

std::vector<Person> MakePeople(int n, const std::vector<std::pair<int, std::string>>& named) {
    static const char* syllables[] = {"ka", "lo", "mi", "ne", "ro", "ta", "vu",  "be",
                                      "di", "fo", "gu", "ha", "jo", "pe", "qui", "ze"};
    std::vector<Person> people;
    unsigned seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7fff;
    };
    for (int i = 1; i <= n; ++i) {
        Person p;
        for (int k = 0; k < 3; ++k)
            p.last += syllables[next() % 16];
        p.last[0] = static_cast<char>(p.last[0] - 'a' + 'A');
        p.first = std::string(1, static_cast<char>('A' + next() % 26)) + "nn";
        p.company = "Co " + std::string(1, static_cast<char>('A' + next() % 26)) +
                    std::to_string(next() % 1000);
        p.phone = "555-" + std::to_string(1000 + i);
        p.memo = i % 7 == 0;
        people.push_back(p);
    }
    for (auto& [recno, last] : named)
        people[recno - 1].last = last;
    return people;
}

void WriteContactFile(const std::string& path, const std::vector<Person>& people) {
    db::Code4 c4;
    db::D4INIT(c4);
    c4.safety = 0;
    db::Data4* d = db::D4CREATE(c4, path, tv::ContactFields(), tv::ContactTags());
    if (!d)
        throw std::runtime_error(std::string("create: ") + db::E4TEXT(c4));
    for (const Person& p : people) {
        db::D4APPEND_START(d, 0);
        db::D4BLANK(d);
        db::F4ASSIGN(db::D4FIELD(d, "LNAME"), p.last.c_str());
        db::F4ASSIGN(db::D4FIELD(d, "FNAME"), p.first.c_str());
        db::F4ASSIGN(db::D4FIELD(d, "COMPANY"), p.company.c_str());
        db::F4ASSIGN(db::D4FIELD(d, "PHONE"), p.phone.c_str());
        db::F4ASSIGN_CHAR(db::D4FIELD(d, "ISMEMO"), p.memo ? 'T' : 'F');
        for (const auto& [name, value] : p.more)
            db::F4ASSIGN(db::D4FIELD(d, name.c_str()), value.c_str());
        if (db::D4APPEND(d) != 0)
            throw std::runtime_error(db::E4TEXT(c4));
    }
    db::D4CLOSE_ALL(c4);
    db::D4INIT_UNDO(c4);
}

std::vector<long> NameOrder(const std::vector<Person>& people) {
    return OrderBy(people, NameKey);
}
std::vector<long> CompanyOrder(const std::vector<Person>& people) {
    return OrderBy(people, CompanyKey);
}

}  // namespace listtest
