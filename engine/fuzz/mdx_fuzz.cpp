// libFuzzer target: open arbitrary bytes as an .MDX index of a small table layout and walk,
// seek, position and change every tag it accepts. Damage must give an error, never a crash,
// an out-of-bounds access or a loop.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/mdx_btree.h"
#include "engine/mdx_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<db::expr::FieldRef> fields{{"LNAME", 'C', 1, 31, 0},
                                                        {"FNAME", 'C', 32, 31, 0},
                                                        {"CITY", 'C', 63, 31, 0},
                                                        {"AMOUNT", 'N', 94, 8, 2},
                                                        {"WHEN", 'D', 102, 8, 0}};
    static const std::string path = "/tmp/mdx_fuzz_" + std::to_string(getpid()) + ".mdx";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        return 0;
    }
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    std::string err;
    auto mdx = db::mdx::MdxFile::open(path, false, fields, err);
    if (!mdx) {
        return 0;
    }
    for (auto& t : mdx->tags()) {
        std::vector<std::pair<std::string, uint32_t>> all;
        if (t->walk(all, err) != 0) {
            continue;
        }
        t->last(err);
        t->prev(err);
        t->seekPrefix("M", 1, err);
        t->setPosition(0.5, err);
        t->position();
        std::string key(t->keyLen(), 'Q');
        if (t->insert(key.data(), 7, err) == 0) {
            t->remove(key.data(), 7, err);
        }
    }
    return 0;
}
