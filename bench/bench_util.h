#pragma once
// What every benchmark program shares: timing a piece of work, the median of runs, the
// result line bench/run reads, and giving up with a message.
#include <errno.h>  // program_invocation_short_name

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace bench {

/// Wall-clock seconds `f` takes.
inline double seconds(const std::function<void()>& f) {
    auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

/// Median of a non-empty list of runs.
inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

/// Prints  NAME ours=<s> peer=<s> ratio=<ours/peer>  with `decimals` places for the times.
inline void line(const char* name, double ours, double peer, int decimals = 3) {
    std::printf("%s ours=%.*f peer=%.*f ratio=%.2f\n", name, decimals, ours, decimals, peer,
                ours / peer);
    std::fflush(stdout);
}

/// Prints "<program>: what" on standard error and exits 1.
[[noreturn]] inline void die(const std::string& what) {
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, what.c_str());
    std::exit(1);
}

}  // namespace bench
