#pragma once
// Files that turn read-only under handles already open: the immutable attribute (chattr
// +i) makes every write to them fail, also through open descriptors and also for root.
// Thawed again when the object goes, so the test directory can be removed.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace testenv {

class FrozenFiles {
  public:
    explicit FrozenFiles(std::vector<std::filesystem::path> files) : files_(std::move(files)) {
        frozen_ = true;
        for (const auto& f : files_)
            frozen_ = run("+i", f) && frozen_;
        if (!frozen_)
            thaw();
    }
    ~FrozenFiles() { thaw(); }
    FrozenFiles(const FrozenFiles&) = delete;
    FrozenFiles& operator=(const FrozenFiles&) = delete;

    /// False when the file system or the user cannot freeze files (then nothing is frozen).
    bool frozen() const { return frozen_; }
    void thaw() {
        for (const auto& f : files_)
            run("-i", f);
        frozen_ = false;
    }

  private:
    static bool run(const char* flag, const std::filesystem::path& f) {
        const std::string cmd = std::string("chattr ") + flag + " '" + f.string() + "' 2>/dev/null";
        return std::system(cmd.c_str()) == 0;
    }
    std::vector<std::filesystem::path> files_;
    bool frozen_ = false;
};

}  // namespace testenv
