// The compound document file (version 3, 512-byte sectors) that carries a workbook: one
// stream named "Workbook" under the root storage.
//
// Contract:
// - The stream is stored in ordinary sectors; one shorter than the 4096-byte mini-stream
//   cutoff is padded with zeros up to it, so that no mini stream is needed (the workbook's
//   records end with their EOF record, and readers ignore what follows).
// - The sector allocation table takes as many sectors as the stream needs; its sectors
//   beyond the header's 109 are listed in DIFAT sectors.
// - WriteCompoundFile writes under a temporary name beside the target and renames it over
//   the target; on any failure it removes the temporary file and throws XlsError naming
//   the target and the cause. A target that is a link is followed (the file it leads to
//   is replaced, the link kept). A pipe, a character device, or any name under /dev or
//   /proc (/dev/stdout) is written straight instead.
#pragma once

#include <string>
#include <string_view>

namespace talvern {

/// The whole compound file holding stream as its "Workbook" stream.
std::string CompoundFileBytes(std::string_view stream);

/// Writes the compound file holding stream to fileName (see the contract).
void WriteCompoundFile(const std::string& fileName, std::string_view stream);

}  // namespace talvern
