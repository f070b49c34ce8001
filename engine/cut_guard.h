#pragma once
// Reading (and storing into) a shared mapping of a file that someone may cut under it. A page of a
// MAP_SHARED mapping that lies wholly past the end of the file raises SIGBUS when touched: another
// user's pack cuts the table after its last record, a foreign program may cut it anywhere.
// guardedCopy() turns that into an answer: while it copies, a SIGBUS inside the given range
// puts a zero page in the place of the one that faulted (so the copy runs to its end) and
// the call answers false. The mapping then holds foreign pages and must be dropped.
#include <cstddef>
#include <cstdint>

namespace db {

/// Copies n bytes from `src` (inside the mapping [lo, hi)) to `dst`. False when a page of
/// the source faulted (the file was cut or could not be read): `dst` then holds zeros where
/// those pages were, and the mapping must not be used again.
bool guardedCopy(void* dst, const void* src, size_t n, const void* lo, const void* hi);

/// Loads the aligned 32-bit word at `src` (inside [lo, hi)) in one access, as another
/// process's single write of it left it. False when its page faulted (as guardedCopy).
bool guardedLoad32(uint32_t& value, const void* src, const void* lo, const void* hi);

/// Copies n bytes from `src` into `dst` (inside a writable shared mapping [lo, hi)). False
/// when a page of the destination faulted: those bytes went to a private zero page put in
/// the lost one's place, not to the file, and the mapping must not be used again.
bool guardedWrite(void* dst, const void* src, size_t n, const void* lo, const void* hi);

/// Stores `value` into the aligned 32-bit word at `dst` (inside a writable shared mapping
/// [lo, hi)) in one access, after everything this thread wrote before it (release). False
/// when its page faulted: the value went to a private zero page put in the lost one's place,
/// not to the file, and the mapping must not be used again.
bool guardedStore32(void* dst, uint32_t value, const void* lo, const void* hi);

}  // namespace db
