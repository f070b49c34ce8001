#pragma once
// The inside of an engine context: its open tables, the text of the last error and the
// context-wide buffering switch.
#include <memory>
#include <string>
#include <vector>

#include "engine/dbengine.h"

namespace db {

struct Code4::Impl {
    std::vector<std::unique_ptr<Data4>> tables;  // every table this context opened
    std::string errorText;
    bool optActive = true;  // D4OPT_START / D4OPT_SUSPEND
};

/// Sets the context's error code and text; returns `code` so callers can `return setError(...)`.
int setError(Code4& c4, int code, const std::string& text);

}  // namespace db
