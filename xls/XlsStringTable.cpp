#include "xls/XlsStringTable.h"

namespace talvern {

namespace {

std::uint32_t HashOf(std::string_view text) {
  // FNV-1a: short report fields hash in a few cycles and spread well enough for probing.
  std::uint32_t hash = 2166136261u;
  for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return hash;
}

}  // namespace

void XlsStringTable::Grow() {
  std::vector<std::uint32_t> slots(slots_.empty() ? 1024 : slots_.size() * 2, 0);
  const std::size_t mask = slots.size() - 1;
  for (std::uint32_t i = 0; i < entries_.size(); ++i) {
    std::size_t at = entries_[i].hash & mask;
    while (slots[at] != 0) at = (at + 1) & mask;
    slots[at] = i + 1;
  }
  slots_.swap(slots);
}

std::uint32_t XlsStringTable::Intern(std::string_view text) {
  // At most half full, so that a probe ends soon at an empty slot.
  if ((entries_.size() + 1) * 2 > slots_.size()) Grow();
  const std::uint32_t hash = HashOf(text);
  const std::size_t mask = slots_.size() - 1;
  std::size_t at = hash & mask;
  for (; slots_[at] != 0; at = (at + 1) & mask) {
    const std::uint32_t index = slots_[at] - 1;
    const Entry& e = entries_[index];
    if (e.hash == hash && e.length == text.size() &&
        std::string_view(bytes_).substr(e.offset, e.length) == text) {
      return index;
    }
  }
  const auto index = static_cast<std::uint32_t>(entries_.size());
  entries_.push_back({bytes_.size(), static_cast<std::uint32_t>(text.size()), hash});
  bytes_.append(text);
  slots_[at] = index + 1;
  return index;
}

}  // namespace talvern
