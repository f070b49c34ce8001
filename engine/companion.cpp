// Finding and naming the companion files of a table.
#include "engine/companion.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cctype>
#include <memory>

namespace db {

namespace {

struct PathParts {
    std::string dir;   // with trailing '/', or "" for the current directory
    std::string base;  // file name without extension
    std::string ext;   // extension without the dot ("" when none)
};

PathParts split(const std::string& path) {
    PathParts p;
    size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    p.dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) {
        p.base = name;
    } else {
        p.base = name.substr(0, dot);
        p.ext = name.substr(dot + 1);
    }
    return p;
}

bool upperExtension(const std::string& ext) {
    bool anyLetter = false;
    for (char c : ext) {
        if (std::islower(static_cast<unsigned char>(c))) {
            return false;
        }
        anyLetter = anyLetter || std::isupper(static_cast<unsigned char>(c));
    }
    return anyLetter;
}

}  // namespace

std::string findCompanion(const std::string& tablePath, const std::string& ext) {
    // The name a create gives it is the usual one: an entry spelled so is the exact spelling
    // the scan below prefers, found without reading the directory.
    std::string usual = companionPathForCreate(tablePath, ext);
    struct stat st;
    if (::lstat(usual.c_str(), &st) == 0) {
        return usual;
    }
    PathParts p = split(tablePath);
    std::string wanted = p.base + "." + ext;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(p.dir.empty() ? "." : p.dir.c_str()), closedir);
    if (!dir) {
        return {};
    }
    std::string found;
    while (struct dirent* e = readdir(dir.get())) {
        if (strcasecmp(e->d_name, wanted.c_str()) == 0) {
            std::string candidate = p.dir + e->d_name;
            // Prefer the exact spelling of the table's base name when several exist.
            if (found.empty() || candidate.compare(p.dir.size(), p.base.size(), p.base) == 0) {
                found = candidate;
            }
        }
    }
    return found;
}

std::string companionPathForCreate(const std::string& tablePath, const std::string& ext) {
    PathParts p = split(tablePath);
    std::string e = ext;
    bool upper = upperExtension(p.ext);
    for (char& c : e) {
        c = char(upper ? std::toupper(static_cast<unsigned char>(c))
                       : std::tolower(static_cast<unsigned char>(c)));
    }
    return p.dir + p.base + "." + e;
}

}  // namespace db
