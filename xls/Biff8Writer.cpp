/*
 * Writes a workbook model as a BIFF8 "Workbook" stream. PlanFormats first collects the styles that
 * cells use and turns them into font records, XF records and a palette, along with a style-to-XF
 * map that Cells reads later. The globals substream follows, then one substream per sheet. Each
 * BOUNDSHEET record is written with a zero offset, and that offset is patched with the sheet's BOF
 * position just before the sheet is appended. Drawing records come from PlanDrawings,
 * AppendDrawingGroup and AppendSheetDrawing. Records are built in small buffers and framed by
 * Record, except for the SST and the cell records, whose headers are written by hand.
 */
#include "xls/Biff8Writer.h"

#include <algorithm>
#include <map>
#include <vector>

#include "xls/Biff8Records.h"
#include "xls/ByteWriter.h"
#include "xls/OfficeArt.h"
#include "xls/XlsPalette.h"
#include "xls/XlsWorkbook.h"

namespace talvern {

namespace {

using namespace xlsbytes;
using biff8::Record;

enum : unsigned {
  kBof = 0x0809,
  kEof = 0x000A,
  kCodePage = 0x0042,
  kWindow1 = 0x003D,
  kDateMode = 0x0022,
  kFont = 0x0031,
  kXf = 0x00E0,
  kStyle = 0x0293,
  kPalette = 0x0092,
  kBoundSheet = 0x0085,
  kSst = 0x00FC,
  kExtSst = 0x00FF,
  kDefColWidth = 0x0055,
  kColInfo = 0x007D,
  kDimensions = 0x0200,
  kBlank = 0x0201,
  kNumber = 0x0203,
  kLabelSst = 0x00FD,
  kWindow2 = 0x023E,
  kMergedCells = 0x00E5,
};

// XFs 0–14 are the style formats, and XF 15 is the plain cell format that style 0 and COLINFO use.
// Used styles take XF 16 onward.
constexpr int kStyleXfs = 15;         // the style formats every workbook starts with
constexpr int kDefaultCellXf = 15;
// The XF limit checked in PlanFormats: the last XF index it can hand out is 4049.
constexpr int kMaxXfs = 4050;
constexpr unsigned kAutomaticColor = 0x7FFF;

void Bof(std::string& out, unsigned kind) {
  std::string d;
  U16(d, 0x0600);   // BIFF8
  U16(d, kind);     // 0x0005 globals, 0x0010 worksheet
  U16(d, 0x0DBB);   // build
  U16(d, 0x07CC);   // year
  U32(d, 0x00000041);
  U32(d, 0x00000006);
  Record(out, kBof, d);
}

/// The fonts, palette and cell formats a workbook's used styles need.
struct Formats {
  XlsPalette palette;
  // Font records 0–3 are four default fonts, and entries here become records 4 onward.
  std::vector<XlsFont> fonts;               // beyond the four default fonts
  std::vector<int> xfOfStyle;               // style index -> XF index (-1 unused)
  std::vector<std::uint32_t> xfStyles;      // XF 16... -> style index
  std::vector<int> fontOfStyle;             // style index -> font record index
};

// Maps a font record position to the index an XF stores. Font index 4 is never used in BIFF, so
// positions 4 and above shift by one, and the first font of this list is referred to as 5.
unsigned FontIndex(int record) { return static_cast<unsigned>(record < 4 ? record : record + 1); }

Formats PlanFormats(const XlsWorkbook& book) {
  Formats formats;
  const auto& styles = book.Styles();
  std::vector<bool> used(styles.size(), false);
  for (int s = 0; s < book.SheetCount(); ++s) {
    for (const auto& row : book.Sheet(s).Rows()) {
      // Marks every style some cell refers to; cell.style must be below the style count.
      for (const XlsStoredCell& cell : row) used[cell.style] = true;
    }
  }
  formats.xfOfStyle.assign(styles.size(), -1);
  formats.fontOfStyle.assign(styles.size(), 0);
  formats.xfOfStyle[0] = kDefaultCellXf;
  std::vector<XlsColor> colors;
  // Starts at 1: style 0 always uses XF 15, and its colours are not added to the palette.
  for (std::size_t i = 1; i < styles.size(); ++i) {
    if (!used[i]) continue;
    const XlsStyle& style = styles[i];
    if (style.hasFont) colors.push_back(style.font.color);
    if (style.fill == XlsFill::Solid) colors.push_back(style.fillColor);
    if (style.border != XlsBorder::None) colors.push_back(style.borderColor);
    // The check is made before assigning. With 4034 styles already placed, the next one would take
    // XF 4050, so it throws instead.
    if (kDefaultCellXf + 1 + static_cast<int>(formats.xfStyles.size()) >= kMaxXfs) {
      throw XlsError("the workbook needs more than " + std::to_string(kMaxXfs) +
                     " different cell formats");
    }
    // Used styles take consecutive XF numbers in style order. Formatting writes the XF records in
    // the same order from xfStyles, so the two must stay in step.
    formats.xfOfStyle[i] = kDefaultCellXf + 1 + static_cast<int>(formats.xfStyles.size());
    formats.xfStyles.push_back(static_cast<std::uint32_t>(i));
    if (style.hasFont) {
      // Equal fonts share one record through a linear search. Styles without a font keep record 0.
      auto at = std::find(formats.fonts.begin(), formats.fonts.end(), style.font);
      if (at == formats.fonts.end()) at = formats.fonts.insert(formats.fonts.end(), style.font);
      formats.fontOfStyle[i] = 4 + static_cast<int>(at - formats.fonts.begin());
    }
  }
  // The palette receives the colours of every used style, including duplicates, and Formatting
  // later looks up each colour's slot with Index.
  formats.palette.Assign(colors);
  return formats;
}

void Font(std::string& out, const XlsFont& font, unsigned color) {
  std::string d;
  // Points are clamped to 1–409 and stored in twentieths, so 10 points becomes 200.
  U16(d, static_cast<unsigned>(std::clamp(font.height, 1, 409) * 20));
  // Bold and underline are also flagged beside weight and underline kind, as Excel 97
  // writes them: some readers look only at the flags.
  U16(d, (font.bold ? 0x0001u : 0u) | (font.italic ? 0x0002u : 0u) |
             (font.underline ? 0x0004u : 0u) | (font.strikeOut ? 0x0008u : 0u));
  U16(d, color);
  U16(d, font.bold ? 700 : 400);
  U16(d, 0);                     // no super- or subscript
  U8(d, font.underline ? 1 : 0);
  U8(d, 0);                      // family
  U8(d, 0);                      // character set: ANSI
  U8(d, 0);
  // An empty name is written as Arial, and the name is cut to 255 units to fit the one-byte
  // length.
  biff8::AppendShortString(d, biff8::Utf16(font.name.empty() ? "Arial" : font.name, 255));
  Record(out, kFont, d);
}

unsigned BorderCode(XlsBorder border) {
  switch (border) {
    case XlsBorder::Thin: return 1;
    case XlsBorder::Medium: return 2;
    case XlsBorder::Thick: return 5;
    case XlsBorder::None: break;
  }
  return 0;
}

void Xf(std::string& out, unsigned font, unsigned format, bool style, unsigned align,
        XlsBorder border, unsigned borderColor, XlsFill fill, unsigned fillColor) {
  std::string d;
  U16(d, font);
  U16(d, format);
  U16(d, style ? 0xFFF5 : 0x0001);  // style: locked, parent 0xFFF; cell: locked, parent 0
  U8(d, (align & 7) | 0x20);        // vertical alignment bottom
  U8(d, 0);
  U8(d, 0);
  U8(d, style ? 0x00 : 0xFC);       // a cell format sets every attribute itself
  const unsigned dg = BorderCode(border);
  // A border colour is stored only when there is a border, so a style without borders writes
  // colour 0.
  const unsigned icv = dg != 0 ? borderColor : 0;
  // The same line style goes into all four 4-bit side fields, and the colour goes into two 7-bit
  // fields at bits 16 and 23.
  U32(d, dg | dg << 4 | dg << 8 | dg << 12 | icv << 16 | icv << 23);
  const unsigned pattern = fill == XlsFill::Solid ? 1 : 0;
  // The colour is repeated in two more 7-bit fields, and the fill pattern (1 for solid) is set at
  // bit 26.
  U32(d, icv | icv << 7 | pattern << 26);
  // The low seven bits hold the fill colour, or 0x40 when there is no solid fill. The next field
  // always holds 0x41.
  U16(d, (fill == XlsFill::Solid ? fillColor : 0x40) | 0x41 << 7);
  Record(out, kXf, d);
}

void Formatting(std::string& out, const XlsWorkbook& book, const Formats& formats) {
  const XlsFont standard;
  // Four identical default fonts with automatic colour fill records 0–3, before any style's font.
  for (int i = 0; i < 4; ++i) Font(out, standard, kAutomaticColor);
  for (const XlsFont& font : formats.fonts) Font(out, font, formats.palette.Index(font.color));
  for (int i = 0; i < kStyleXfs; ++i) {
    Xf(out, 0, 0, true, 0, XlsBorder::None, 0, XlsFill::None, 0);
  }
  // This record is XF 15, the default cell format. The loop below then produces XF 16 onward.
  Xf(out, 0, 0, false, 0, XlsBorder::None, 0, XlsFill::None, 0);
  for (const std::uint32_t index : formats.xfStyles) {
    const XlsStyle& s = book.Styles()[index];
    Xf(out, FontIndex(formats.fontOfStyle[index]), s.numberFormat, false, s.align, s.border,
       formats.palette.Index(s.borderColor), s.fill, formats.palette.Index(s.fillColor));
  }
  std::string normal;
  U16(normal, 0x8000);  // built-in style of XF 0
  U8(normal, 0);        // "Normal"
  U8(normal, 0xFF);
  Record(out, kStyle, normal);
  // PALETTE is written only when the palette differs from the default.
  if (formats.palette.Changed()) {
    std::string d;
    U16(d, XlsPalette::kSlots);
    for (const XlsColor c : formats.palette.Colors()) U32(d, c & 0xFFFFFF);
    Record(out, kPalette, d);
  }
}

/// The shared strings, cut into CONTINUE records where needed, and the EXTSST index of
/// where every eighth (or more) string starts.
void SharedStrings(std::string& out, const XlsWorkbook& book) {
  const XlsStringTable& strings = book.Strings();
  const std::size_t count = strings.Count();
  // Index entries are at least 8 strings apart, and wide enough for at most about 128 entries. For
  // example, 2000 strings gives (2000+127)/128 = 16.
  const std::size_t perBucket = std::max<std::size_t>(8, (count + 127) / 128);
  std::string ext;
  U16(ext, static_cast<unsigned>(perBucket));

  // The SST header is written with length 0, and finish fills the real length in once the record
  // is full or ended.
  std::size_t recordStart = out.size();  // header of the record being filled
  U16(out, kSst);
  U16(out, 0);
  U32(out, book.TextCellCount());
  U32(out, static_cast<std::uint32_t>(count));
  // Data bytes still free in the record now being filled, not counting its 4-byte header.
  const auto room = [&] { return biff8::kMaxRecordData - (out.size() - recordStart - 4); };
  const auto finish = [&] {
    const std::size_t length = out.size() - recordStart - 4;
    out[recordStart + 2] = static_cast<char>(length & 0xFF);
    out[recordStart + 3] = static_cast<char>(length >> 8);
  };
  const auto startContinue = [&] {
    finish();
    recordStart = out.size();
    U16(out, biff8::kContinue);
    U16(out, 0);
  };
  for (std::size_t i = 0; i < count; ++i) {
    // Each string is cut to kXlsMaxCellText units before its size and flags are decided.
    const std::u16string text = biff8::Utf16(strings.At(static_cast<std::uint32_t>(i)), kXlsMaxCellText);
    const bool compressed = biff8::Compressible(text);
    const std::size_t unit = compressed ? 1 : 2;
    // The length and flags are never cut, and at least one character goes with them.
    if (room() < 3 + unit) startContinue();
    if (i % perBucket == 0) {
      // An index entry holds the string's absolute stream position and its offset from the start
      // of the current record, header included.
      U32(ext, static_cast<std::uint32_t>(out.size()));
      U16(ext, static_cast<unsigned>(out.size() - recordStart));
      U16(ext, 0);
    }
    U16(out, static_cast<unsigned>(text.size()));
    U8(out, compressed ? 0 : 1);
    std::u16string_view rest(text);
    for (;;) {
      // Only whole characters fit because room() is divided by the unit size, so a two-byte
      // character is never split between records.
      const std::size_t fit = std::min(rest.size(), room() / unit);
      biff8::AppendCharacters(out, rest.substr(0, fit), compressed);
      rest.remove_prefix(fit);
      if (rest.empty()) break;
      startContinue();
      U8(out, compressed ? 0 : 1);  // a continued string repeats its flags
    }
  }
  // Closes the last SST or CONTINUE record before EXTSST is written.
  finish();
  Record(out, kExtSst, ext);
}

void BoundSheet(std::string& out, const XlsSheet& sheet, std::vector<std::size_t>& patches) {
  std::string d;
  U32(d, 0);  // position of the sheet's BOF, patched once known
  U8(d, 0);   // visible
  U8(d, 0);   // worksheet
  biff8::AppendShortString(d, biff8::Utf16(sheet.Name(), 31));
  // Records where the offset field will sit: 4 bytes past the header that Record is about to
  // write. The record is short enough that it never splits.
  patches.push_back(out.size() + 4);
  Record(out, kBoundSheet, d);
}

void Cells(std::string& out, const XlsSheet& sheet, const Formats& formats) {
  const auto& rows = sheet.Rows();
  std::string record;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (const XlsStoredCell& cell : rows[r]) {
      // Text cells refer to the shared string table by index, number cells carry a double, and
      // other cells are written as blanks.
      const unsigned type = cell.kind == XlsCellKind::Text     ? kLabelSst
                            : cell.kind == XlsCellKind::Number ? kNumber
                                                               : kBlank;
      // Every cell record has row, column and XF (6 bytes); a text cell adds a 4-byte string index
      // and a number cell adds an 8-byte double.
      const unsigned size = type == kLabelSst ? 10 : type == kNumber ? 14 : 6;
      record.clear();
      U16(record, type);
      U16(record, size);
      U16(record, static_cast<unsigned>(r));
      U16(record, cell.column);
      // Every style a cell uses was marked in PlanFormats, so the map never yields -1 here.
      U16(record, static_cast<unsigned>(formats.xfOfStyle[cell.style]));
      if (type == kLabelSst) U32(record, cell.text);
      if (type == kNumber) F64(record, cell.number);
      // A cell record is at most 14 data bytes, so it is appended whole without going through
      // Record.
      out += record;
    }
  }
}

/// About the size of the stream, so that it is allocated once: cells, texts, pictures.
std::size_t EstimatedSize(const XlsWorkbook& book) {
  // 65536 covers the fixed records; 18 bytes per cell is the largest cell record with its header.
  std::size_t size = 65536;
  for (int s = 0; s < book.SheetCount(); ++s) {
    for (const auto& row : book.Sheet(s).Rows()) size += 18 * row.size();
    for (const XlsPicture& picture : book.Sheet(s).Pictures()) size += picture.jpeg.size() + 256;
  }
  const XlsStringTable& strings = book.Strings();
  // Two bytes per UTF-8 byte is at least the uncompressed UTF-16 size, plus 3 bytes for length and
  // flags.
  for (std::uint32_t i = 0; i < strings.Count(); ++i) size += 3 + 2 * strings.At(i).size();
  return size;
}

// The last row and column are stored one past the end. A sheet with no cells writes all zeros.
void Dimensions(std::string& out, const XlsSheet& sheet) {
  std::uint32_t firstRow = 0, lastRow = 0;
  unsigned firstColumn = 0, lastColumn = 0;
  bool any = false;
  const auto& rows = sheet.Rows();
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (rows[r].empty()) continue;
    if (!any) {
      firstRow = static_cast<std::uint32_t>(r);
      firstColumn = rows[r].front().column;
    }
    any = true;
    lastRow = static_cast<std::uint32_t>(r) + 1;
    // Takes each row's front and back as its smallest and largest column, so the cells of a row
    // must be ordered by column. For example, cells in rows 2 and 5 spanning columns 1–3 give rows
    // 2–6 and columns 1–4.
    firstColumn = std::min<unsigned>(firstColumn, rows[r].front().column);
    lastColumn = std::max<unsigned>(lastColumn, rows[r].back().column + 1u);
  }
  std::string d;
  U32(d, firstRow);
  U32(d, lastRow);
  U16(d, firstColumn);
  U16(d, lastColumn);
  U16(d, 0);
  Record(out, kDimensions, d);
}

