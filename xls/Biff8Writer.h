// The BIFF8 records of a workbook: the globals (fonts, cell formats, palette, sheet list,
// pictures' drawing group, shared strings) and one substream per sheet (column widths,
// cells, pictures, window, merged ranges).
//
// Contract: Biff8WorkbookStream returns the bytes of the "Workbook" stream for a model;
// it only reads the model. Text is written as UTF-16 (one byte a character where every
// character is below U+0100), cut to the 32767 characters a cell holds. Throws XlsError
// when the model needs more cell formats than the format allows.
#pragma once

#include <string>

namespace talvern {

class XlsWorkbook;

/// The "Workbook" stream of a workbook model.
std::string Biff8WorkbookStream(const XlsWorkbook& book);

}  // namespace talvern
