#pragma once
// Little-endian 16- and 32-bit numbers, as every number in a .DBF, .DBT and .MDX file (and
// the program's own binary state files) is stored. The pointers may be unaligned and of any
// byte type (char or uint8_t); nothing is read or written outside the 2 or 4 bytes named.

#include <cstdint>

namespace db {

/// The 32-bit number stored at p[0..3], least significant byte first.
inline uint32_t getLe32(const void* p) {
    const auto* u = static_cast<const unsigned char*>(p);
    return uint32_t(u[0]) | uint32_t(u[1]) << 8 | uint32_t(u[2]) << 16 | uint32_t(u[3]) << 24;
}
/// The 16-bit number stored at p[0..1], least significant byte first.
inline uint16_t getLe16(const void* p) {
    const auto* u = static_cast<const unsigned char*>(p);
    return uint16_t(u[0] | u[1] << 8);
}
/// Stores v at p[0..3], least significant byte first.
inline void putLe32(void* p, uint32_t v) {
    auto* u = static_cast<unsigned char*>(p);
    for (int i = 0; i < 4; ++i) {
        u[i] = static_cast<unsigned char>(v >> (8 * i));
    }
}
/// Stores v at p[0..1], least significant byte first.
inline void putLe16(void* p, uint16_t v) {
    auto* u = static_cast<unsigned char*>(p);
    u[0] = static_cast<unsigned char>(v);
    u[1] = static_cast<unsigned char>(v >> 8);
}

}  // namespace db
