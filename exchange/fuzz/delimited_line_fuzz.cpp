// libFuzzer target: any bytes as a delimited text file, through the line reader, the line
// end rule and the splitter, with the quote and end characters taken from the input.
#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "exchange/code_page_text.h"
#include "exchange/delimited_line.h"
#include "exchange/line_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    const char quote = char(data[0]), end = char(data[1]);
    const std::string bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
    char path[] = "/tmp/delimited_fuzz_XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0)
        return 0;
    if (write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size())) {
        close(fd);
        unlink(path);
        return 0;
    }
    close(fd);
    tv::exchange::CodePageConverter text(tv::exchange::FileIsUtf8(path));
    tv::exchange::LineReader reader(path);
    std::string line, value;
    bool terminated = false;
    std::vector<std::string> fields;
    while (reader.next(line, terminated)) {
        std::string_view t = tv::exchange::ApplyLineEndRule(line, terminated, quote);
        if (tv::exchange::IsBlankLine(t))
            continue;
        tv::exchange::SplitDelimitedLine(t, quote, end, fields);
        for (const std::string& f : fields)
            text.convert(f, value);
    }
    unlink(path);
    return 0;
}
