#pragma once
// Appends raw record images behind the last record of a table through the engine's
// sequential writer. The records become part of the file only when finish() succeeds; the
// index is not touched (the caller packs the file afterwards to index them).

#include "engine/dbengine.h"

namespace tv::exchange {

/// Size of the writer's buffer. A larger buffer means fewer writes; the bytes are the same.
inline constexpr unsigned kBulkBufferBytes = 1u << 20;

class BulkAppend {
  public:
    BulkAppend() = default;
    BulkAppend(const BulkAppend&) = delete;
    BulkAppend& operator=(const BulkAppend&) = delete;

    /// Starts writing behind the last record of `data` (open exclusively, or the writer takes
    /// the append lock). Returns 0, else the engine's code (nothing written then).
    [[nodiscard]] int start(db::Data4* data);
    /// Writes one record image of D4RECORD_WIDTH bytes. Returns 0, else the engine's code.
    [[nodiscard]] int write(const char* image);
    /// Flushes the writer, raises the record count and writes the header. Returns 0, else the
    /// engine's code; on failure the file keeps its old record count (none of the new
    /// records is part of it).
    [[nodiscard]] int finish();

    /// Records written since start().
    long written() const { return written_; }

  private:
    db::Data4* data_ = nullptr;
    db::File4SeqWrite writer_;
    long first_ = 0;  // the record count before the append
    long written_ = 0;
    unsigned width_ = 0;
};

}  // namespace tv::exchange
