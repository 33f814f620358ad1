#include "markup/VariableList.h"

#include <utility>

#include "markup/TagText.h"

namespace talvern {

namespace {

std::string_view WrittenNameOf(const std::string& entry) {
  return std::string_view(entry).substr(0, entry.find('='));
}

}  // namespace

void VariableList::Index(int index) {
  const std::string_view written = WrittenNameOf(entries_[static_cast<std::size_t>(index)]);
  byName_.try_emplace(std::string(TrimView(written)), index);
  byWrittenName_[std::string(written)].push_back(index);
  if (written.size() > longest_) longest_ = written.size();
}

void VariableList::Rebuild() {
  byName_.clear();
  byWrittenName_.clear();
  longest_ = 0;
  for (std::size_t i = 0; i < entries_.size(); ++i) Index(static_cast<int>(i));
}

void VariableList::push_back(std::string entry) {
  entries_.push_back(std::move(entry));
  Index(static_cast<int>(entries_.size() - 1));
}

void VariableList::Replace(std::size_t index, std::string entry) {
  const bool sameName = WrittenNameOf(entry) == WrittenNameOf(entries_[index]);
  entries_[index] = std::move(entry);
  // Setting a value keeps the name; only an entry renamed moves in the indexes.
  if (!sameName) Rebuild();
}

void VariableList::clear() {
  entries_.clear();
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
