/*
 * Holds the variable entries with two hash indexes and, per entry, a version and any deferred
 * total. Every change to an entry goes through Changed, which gives it a fresh version and cancels
 * a pending total. A rename or a clear rebuilds the indexes and raises the generation, so an index
 * cached from Find is known to be stale. SetTotal stores only figures, and the const readers later
 * write the text through WriteTotal, which is why the storage is mutable.
 */
#include "markup/VariableList.h"

#include <utility>

#include "common/values/NumberFormat.h"
#include "markup/TagText.h"

namespace talvern {

namespace {

// Without an "=" the find gives npos, and the whole entry counts as the name.
std::string_view WrittenNameOf(const std::string& entry) {
  return std::string_view(entry).substr(0, entry.find('='));
}

}  // namespace

void VariableList::Index(int index) {
  const std::string_view written = WrittenNameOf(entries_[static_cast<std::size_t>(index)]);
  // try_emplace keeps the first index for a trimmed name, so Find gives the earliest entry.
  // Because Index runs in list order, each written-name list stays ascending.
  byName_.try_emplace(std::string(TrimView(written)), index);
  byWrittenName_[std::string(written)].push_back(index);
  if (written.size() > longest_) longest_ = written.size();
}

void VariableList::Rebuild() {
  ++generation_;
  byName_.clear();
  byWrittenName_.clear();
  longest_ = 0;
  for (std::size_t i = 0; i < entries_.size(); ++i) Index(static_cast<int>(i));
}

void VariableList::push_back(std::string entry) {
  entries_.push_back(std::move(entry));
  totals_.emplace_back();
  // Changed needs the totals_ slot that emplace_back just added. On a new slot no total is
  // pending, so it only hands out a version.
  Changed(entries_.size() - 1);
  Index(static_cast<int>(entries_.size() - 1));
}

void VariableList::Replace(std::size_t index, std::string entry) {
  const bool sameName = WrittenNameOf(entry) == WrittenNameOf(entries_[index]);
  Changed(index);
  entries_[index] = std::move(entry);
  // Setting a value keeps the name; only an entry renamed moves in the indexes.
  if (!sameName) Rebuild();
}

void VariableList::Changed(std::size_t index) {
  Total& total = totals_[index];
  if (total.pending) --pendingTotals_;
  total.pending = false;
  total.version = nextVersion_++;
}

void VariableList::SetTotal(std::size_t index, double value, int precision, int digits,
                            const NumberSeparators& seps) {
  Changed(index);
  Total& total = totals_[index];
  total.value = value;
  total.separators = seps;
  total.precision = precision;
  total.digits = digits;
  total.pending = true;
  ++pendingTotals_;
}

void VariableList::WriteTotal(std::size_t index) const {
  Total& total = totals_[index];
  std::string& entry = entries_[index];
  // Keeps the name and its "=", then appends the figures.
  entry.resize(entry.find('=') + 1);
  AppendFixed(entry, total.value, total.precision, total.digits, total.separators);
  total.pending = false;
  --pendingTotals_;
}

void VariableList::WriteTotals() const {
  // The scan ends as soon as no total is left pending.
  for (std::size_t i = 0; i < totals_.size() && pendingTotals_ > 0; ++i) {
    if (totals_[i].pending) WriteTotal(i);
  }
}

void VariableList::clear() {
  ++generation_;
  entries_.clear();
  totals_.clear();
  pendingTotals_ = 0;
  byName_.clear();
  byWrittenName_.clear();
  longest_ = 0;
}

int VariableList::Find(const std::string& key) const {
  const auto found = byName_.find(key);
  return found == byName_.end() ? -1 : found->second;
}

const std::vector<int>* VariableList::WrittenName(const std::string& name) const {
  const auto found = byWrittenName_.find(name);
  return found == byWrittenName_.end() ? nullptr : &found->second;
}

}  // namespace talvern