void Sheet(std::string& out, const XlsWorkbook& book, int index, const Formats& formats,
           const DrawingPlan& drawings) {
  const XlsSheet& sheet = book.Sheet(index);
  Bof(out, 0x0010);
  std::string d;
  // Default column width of 8 characters.
  U16(d, 8);
  Record(out, kDefColWidth, d);
  const auto& widths = sheet.ColumnWidths();
  for (std::size_t c = 0; c < widths.size(); ++c) {
    // Columns of width 0 keep the default and get no COLINFO.
    if (widths[c] == 0) continue;
    d.clear();
    U16(d, static_cast<unsigned>(c));
    U16(d, static_cast<unsigned>(c));
    // Widths above 16 bits are clamped to 0xFFFF.
    U16(d, std::min<std::uint32_t>(widths[c], 0xFFFF));
    U16(d, kDefaultCellXf);
    U16(d, 0);
    U16(d, 0);
    Record(out, kColInfo, d);
  }
  Dimensions(out, sheet);
  Cells(out, sheet, formats);
  // Each sheet's drawing records are written after its cells and before WINDOW2.
  AppendSheetDrawing(out, book, drawings, index);
  d.clear();
  U16(d, index == 0 ? 0x06B6 : 0x04B6);  // the first sheet is the selected one
  U16(d, 0);
  U16(d, 0);
  U32(d, 0x40);
  U16(d, 0);
  U16(d, 0);
  U32(d, 0);
  Record(out, kWindow2, d);
  const auto& merges = sheet.Merges();
  // 1026 ranges take 2 + 1026·8 = 8210 bytes, so each MERGEDCELLS record stays within 8224 bytes
  // and needs no CONTINUE.
  for (std::size_t from = 0; from < merges.size(); from += 1026) {
    const std::size_t n = std::min<std::size_t>(1026, merges.size() - from);
    d.clear();
    U16(d, static_cast<unsigned>(n));
    for (std::size_t i = from; i < from + n; ++i) {
      U16(d, static_cast<unsigned>(merges[i].row1));
      U16(d, static_cast<unsigned>(merges[i].row2));
      U16(d, static_cast<unsigned>(merges[i].column1));
      U16(d, static_cast<unsigned>(merges[i].column2));
    }
    Record(out, kMergedCells, d);
  }
  Record(out, kEof, {});
}

}  // namespace

