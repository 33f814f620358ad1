// The 56 colour slots of a BIFF8 workbook (colour indexes 8 to 63) and how the colours a
// workbook uses get them.
//
// Contract: Assign is given every colour the workbook uses, in the order of first use.
// A colour equal to a slot of the standard palette takes that slot; the others replace
// slots that no used colour needs, in slot order; once no slot is free, a colour takes the
// slot whose colour is nearest (squared RGB distance). Index then answers for any colour.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "xls/XlsWorkbook.h"

namespace talvern {

class XlsPalette {
 public:
  static constexpr int kFirstIndex = 8;
  static constexpr int kSlots = 56;

  XlsPalette();
  /// Chooses the slots for the colours used (see the contract).
  void Assign(const std::vector<XlsColor>& used);
  /// Colour index (8 to 63) of a colour.
  std::uint16_t Index(XlsColor color) const;
  /// The colour of each slot, slot 0 being colour index 8.
  const std::array<XlsColor, kSlots>& Colors() const { return colors_; }
  /// True when Assign replaced a slot of the standard palette.
  bool Changed() const { return changed_; }

 private:
  int Find(XlsColor color) const;
  std::array<XlsColor, kSlots> colors_;
  bool changed_ = false;
};

}  // namespace talvern
