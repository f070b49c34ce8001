// make_contacts FILE N: writes N generated contacts (the 19-field contact layout) to FILE.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/contact_generator.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_contacts FILE N\n");
        return 2;
    }
    std::string err;
    long n = std::strtol(argv[2], nullptr, 10);
    if (n < 0 || bench::writeContactFile(argv[1], n, err) != 0) {
        std::fprintf(stderr, "make_contacts: %s\n", err.empty() ? "bad count" : err.c_str());
        return 1;
    }
    return 0;
}
