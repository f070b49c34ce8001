// tvdb commands and pieces for production indexes: tag specs for create, the tag list of
// info, seek, reindex, query, and the tag check of check.
#include <iostream>

#include "engine/companion.h"
#include "engine/production_index.h"
#include "engine/table.h"
#include "tools/tvdb/tvdb.h"

namespace tvdb {

namespace {

// Splits at ':' outside quotes ('..', "..", [..]).
std::vector<std::string> splitSpec(const std::string& s) {
    // Starts with one empty part, so even an empty spec yields one. Quotes stay in the text, since
    // the parts are expressions for the engine: N:T='10:30':F gives N, T='10:30' and F.
    std::vector<std::string> parts(1);
    char quote = 0;
    for (char c : s) {
        // Inside quotes only the matching closing character counts; other quote marks and colons
        // are plain text. A quote left open takes in the rest of the spec.
        if (quote) {
            quote = c == quote ? 0 : quote;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '[') {
            quote = ']';
        } else if (c == ':') {
            parts.emplace_back();
            continue;
        }
        parts.back() += c;
    }
    return parts;
}

// Selecting decides which tag later D4TOP, D4SKIP and D4SEEK calls follow, so it comes before any
// of them.
db::Tag4* selectTag(db::Data4* d, const std::string& name) {
    db::Tag4* t = db::D4TAG(d, name.c_str());
    if (!t) {
        throw Failure("no tag " + name + " in the index of " + db::D4FILE_NAME(d));
    }
    db::D4TAG_SELECT(d, t);
    return t;
}

}  // namespace

void TagSpecs::add(const std::string& spec) {
    std::vector<std::string> p = splitSpec(spec);
    // Name and key must not be empty, but the filter may be, which lets an order be given without
    // one: "BYNAME:NAME::desc" has an empty filter and is descending.
    if (p.size() < 2 || p.size() > 4 || p[0].empty() || p[1].empty()) {
        throw Failure("bad tag spec \"" + spec + "\" (NAME:KEY[:FILTER[:DESCENDING]])", 2);
    }
    bool descending = false;
    if (p.size() == 4) {
        std::string dflag;
        for (char c : p[3]) {
            dflag += char(std::toupper(static_cast<unsigned char>(c)));
        }
        if (dflag == "DESCENDING" || dflag == "DESC" || dflag == "1" || dflag == "D") {
            descending = true;
        } else if (!(dflag.empty() || dflag == "ASCENDING" || dflag == "0")) {
            throw Failure("bad order \"" + p[3] + "\" in tag spec " + spec + " (DESCENDING)", 2);
        }
    }
    texts_.push_back({p[0], p[1], p.size() > 2 ? p[2] : std::string(), descending});
}

// Rebuilt on each call, because the infos point into the strings of texts_, and those can move
// when add() makes the vector grow. The entry of null pointers ends the list; the unique flag is 0
// for each tag, as a spec has no part for it.
const db::Tag4Info* TagSpecs::list() {
    infos_.clear();
    for (const auto& t : texts_) {
        infos_.push_back(
            {t.name.c_str(), t.key.c_str(), t.filter.c_str(), 0, t.descending ? 1 : 0});
    }
    infos_.push_back({nullptr, nullptr, nullptr, 0, 0});
    return infos_.data();
}

// Has two sources: the open index when there is one, else the tag definitions in the index file,
// provided the table's header says it has an index. A table with neither gives an empty array.
Json tagsJson(db::Data4* d) {
    Json tags = Json::array();
    if (!d->index && d->header().mdxFlag) {
        // the index did not open (damaged): list what its tag headers still say
        std::string err, mdx = db::findCompanion(d->path(), "MDX");
        // No index file or no readable definitions also give an empty array; the text in err is
        // not passed on.
        for (const auto& t :
             mdx.empty() ? std::vector<db::mdx::TagDef>{} : db::mdx::MdxFile::readDefs(mdx, err)) {
            tags.push_back({{"name", t.name},
                            {"key", t.key},
                            {"filter", t.filter},
                            {"descending", t.descending}});
        }
        return tags;
    }
    // D4TAG_NEXT starts at the first tag when given null and returns null after the last.
    for (db::Tag4* t = db::D4TAG_NEXT(d, nullptr); t; t = db::D4TAG_NEXT(d, t)) {
        tags.push_back({{"name", db::T4ALIAS(t)},
                        {"key", db::T4EXPR(t)},
                        {"filter", db::T4FILTER(t)},
                        {"descending", db::T4DESCENDING(t) != 0}});
    }
    return tags;
}

void selectTagForDump(db::Data4* d, const std::string& name) {
    selectTag(d, name);
}

// Opens the table twice. The first open leaves the index alone and only reads from the header
// whether there should be one; the second opens both, so that a failure can be put down to the
// index.
void checkTags(const std::string& path, std::vector<std::string>& problems) {
    db::Code4 c4;
    c4.readOnly = 1;
    c4.autoOpen = 0;
    db::Data4* plain = db::D4OPEN(c4, path);
    if (!plain) {
        return;  // the table itself was already reported
    }
    bool flagged = plain->header().mdxFlag != 0;
    db::D4CLOSE(plain);
    if (!flagged) {
        return;
    }
    c4.autoOpen = 1;
    // Clears any error left by the first open, so that the text reported below belongs to the
    // second.
    db::E4SET(c4, 0);
    db::Data4* d = db::D4OPEN(c4, path);
    if (!d) {
        problems.push_back(std::string("production index: ") + db::E4TEXT(c4));
        return;
    }
    // verify() adds its findings to `problems` itself. Without a ProductionIndex behind the table
    // the cast gives null and nothing is added.
    auto* idx = dynamic_cast<db::ProductionIndex*>(d->index.get());
    if (idx) {
        idx->verify(problems);
    }
    db::D4CLOSE(d);
}

int cmdSeek(const Args& a) {
    if (a.size() != 3) {
        throw Failure("usage: tvdb seek FILE TAG TEXT", 2);
    }
    db::Code4 c4;
    // The index is required here, as a seek has nothing to go by without it.
    db::Data4* d = openTable(c4, a[0], true, false, false);
    selectTag(d, a[1]);
    int rc = db::D4SEEK(d, toTable(d, a[2]).c_str());
    // A negative result is an engine error, any other nonzero one means that no key matched. Both
    // exit with 1 but with different messages.
    if (rc < 0) {
        throw Failure(db::E4TEXT(c4));
    }
    if (rc != 0) {
        throw Failure("no key of " + a[1] + " begins with \"" + a[2] + "\"", 1);
    }
    std::cout << db::D4RECNO(d) << "\n";
    return 0;
}

int cmdReindex(const Args& a) {
    if (a.size() != 1) {
        throw Failure("usage: tvdb reindex FILE", 2);
    }
    // Take the tags from the index when it opens; from its tag headers otherwise there is
    // nothing to rebuild from, so a damaged index needs its table's tag list (tvdb create).
    db::Code4 c4;
    // The index is optional, so that a damaged one does not keep the table from being opened for
    // its own repair.
    db::Data4* d = openTable(c4, a[0], false, false, true);
    std::vector<db::mdx::TagDef> defs;
    // An open index supplies its definitions directly; otherwise they are read from the index
    // file's headers. An empty list stops the command before I4CREATE.
    if (auto* idx = dynamic_cast<db::ProductionIndex*>(d->index.get())) {
        defs = idx->file().defs();
    } else {
        std::string err;
        std::string mdx = db::findCompanion(a[0], "MDX");
        defs = mdx.empty() ? defs : db::mdx::MdxFile::readDefs(mdx, err);
        if (defs.empty()) {
            throw Failure("the index of " + a[0] + " is missing or has no readable tag list" +
                          (err.empty() ? "" : ": " + err));
        }
    }
    // The infos point into the strings of defs, which must stay alive and unchanged until I4CREATE
    // returns. Unlike the tags of create, these carry over the unique flag.
    std::vector<db::Tag4Info> infos;
    for (const auto& t : defs) {
        infos.push_back({t.name.c_str(), t.key.c_str(), t.filter.c_str(), t.unique ? 1 : 0,
                         t.descending ? 1 : 0});
    }
    infos.push_back({nullptr, nullptr, nullptr, 0, 0});
    if (db::I4CREATE(d, nullptr, infos.data()) != 0) {
        throw Failure(db::E4TEXT(c4));
    }
    if (db::D4CLOSE(d) != 0) {
        throw Failure(db::E4TEXT(c4));
    }
    return 0;
}

int cmdQuery(const Args& a) {
    std::string path, query, sort;
    for (size_t i = 0; i < a.size(); ++i) {
        // --sort with its value may stand anywhere; of the other arguments the first is the table
        // and the second the expression. A further one is a usage error.
        if (a[i] == "--sort" && i + 1 < a.size()) {
            sort = a[++i];
        } else if (path.empty()) {
            path = a[i];
        } else if (query.empty()) {
            query = a[i];
        } else {
            throw Failure("usage: tvdb query FILE EXPR [--sort EXPR]", 2);
        }
    }
    if (path.empty() || query.empty()) {
        throw Failure("usage: tvdb query FILE EXPR [--sort EXPR]", 2);
    }
    db::Code4 c4;
    db::Data4* d = openTable(c4, path, true, false, true);
    db::Relate4* r = db::RELATE4INIT(d);
    // Both expressions are converted to the table's code page, so that text in them compares with
    // the stored bytes. One that the engine refuses counts as bad usage and exits with 2; a
    // failure while reading exits with 1.
    if (db::RELATE4QUERY_SET(r, toTable(d, query).c_str()) != 0 ||
        (!sort.empty() && db::RELATE4SORT_SET(r, toTable(d, sort).c_str()) != 0)) {
        throw Failure(db::E4TEXT(c4), 2);
    }
    int rc = db::RELATE4TOP(r);
    // Zero means a record is current. A negative value ends the loop as an error, a positive one
    // as the end of the result. Records printed before an error stay printed.
    for (; rc == 0; rc = db::RELATE4SKIP(r, 1)) {
        std::cout << recordJson(d).dump() << "\n";
    }
    if (rc < 0) {
        throw Failure(db::E4TEXT(c4));
    }
    db::RELATE4FREE(r, 0);
    return 0;
}

}  // namespace tvdb
