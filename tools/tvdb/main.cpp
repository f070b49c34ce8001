// tvdb: inspect, create, fill, pack and check dBase tables from the command line.
#include <cstdio>
#include <cstring>
#include <iostream>

#include "tools/tvdb/tvdb.h"

namespace {

struct Command {
    const char* name;
    int (*run)(const tvdb::Args&);
    const char* usage;
};

// Both the dispatch in main() and the usage text come from this table, so a new command needs just
// a row here.
const Command kCommands[] = {
    {"info", tvdb::cmdInfo, "info FILE"},
    {"dump", tvdb::cmdDump, "dump FILE [--deleted] [--tag NAME]"},
    {"create", tvdb::cmdCreate,
     "create FILE NAME:TYPE[:LENGTH[:DECIMALS]]... [--tag NAME:KEY[:FILTER[:DESCENDING]]]..."},
    {"load", tvdb::cmdLoad, "load FILE  (JSON objects on standard input)"},
    {"pack", tvdb::cmdPack, "pack FILE"},
    {"check", tvdb::cmdCheck, "check FILE"},
    {"seek", tvdb::cmdSeek, "seek FILE TAG TEXT"},
    {"reindex", tvdb::cmdReindex, "reindex FILE"},
    {"query", tvdb::cmdQuery, "query FILE EXPR [--sort EXPR]"},
};

void usage() {
    std::fprintf(stderr, "usage: tvdb COMMAND ARGS (");
    for (size_t i = 0; i < std::size(kCommands); ++i) {
        // The separator goes before each entry except the first.
        std::fprintf(stderr, "%s%s", i ? "; " : "", kCommands[i].usage);
    }
    std::fprintf(stderr, ")\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        usage();
        return 2;
    }
    // Skips the program and command names, so a[0] in a command is its first own argument.
    tvdb::Args args(argv + 2, argv + argc);
    for (const auto& c : kCommands) {
        // Names must match exactly, including case.
        if (std::strcmp(argv[1], c.name) == 0) {
            try {
                return c.run(args);
            } catch (const tvdb::Failure& f) {
                // Flushes stdout first, so that records already printed appear before the error
                // when both streams go to the same place.
                std::cout.flush();
                std::fprintf(stderr, "tvdb %s: %s\n", c.name, f.what());
                // The code is 2 for bad usage and 1 for other failures, unless the thrower chose
                // differently.
                return f.exitCode;
            } catch (const std::exception& e) {
                // Catches what is not a Failure, such as a JSON library exception while printing,
                // and exits with 1.
                std::cout.flush();
                std::fprintf(stderr, "tvdb %s: %s\n", c.name, e.what());
                return 1;
            }
        }
    }
    // Reached only when no row matched, as a matching command returns from inside the loop.
    std::fprintf(stderr, "tvdb: unknown command \"%s\"; ", argv[1]);
    usage();
    return 2;
}
