// tvdb create / tvdb load
#include <cctype>
#include <iostream>

#include "engine/table.h"
#include "tools/tvdb/tvdb.h"

namespace tvdb {

namespace {

// Splits at each colon and keeps empty parts: "A:C:10" gives "A", "C", "10", and "A:" gives "A"
// and "". After the last colon find() returns npos, and substr() cuts the oversized count to the
// rest of the string.
std::vector<std::string> splitColon(const std::string& s) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t colon = s.find(':', start);
        parts.push_back(s.substr(start, colon - start));
        if (colon == std::string::npos) {
            return parts;
        }
        start = colon + 1;
    }
}

int number(const std::string& s, const std::string& spec) {
    // Digits only, so signs and blanks are refused, and at most five of them, so stoi() sees no
    // more than 99999 and cannot overflow. An empty part, as in "A:C:", fails here too.
    if (s.empty() || s.size() > 5 || s.find_first_not_of("0123456789") != std::string::npos) {
        throw Failure("bad number \"" + s + "\" in field spec " + spec, 2);
    }
    return std::stoi(s);
}

}  // namespace

int cmdCreate(const Args& a) {
    if (a.size() < 2) {
        throw Failure("usage: tvdb create FILE NAME:TYPE[:LENGTH[:DECIMALS]]...", 2);
    }
    std::vector<std::string> names;
    std::vector<db::Field4Info> fields;
    TagSpecs tags;
    names.reserve(a.size());
    for (size_t i = 1; i < a.size(); ++i) {
        // A --tag without a value after it falls through and is refused as a bad field spec,
        // having no colon.
        if (a[i] == "--tag" && i + 1 < a.size()) {
            tags.add(a[++i]);
            continue;
        }
        std::vector<std::string> p = splitColon(a[i]);
        if (p.size() < 2 || p.size() > 4 || p[1].size() != 1) {
            throw Failure("bad field spec \"" + a[i] + "\" (NAME:TYPE[:LENGTH[:DECIMALS]])", 2);
        }
        char type = char(std::toupper(static_cast<unsigned char>(p[1][0])));
        int len = p.size() > 2 ? number(p[2], a[i]) : 0;
        int dec = p.size() > 3 ? number(p[3], a[i]) : 0;
        // Types C, N and F must state a length; for another type an omitted length or decimals
        // count goes to D4CREATE as 0.
        if (p.size() < 3 && (type == 'C' || type == 'N' || type == 'F')) {
            throw Failure("field spec \"" + a[i] + "\" needs a length", 2);
        }
        names.push_back(p[0]);
        fields.push_back({nullptr, type, len, dec});
    }
    // The field infos hold bare pointers into names, so they are set once the list is complete;
    // names must then stay unchanged until D4CREATE returns.
    for (size_t i = 0; i < fields.size(); ++i) {
        fields[i].name = names[i].c_str();
    }
    // An entry with a null name ends the field list.
    fields.push_back({nullptr, 0, 0, 0});
    db::Code4 c4;
    db::Data4* d = db::D4CREATE(c4, a[0], fields.data(), tags.empty() ? nullptr : tags.list());
    if (!d) {
        throw Failure(db::E4TEXT(c4));
    }
    int rc = db::D4CLOSE(d);
    if (rc != 0) {
        throw Failure(db::E4TEXT(c4));
    }
    return 0;
}

namespace {

std::string valueText(const Json& v, const std::string& name) {
    if (v.is_string()) {
        return v.get<std::string>();
    }
    if (v.is_boolean()) {
        return v.get<bool>() ? "T" : "F";
    }
    if (v.is_number_integer()) {
        return std::to_string(v.get<long long>());
    }
    if (v.is_number()) {
        return v.dump();
    }
    if (v.is_null()) {
        return "";
    }
    throw Failure("field " + name + ": value must be a string, number or boolean");
}

// Builds one record between D4APPEND_START and D4APPEND. Fields missing from the object keep what
// D4BLANK put there, and a bad key or value throws before D4APPEND is reached. `line` counts input
// records, not lines of text.
void appendOne(db::Data4* d, const Json& obj, long line) {
    if (!obj.is_object()) {
        throw Failure("input record " + std::to_string(line) + " is not a JSON object");
    }
    db::Code4& c4 = db::D4CODE(d);
    db::D4APPEND_START(d, 0);
    db::D4BLANK(d);
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        const std::string& key = it.key();
        // Objects printed by dump can be loaded again: _recno is skipped, as the append decides
        // the position, and _deleted marks the record only when it is the boolean true.
        if (key == "_recno") {
            continue;
        }
        if (key == "_deleted") {
            if (it.value().is_boolean() && it.value().get<bool>()) {
                db::D4DELETE(d);
            }
            continue;
        }
        db::Field4* f = db::D4FIELD(d, key.c_str());
        if (!f) {
            throw Failure("input record " + std::to_string(line) + ": no field " + key);
        }
        std::string text = toTable(d, valueText(it.value(), key));
        if (db::F4TYPE(f) == 'M') {
            db::F4MEMO_ASSIGN(f, text.c_str());
        } else {
            db::F4ASSIGN(f, text.c_str());
        }
    }
    if (db::D4APPEND(d) != 0) {
        throw Failure(db::E4TEXT(c4));
    }
}

}  // namespace

int cmdLoad(const Args& a) {
    if (a.size() != 1) {
        throw Failure("usage: tvdb load FILE < records.json", 2);
    }
    db::Code4 c4;
    db::Data4* d = openTable(c4, a[0], false, false, false);
    long n = 0;
    for (;;) {
        // Objects may follow each other with any whitespace between. It is skipped before peek(),
        // or a newline at the end of the input would be parsed as one more object.
        std::cin >> std::ws;
        if (std::cin.peek() == std::char_traits<char>::eof()) {
            break;
        }
        Json obj;
        try {
            std::cin >> obj;
        } catch (const Json::exception& e) {
            // n counts the records handed to appendOne() so far, so the one that failed to parse
            // is n + 1. Those before it have already been appended.
            throw Failure("input record " + std::to_string(n + 1) + ": " + e.what());
        }
        appendOne(d, obj, ++n);
    }
    if (db::D4CLOSE(d) != 0) {
        throw Failure(db::E4TEXT(c4));
    }
    return 0;
}

}  // namespace tvdb
