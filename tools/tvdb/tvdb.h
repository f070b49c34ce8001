#pragma once
// Shared pieces of the tvdb commands.
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/dbengine.h"

namespace tvdb {

using Json = nlohmann::ordered_json;
using Args = std::vector<std::string>;

/// A failure the tool reports as one line on stderr, exiting with `exitCode`.
struct Failure : std::runtime_error {
    int exitCode;
    explicit Failure(const std::string& what, int code = 1)
        : std::runtime_error(what), exitCode(code) {}
};

/// Opens a table through `c4`; throws Failure with the engine's text when it cannot.
/// With `indexOptional`, a table whose production index cannot be opened is opened without it.
db::Data4* openTable(db::Code4& c4, const std::string& path, bool readOnly, bool exclusive,
                     bool indexOptional);

/// A field's value as the tool prints it (UTF-8): C, N, F, D and other types as their stored
/// text without trailing blanks, L as "T", "F" or "", M as the memo text.
std::string fieldText(db::Data4* d, db::Field4* f);
/// One record as a JSON object: _recno, _deleted, then every field by name.
Json recordJson(db::Data4* d);

/// Converts UTF-8 to the table's code page; throws Failure on invalid UTF-8.
std::string toTable(db::Data4* d, const std::string& utf8);

int cmdInfo(const Args& a);
int cmdDump(const Args& a);
int cmdCreate(const Args& a);
int cmdLoad(const Args& a);
int cmdPack(const Args& a);
int cmdCheck(const Args& a);

// ---- production indexes (cmd_index.cpp) ----
/// The --tag NAME:KEY[:FILTER[:DESCENDING]] options of tvdb create.
class TagSpecs {
  public:
    /// Adds one spec; throws Failure (exit 2) when it is malformed.
    void add(const std::string& spec);
    bool empty() const { return texts_.empty(); }
    /// The tags as D4CREATE takes them (valid until the next add / list).
    const db::Tag4Info* list();

  private:
    struct Text {
        std::string name, key, filter;
        bool descending;
    };
    std::vector<Text> texts_;
    std::vector<db::Tag4Info> infos_;
};
/// The tags of d's production index as {name, key, filter, descending} objects.
Json tagsJson(db::Data4* d);
/// Selects tag `name` for moving (throws Failure when there is none).
void selectTagForDump(db::Data4* d, const std::string& name);
/// Adds a line per problem of the production index of the table at `path` (each tag
/// against a fresh build); nothing when the table has no production index.
void checkTags(const std::string& path, std::vector<std::string>& problems);
int cmdSeek(const Args& a);
int cmdReindex(const Args& a);
int cmdQuery(const Args& a);

}  // namespace tvdb
