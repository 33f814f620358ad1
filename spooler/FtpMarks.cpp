#include "spooler/FtpMarks.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "common/settings/AtomicFile.h"
#include "common/settings/SettingsFileError.h"
#include "spooler/QueueFolders.h"

namespace talvern {
namespace {

constexpr std::size_t kHashDigits = 16;

std::string HashHex(std::string_view text) {
  // FNV-1a: stable across builds and machines, which the marks of a shared queue need.
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  static constexpr const char* kHex = "0123456789abcdef";
  std::string out(kHashDigits, '0');
  for (std::size_t i = kHashDigits; i-- > 0; hash >>= 4) out[i] = kHex[hash & 15];
  return out;
}

/// The first bytes of text up to limit, never ending inside a UTF-8 sequence.
std::string_view Head(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text;
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

}  // namespace

std::string MarkName(std::string_view prefix, std::string_view tag, std::string_view name) {
  const std::string lead = std::string(prefix) + std::string(tag) + "~";
  if (lead.size() + name.size() <= kMaxRemoteNameBytes) return lead + std::string(name);
  const std::size_t tail = 1 + kHashDigits;
  const std::size_t room =
      kMaxRemoteNameBytes > lead.size() + tail ? kMaxRemoteNameBytes - lead.size() - tail : 0;
  return lead + std::string(Head(name, room)) + "~" + HashHex(name);
}

std::optional<Mark> ParseMark(std::string_view marked) {
  for (const std::string_view prefix : {std::string_view(kClaimPrefix), kPrintingPrefix}) {
    if (!marked.starts_with(prefix)) continue;
    const std::string_view rest = marked.substr(prefix.size());
    const auto tilde = rest.find('~');
    if (tilde == std::string_view::npos || tilde + 1 == rest.size()) return std::nullopt;
    const std::string_view tag = rest.substr(0, tilde);
    const auto dash = tag.rfind('-');
    if (dash == std::string_view::npos || dash == 0 || dash + 1 == tag.size()) return std::nullopt;
    const std::string digits(tag.substr(dash + 1));
    if (digits.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    return Mark{prefix, std::string(tag.substr(0, dash)), std::strtol(digits.c_str(), nullptr, 10),
                std::string(rest.substr(tilde + 1))};
  }
  return std::nullopt;
}

ShortMarkRecord::ShortMarkRecord(std::string path) : path_(std::move(path)) {
  std::ifstream in(path_);
  std::string line;
  while (std::getline(in, line)) {
    const auto first = line.find('\t');
    const auto second = first == std::string::npos ? first : line.find('\t', first + 1);
    if (second == std::string::npos) continue;
    names_[{line.substr(0, first), line.substr(first + 1, second - first - 1)}] =
        line.substr(second + 1);
  }
}

bool ShortMarkRecord::Add(const std::string& server, const std::string& markPath,
                          const std::string& name) {
  names_[{server, markPath}] = name;
  const std::string line = server + "\t" + markPath + "\t" + name + "\n";
  // One write with O_APPEND keeps lines of several processes whole.
  const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  const bool ok = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  return ::close(fd) == 0 && ok;
}

std::optional<std::string> ShortMarkRecord::Name(const std::string& server,
                                                 const std::string& markPath) const {
  const auto it = names_.find({server, markPath});
  if (it == names_.end()) return std::nullopt;
  return it->second;
}

void ShortMarkRecord::Remove(const std::string& server, const std::string& markPath) {
  if (names_.erase({server, markPath}) == 0) return;
  // The file as it is now, less this mark's lines: another spooler of this host may have
  // added its own since this one was loaded.
  const std::string key = server + "\t" + markPath + "\t";
  std::ifstream in(path_);
  std::string content;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.starts_with(key)) content += line + "\n";
  }
  try {
    WriteFileAtomically(path_, content, FileAccess::OwnerOnly);
  } catch (const SettingsFileError&) {
    // A line left over names a mark that is gone: it is never looked up again.
  }
}

}  // namespace talvern
