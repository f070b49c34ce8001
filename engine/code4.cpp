// The engine context: options, the open tables it owns, the last error.
#include <algorithm>

#include "engine/code4_impl.h"
#include "engine/dbengine.h"
#include "engine/table.h"

namespace db {

Code4::Code4() : impl_(std::make_unique<Impl>()) {}

// The body runs before impl_ is destroyed, so the closing call still finds the table list and
// error text it may use.
Code4::~Code4() {
    D4CLOSE_ALL(*this);
}

int setError(Code4& c4, int code, const std::string& text) {
    c4.errorCode = code;
    c4.impl().errorText = text;
    return code;
}

int D4INIT(Code4& c4) {
    c4.errorCode = 0;
    c4.impl().errorText.clear();
    c4.impl().optActive = true;
    return 0;
}

int D4INIT_UNDO(Code4& c4) {
    // Tables are closed before the error is reset, so a code set while closing is cleared too and
    // the answer is 0.
    D4CLOSE_ALL(c4);
    c4.errorCode = 0;
    c4.impl().errorText.clear();
    return 0;
}

int E4SET(Code4& c4, int code) {
    int previous = c4.errorCode;
    c4.errorCode = code;
    // A nonzero code leaves the earlier text in place; only 0 clears both.
    if (code == 0) {
        c4.impl().errorText.clear();
    }
    return previous;
}

const char* E4TEXT(const Code4& c4) {
    return const_cast<Code4&>(c4).impl().errorText.c_str();
}

}  // namespace db
