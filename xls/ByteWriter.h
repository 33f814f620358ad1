// Little-endian byte output for the workbook writer: the BIFF records, the drawing records
// and the compound file are all little-endian, whatever the machine.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace talvern::xlsbytes {

inline void U8(std::string& out, unsigned value) { out += static_cast<char>(value & 0xFF); }
inline void U16(std::string& out, unsigned value) {
  const char bytes[2] = {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
  out.append(bytes, 2);
}
inline void U32(std::string& out, std::uint32_t value) {
  const char bytes[4] = {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF),
                         static_cast<char>((value >> 16) & 0xFF), static_cast<char>(value >> 24)};
  out.append(bytes, 4);
}
inline void F64(std::string& out, double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  U32(out, static_cast<std::uint32_t>(bits));
  U32(out, static_cast<std::uint32_t>(bits >> 32));
}
/// Overwrites 4 bytes at offset (a length known only after its content was written).
inline void PatchU32(std::string& out, std::size_t offset, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out[offset + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace talvern::xlsbytes
