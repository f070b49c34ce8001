// libFuzzer target: compile arbitrary text as a dBase expression against a small layout and,
// when it compiles, evaluate it (value and key) against a record built from the same input.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/expression.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<db::expr::FieldRef> fields{{"NAME", 'C', 1, 12, 0},
                                                        {"QTY", 'N', 13, 6, 2},
                                                        {"WHEN", 'D', 19, 8, 0},
                                                        {"OK", 'L', 27, 1, 0},
                                                        {"NOTE", 'M', 28, 10, 0}};
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string err;
    auto e = db::expr::Expression::compile(text, fields, err);
    if (!e) {
        return 0;
    }
    std::string record(38, ' ');
    for (size_t i = 0; i < record.size() && i < size; ++i) {
        record[i] = static_cast<char>(data[size - 1 - i]);
    }
    db::expr::Record r{record.data(), static_cast<long>(size)};
    e->evaluate(r);
    std::string key;
    e->appendKey(r, key);
    if (key.size() != e->width()) {
        __builtin_trap();
    }
    return 0;
}
