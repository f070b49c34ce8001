// tvdb info / tvdb dump
#include <iostream>

#include "engine/table.h"
#include "tools/tvdb/tvdb.h"

namespace tvdb {

int cmdInfo(const Args& a) {
    if (a.size() != 1) {
        throw Failure("usage: tvdb info FILE", 2);
    }
    db::Code4 c4;
    // A table whose index does not open can still be described: it is opened without the index,
    // and tagsJson() then takes the tags from the index file.
    db::Data4* d = openTable(c4, a[0], true, false, true);
    Json j;
    j["version"] = d->header().version;
    j["records"] = db::D4RECCOUNT(d);
    Json fields = Json::array();
    // The engine numbers fields from 1, so the count itself is a valid index.
    for (int i = 1; i <= db::D4NUM_FIELDS(d); ++i) {
        db::Field4* f = db::D4FIELD_J(d, i);
        fields.push_back({{"name", db::F4NAME(f)},
                          {"type", std::string(1, char(db::F4TYPE(f)))},
                          {"length", db::F4LEN(f)},
                          {"decimals", db::F4DECIMALS(f)}});
    }
    j["fields"] = fields;
    // Tells whether a memo file is open, not whether a field has type M.
    j["memo"] = d->memo() != nullptr;
    j["tags"] = tagsJson(d);
    std::cout << j.dump() << "\n";
    return 0;
}

int cmdDump(const Args& a) {
    bool withDeleted = false;
    std::string path, tag;
    for (size_t i = 0; i < a.size(); ++i) {
        const std::string& s = a[i];
        if (s == "--deleted") {
            withDeleted = true;
        } else if (s == "--tag" && i + 1 < a.size()) {
            tag = a[++i];
        } else if (path.empty()) {
            path = s;
        } else {
            throw Failure("usage: tvdb dump FILE [--deleted] [--tag NAME]", 2);
        }
    }
    if (path.empty()) {
        throw Failure("usage: tvdb dump FILE [--deleted] [--tag NAME]", 2);
    }
    db::Code4 c4;
    // The index may be missing only when no tag was asked for; with --tag a failure to open it
    // ends the command.
    db::Data4* d = openTable(c4, path, true, false, tag.empty());
    if (!tag.empty()) {
        selectTagForDump(d, tag);
    }
    // The loop stops on any nonzero result, be it the end of the table or an error. The error code
    // tells them apart afterwards, so a dump cut short does not exit with 0.
    for (int rc = db::D4TOP(d); rc == 0; rc = db::D4SKIP(d, 1)) {
        if (!withDeleted && db::D4DELETED(d)) {
            continue;
        }
        std::cout << recordJson(d).dump() << "\n";
    }
    if (c4.errorCode < 0) {
        throw Failure(db::E4TEXT(c4));
    }
    return 0;
}

}  // namespace tvdb
