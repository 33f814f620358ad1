#include "xls/CompoundFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

#include "common/files/ReplacedFile.h"
#include "xls/ByteWriter.h"
#include "xls/XlsWorkbook.h"

namespace talvern {

namespace {

using namespace xlsbytes;

constexpr std::uint32_t kSectorSize = 512;
constexpr std::uint32_t kEntriesPerSector = kSectorSize / 4;
constexpr std::uint32_t kHeaderDifat = 109;
constexpr std::uint32_t kMiniStreamCutoff = 4096;
constexpr std::uint32_t kFreeSect = 0xFFFFFFFF;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFatSect = 0xFFFFFFFD;
constexpr std::uint32_t kDifSect = 0xFFFFFFFC;
constexpr std::uint32_t kNoStream = 0xFFFFFFFF;

/// Where everything goes: [stream sectors][directory sector][FAT sectors][DIFAT sectors].
struct Layout {
  std::uint64_t streamSize = 0;  // padded to at least the cutoff
  std::uint32_t streamSectors = 0;
  std::uint32_t directorySector = 0;
  std::uint32_t fatSectors = 0;
  std::uint32_t difatSectors = 0;
  std::uint32_t firstFat = 0;
  std::uint32_t firstDifat = 0;
};

std::uint32_t CeilDiv(std::uint64_t a, std::uint64_t b) { return static_cast<std::uint32_t>((a + b - 1) / b); }

Layout Plan(std::size_t size) {
  Layout layout;
  layout.streamSize = std::max<std::uint64_t>(size, kMiniStreamCutoff);
  // A version 3 file holds stream sizes below 4 GB and sector numbers below 0xFFFFFFFA.
  if (layout.streamSize >= 0xF0000000ull) throw XlsError("the workbook is larger than a workbook file holds");
  layout.streamSectors = CeilDiv(layout.streamSize, kSectorSize);
  // The FAT covers every sector, its own and the DIFAT's included: grow both until stable.
  std::uint32_t fat = 1, difat = 0;
  for (;;) {
    const std::uint32_t total = layout.streamSectors + 1 + fat + difat;
    const std::uint32_t needFat = CeilDiv(total, kEntriesPerSector);
    const std::uint32_t needDifat = needFat > kHeaderDifat ? CeilDiv(needFat - kHeaderDifat, kEntriesPerSector - 1) : 0;
    if (needFat == fat && needDifat == difat) break;
    fat = needFat;
    difat = needDifat;
  }
  layout.directorySector = layout.streamSectors;
  layout.fatSectors = fat;
  layout.difatSectors = difat;
  layout.firstFat = layout.directorySector + 1;
  layout.firstDifat = layout.firstFat + fat;
  return layout;
}

std::string Header(const Layout& layout) {
  std::string h;
  h.reserve(kSectorSize);
  h.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  h.append(16, '\0');        // class id
  U16(h, 0x003E);            // minor version
  U16(h, 0x0003);            // major version 3
  U16(h, 0xFFFE);            // little-endian
  U16(h, 9);                 // 512-byte sectors
  U16(h, 6);                 // 64-byte mini sectors
  h.append(6, '\0');
  U32(h, 0);                 // directory sectors (always 0 in version 3)
  U32(h, layout.fatSectors);
  U32(h, layout.directorySector);
  U32(h, 0);                 // transaction signature
  U32(h, kMiniStreamCutoff);
  U32(h, kEndOfChain);       // no mini FAT
  U32(h, 0);
  U32(h, layout.difatSectors > 0 ? layout.firstDifat : kEndOfChain);
  U32(h, layout.difatSectors);
  for (std::uint32_t i = 0; i < kHeaderDifat; ++i) {
    U32(h, i < layout.fatSectors ? layout.firstFat + i : kFreeSect);
  }
  return h;
}

void DirectoryEntry(std::string& out, std::u16string_view name, unsigned type, std::uint32_t child,
                    std::uint32_t start, std::uint64_t size) {
  for (const char16_t c : name) U16(out, c);
  out.append(64 - 2 * name.size(), '\0');
  U16(out, name.empty() ? 0 : static_cast<unsigned>(2 * (name.size() + 1)));
  U8(out, type);
  U8(out, 1);                 // black
  U32(out, kNoStream);        // left sibling
  U32(out, kNoStream);        // right sibling
  U32(out, child);
  out.append(16, '\0');       // class id
  U32(out, 0);                // state bits
  out.append(16, '\0');       // creation and modification times
  U32(out, start);
  U32(out, static_cast<std::uint32_t>(size));
  U32(out, 0);                // high half of the size: 0 in version 3
}

std::string Directory(const Layout& layout) {
  std::string d;
  d.reserve(kSectorSize);
  DirectoryEntry(d, u"Root Entry", 5, 1, kEndOfChain, 0);
  DirectoryEntry(d, u"Workbook", 2, kNoStream, 0, layout.streamSize);
  DirectoryEntry(d, u"", 0, kNoStream, 0, 0);
  DirectoryEntry(d, u"", 0, kNoStream, 0, 0);
  return d;
}

std::string FatAndDifat(const Layout& layout) {
  const std::uint32_t total = (layout.fatSectors + layout.difatSectors) * kEntriesPerSector;
  std::string out;
  out.reserve(static_cast<std::size_t>(total) * 4);
  std::uint32_t entry = 0;
  const auto put = [&](std::uint32_t value) {
    U32(out, value);
    ++entry;
  };
  for (std::uint32_t s = 0; s < layout.streamSectors; ++s) {
    put(s + 1 == layout.streamSectors ? kEndOfChain : s + 1);
  }
  put(kEndOfChain);  // the directory, one sector
  for (std::uint32_t s = 0; s < layout.fatSectors; ++s) put(kFatSect);
  for (std::uint32_t s = 0; s < layout.difatSectors; ++s) put(kDifSect);
  while (entry < layout.fatSectors * kEntriesPerSector) put(kFreeSect);
  // DIFAT sectors: 127 FAT sector numbers each, then the next DIFAT sector.
  std::uint32_t next = kHeaderDifat;
  for (std::uint32_t d = 0; d < layout.difatSectors; ++d) {
    for (std::uint32_t i = 0; i < kEntriesPerSector - 1; ++i, ++next) {
      U32(out, next < layout.fatSectors ? layout.firstFat + next : kFreeSect);
    }
    U32(out, d + 1 < layout.difatSectors ? layout.firstDifat + d + 1 : kEndOfChain);
  }
  return out;
}

void Emit(std::string_view stream, const std::function<void(std::string_view)>& sink) {
  const Layout layout = Plan(stream.size());
  sink(Header(layout));
  sink(stream);
  const std::uint64_t padded = static_cast<std::uint64_t>(layout.streamSectors) * kSectorSize;
  const std::string zeros(static_cast<std::size_t>(padded - stream.size()), '\0');
  sink(zeros);
  sink(Directory(layout));
  sink(FatAndDifat(layout));
}

std::string Cause(int error) { return std::strerror(error); }

/// Writes every byte to fd; false with errno set on failure.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t wrote = ::write(fd, bytes.data(), bytes.size());
    if (wrote < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(wrote));
  }
  return true;
}

