/*
 * Writes and reads the decompressed package layout. PackageContentWriter appends the magic and
 * version string items and then the entries, writing every length as four little-endian bytes.
 * ReadPackageContent walks the same layout with ItemReader. ItemReader checks each length against
 * the bytes left and turns any shortfall into a PackageError that gives the byte offset. Each
 * entry name must pass IsPlainEntryName before its content is taken.
 */
#include "viewer/packages/PackageFormat.h"

#include <cstddef>
#include <limits>

#include "viewer/packages/PackageError.h"

namespace talvern {
namespace {

// Only ASCII a-z are folded; every other byte, including the magic's 0xFF, must match exactly.
bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

// A name as messages show it: control and non-ASCII bytes written as \xNN.
std::string Printable(std::string_view name) {
  // Example: a tab becomes "\x09" and byte 0xFF becomes "\xff".
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (const char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u >= 0x7F) {
      out += "\\x";
      out += kHex[u >> 4];
      out += kHex[u & 0xF];
    } else {
      out += c;
    }
  }
  return out;
}

// Reads items from the content, checking every length against what is left.
class ItemReader {
 public:
  ItemReader(std::string_view data, const std::string& packageName)
      : data_(data), packageName_(packageName) {}

  bool AtEnd() const { return pos_ == data_.size(); }

  std::uint8_t Byte(const std::string& what) {
    Need(1, what);
    return static_cast<std::uint8_t>(data_[pos_++]);
  }

  // The length is little-endian, so bytes 05 00 00 00 give 5. It is read as signed, so a value
  // with the top bit set is negative and refused.
  std::string_view Bytes(const std::string& what) {
    Need(4, what);
    std::uint32_t raw = 0;
    for (int i = 0; i < 4; ++i) {
      raw |= static_cast<std::uint32_t>(static_cast<unsigned char>(data_[pos_ + i])) << (8 * i);
    }
    pos_ += 4;
    const auto length = static_cast<std::int32_t>(raw);
    if (length < 0) {
      throw Fail(std::string("negative length ") + std::to_string(length) + " of " + what);
    }
    // The comparison uses the bytes left, size minus pos_, which cannot underflow because pos_
    // never passes the end.
    if (static_cast<std::size_t>(length) > data_.size() - pos_) {
      throw Fail(std::string("length ") + std::to_string(length) + " of " + what +
                 " runs past the end of the package (" + std::to_string(data_.size() - pos_) +
                 " bytes left)");
    }
    const std::string_view bytes = data_.substr(pos_, static_cast<std::size_t>(length));
    pos_ += bytes.size();
    return bytes;
  }

  // A string item must begin with marker byte 0; any other marker throws before its length is
  // read.
  std::string_view String(const std::string& what) {
    if (const std::uint8_t marker = Byte(what); marker != 0) {
      throw Fail(std::string(what) + " is not a string item (marker " +
                 std::to_string(marker) + ")");
    }
    return Bytes(what);
  }

  // The message gives pos_, the offset where reading stopped.
  PackageError Fail(const std::string& what) const {
    return PackageError("report package \"" + packageName_ + "\": " + what + " at byte " +
                        std::to_string(pos_) + " of its content");
  }

 private:
  void Need(std::size_t n, const std::string& what) {
    if (n > data_.size() - pos_) throw Fail(std::string(what) + " is cut short (truncated)");
  }

  std::string_view data_;
  // This holds a reference, so the package name must outlive the reader; ReadPackageContent's
  // parameter does.
  const std::string& packageName_;
  std::size_t pos_ = 0;
};

}  // namespace

PackageContentWriter::PackageContentWriter() {
  // Every package begins with these two string items, in this order.
  String(kPackageMagic);
  String(kPackageVersion);
}

void PackageContentWriter::Add(std::uint8_t type, std::string_view name,
                               std::string_view content) {
  // Unlike the name, the content length is written raw, with no marker byte before it.
  content_ += static_cast<char>(type);
  String(name);
  Int32(content.size());
  content_ += content;
}

void PackageContentWriter::Int32(std::size_t value) {
  // Sizes above INT32_MAX are refused because the reader would take them as negative lengths.
  if (value > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    throw PackageError("a file of " + std::to_string(value) +
                       " bytes does not fit in a report package");
  }
  // Example: 300 is written as 2C 01 00 00.
  for (int i = 0; i < 4; ++i) content_ += static_cast<char>((value >> (8 * i)) & 0xFF);
}

void PackageContentWriter::String(std::string_view text) {
  content_ += '\0';
  Int32(text.size());
  content_ += text;
}

bool IsPlainEntryName(std::string_view name) {
  // "." is refused here; ".." and longer runs are caught by the search for "..".
  if (name.empty() || name == ".") return false;
  return name.find("..") == std::string_view::npos &&
         name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::vector<PackageEntry> ReadPackageContent(std::string_view content,
                                             const std::string& packageName) {
  ItemReader in(content, packageName);
  if (!EqualIgnoringCase(in.String("the magic"), kPackageMagic)) {
    throw PackageError("report package \"" + packageName +
                       "\": not a TALVERN report package (wrong magic)");
  }
  in.String("the version");
  std::vector<PackageEntry> entries;
  while (!in.AtEnd()) {
    const std::uint8_t type = in.Byte("an entry type");
    // An entry of unknown type gives up only its type byte, and the next byte is read as a new
    // type.
    if (type != kPackageReport && type != kPackageText && type != kPackagePicture) continue;
    PackageEntry entry;
    entry.type = type;
    entry.name = std::string(in.String("an entry name"));
    if (!IsPlainEntryName(entry.name)) {
      throw in.Fail("entry name \"" + Printable(entry.name) +
                    "\" is not a plain file name and would leave the extraction directory");
    }
    // Content is read with Bytes because it carries no marker byte.
    entry.content = std::string(in.Bytes("the content of entry \"" + entry.name + "\""));
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace talvern