std::string Biff8WorkbookStream(const XlsWorkbook& book) {
  // Both plans are made before any byte is written, because the globals and every sheet refer to
  // the same font, XF and drawing numbering.
  const Formats formats = PlanFormats(book);
  const DrawingPlan drawings = PlanDrawings(book);
  std::string out;
  // The estimate lets the stream be built in a single allocation.
  out.reserve(EstimatedSize(book));
  Bof(out, 0x0005);
  std::string d;
  U16(d, 1200);  // UTF-16
  Record(out, kCodePage, d);
  d.clear();
  U16(d, 0);
  U16(d, 0);
  U16(d, 0x3A5C);
  U16(d, 0x2328);
  U16(d, 0x0038);
  U16(d, 0);      // active sheet
  U16(d, 0);      // first sheet tab shown
  U16(d, 1);      // sheets selected
  U16(d, 0x0258);
  Record(out, kWindow1, d);
  d.clear();
  U16(d, 0);      // dates count from 1900
  Record(out, kDateMode, d);
  Formatting(out, book, formats);
  std::vector<std::size_t> patches;
  // Sheet offsets are unknown at this point, so each BOUNDSHEET records where its offset field
  // lies.
  for (int s = 0; s < book.SheetCount(); ++s) BoundSheet(out, book.Sheet(s), patches);
  AppendDrawingGroup(out, book, drawings);
  SharedStrings(out, book);
  Record(out, kEof, {});
  for (int s = 0; s < book.SheetCount(); ++s) {
    // The sheet's BOF starts at the current end of the stream. patches follow sheet order,
    // matching the BoundSheet loop above.
    PatchU32(out, patches[static_cast<std::size_t>(s)], static_cast<std::uint32_t>(out.size()));
    Sheet(out, book, s, formats, drawings);
  }
  return out;
}

}  // namespace talvern