void WriteStraight(const std::string& fileName, std::string_view stream) {
  const int fd = ::open(fileName.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) throw XlsError("Can't save the workbook \"" + fileName + "\": " + Cause(errno));
  bool ok = true;
  int error = 0;
  Emit(stream, [&](std::string_view bytes) {
    if (ok && !WriteAll(fd, bytes)) {
      ok = false;
      error = errno;
    }
  });
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (!ok) throw XlsError("Can't save the workbook \"" + fileName + "\": " + Cause(error));
}

}  // namespace

std::string CompoundFileBytes(std::string_view stream) {
  std::string out;
  Emit(stream, [&out](std::string_view bytes) { out.append(bytes); });
  return out;
}

void WriteCompoundFile(const std::string& fileName, std::string_view stream) {
  const std::filesystem::path target(fileName);
  if (fileName.empty() || !target.has_filename()) {
    throw XlsError("Can't save the workbook \"" + fileName + "\": no file name");
  }
  // A pipe or a device (/dev/stdout) has no directory to stage a file in: it is written
  // straight, as it is read. Names under /dev and /proc are taken as such whatever they
  // lead to (/dev/stdout of a shell redirected to a file leads to that file), so that a
  // rename never replaces a device's name.
  std::error_code statusError;
  const std::filesystem::file_status status = std::filesystem::status(target, statusError);
  if (fileName.starts_with("/dev/") || fileName.starts_with("/proc/") ||
      (!statusError && (status.type() == std::filesystem::file_type::fifo ||
                        status.type() == std::filesystem::file_type::character))) {
    WriteStraight(fileName, stream);
    return;
  }
  // A link is followed: the workbook replaces the file it leads to, not the link.
  std::filesystem::path staged = target;
  if (std::filesystem::is_symlink(target, statusError)) {
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(target, statusError);
    if (!statusError) staged = resolved;
  }
  // A file the user protected is not replaced; one that is replaced keeps its mode.
  mode_t mode = 0;
  if (!ReplacementMode(staged.string(), mode)) {
    throw XlsError("Can't save the workbook \"" + fileName + "\": " + Cause(errno) +
                   " (the file is not replaced)");
  }
  // A new name beside the target, never an existing file.
  static int serial = 0;
  std::string temp;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temp = (staged.parent_path() / ("." + staged.filename().string() + ".tmp" +
                                     std::to_string(::getpid()) + "-" + std::to_string(++serial)))
               .string();
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) throw XlsError("Can't save the workbook \"" + fileName + "\": " + Cause(errno));
  ::fchmod(fd, mode);
  bool ok = true;
  int error = 0;
  Emit(stream, [&](std::string_view bytes) {
    if (ok && !WriteAll(fd, bytes)) {
      ok = false;
      error = errno;
    }
  });
  if (ok && ::fsync(fd) != 0) {
    ok = false;
    error = errno;
  }
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && std::rename(temp.c_str(), staged.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    throw XlsError("Can't save the workbook \"" + fileName + "\": " + Cause(error));
  }
}

}  // namespace talvern
