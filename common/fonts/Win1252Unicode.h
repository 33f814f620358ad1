// The Windows-1252 code page as the font engine needs it: which Unicode character a
// report byte stands for, so that its glyph can be found in a Unicode cmap.
#pragma once

#include <cstdint>

namespace talvern::fonts {

/// Unicode code point of a Windows-1252 byte. The five codes the code page leaves
/// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the same value,
/// as Windows converts them; no text font has glyphs for them.
char32_t UnicodeOfWin1252(std::uint8_t code);

}  // namespace talvern::fonts
