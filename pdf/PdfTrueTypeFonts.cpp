/*
 * Writes the PDF objects of the document's TrueType fonts from the data gathered per font while
 * text was set. MarkUsed widens a font's recorded code range as text is written.
 * WriteTrueTypeFontObjects deflates the embedded font files, then writes each font's file stream
 * and descriptor, and after those every font dictionary. Each writer stores the number of the
 * object it begins in the font entry. A descriptor names its file through FileObject and a
 * dictionary names its descriptor through DescriptorObject, so file, descriptor and dictionary
 * must be written in that order.
 */
#include "pdf/PdfTrueTypeFonts.h"

#include <cmath>

#include "pdf/Deflate.h"
#include "pdf/DeflatePipeline.h"
#include "pdf/PdfNumbers.h"
#include "pdf/PdfOutput.h"

namespace talvern {

// Each char is read as an unsigned byte 0..255, so it indexes the 256-entry tables directly;
// FirstChar and LastChar start at 256 and -1, so the first code sets both.
void TRpTTFontData::MarkUsed(std::string_view text) {
  for (char ch : text) {
    const auto code = static_cast<unsigned char>(ch);
    Used[code] = true;
    if (code < FirstChar) FirstChar = code;
    if (code > LastChar) LastChar = code;
  }
}

// Spaces are dropped and one style suffix is appended: family "Courier New" with bold and italic
// gives "CourierNew,BoldItalic".
std::string TrueTypePdfName(std::string_view family, bool bold, bool italic) {
  std::string name;
  for (char c : family)
    if (c != ' ') name.push_back(c);
  if (bold && italic) name += ",BoldItalic";
  else if (bold) name += ",Bold";
  else if (italic) name += ",Italic";
  return name;
}

namespace {

// Appends one "name value" line; name carries its own leading text and separating space.
void Entry(std::string& b, const char* name, long long value) {
  b += name;
  AppendInteger(b, value);
  b += "\r\n";
}

// A char view over the font file's bytes, used both as stream data and as deflate input.
std::string_view FontFileBytes(const TRpTTFontData& font) {
  return {reinterpret_cast<const char*>(font.FontFile.data()), font.FontFile.size()};
}

/// Writes the font file object; `packed` is the file deflated, when compress is set.
void WriteFontFile(PdfOutput& out, TRpTTFontData& font, bool compress, std::string_view packed) {
  const std::string_view file = FontFileBytes(font);
  const std::string_view stream = compress ? packed : file;
  PdfObject object = out.BeginObject();
  // Recorded before the descriptor is written, because WriteDescriptor refers to the file through
  // FileObject.
  font.FileObject = object.Number();
  std::string& b = out.Buffer();
  // Length counts the stream's bytes; Length1 the font file's own size.
  Entry(b, "<< /Length ", static_cast<long long>(stream.size()));
  Entry(b, "/Length1 ", static_cast<long long>(file.size()));
  if (compress) b += "/Filter [/FlateDecode]\r\n";
  b += ">>\r\nstream\r\n";
  out.Write(stream);
  out.Write("\r\nendstream\r\n");
}

void WriteDescriptor(PdfOutput& out, TRpTTFontData& font) {
  PdfObject object = out.BeginObject();
  font.DescriptorObject = object.Number();
  const PdfFontDescriptor& d = font.Descriptor;
  std::string& b = out.Buffer();
  b += "<< /Type /FontDescriptor\r\n/FontName ";
  AppendName(b, font.PdfName);
  b += "\r\n";
  Entry(b, "/Flags ", d.flags);
  b += "/FontBBox [";
  AppendInteger(b, d.bboxLeft);
  b += ' ';
  AppendInteger(b, d.bboxBottom);
  b += ' ';
  AppendInteger(b, d.bboxRight);
  b += ' ';
  AppendInteger(b, d.bboxTop);
  b += "]\r\n";
  Entry(b, "/ItalicAngle ", d.italicAngle);
  Entry(b, "/Ascent ", d.ascent);
  Entry(b, "/Descent ", d.descent);
  Entry(b, "/Leading ", d.leading);
  Entry(b, "/CapHeight ", d.capHeight);
  Entry(b, "/StemV ", 0);
  // AvgWidth is left out when zero, and FontWeight when not positive.
  if (d.avgWidth != 0) Entry(b, "/AvgWidth ", d.avgWidth);
  Entry(b, "/MaxWidth ", d.maxWidth);
  b += "/FontStretch /Normal\r\n";
  if (d.weight > 0) Entry(b, "/FontWeight ", d.weight);
  // Only embedded fonts name a file; FileObject was set by WriteFontFile just before, in the same
  // loop.
  if (font.Embedded) {
    b += "/FontFile2 ";
    AppendInteger(b, font.FileObject);
    b += " 0 R\r\n";
  }
  b += ">>\r\n";
  out.Commit();
}

void WriteFontDictionary(PdfOutput& out, TRpTTFontData& font) {
  PdfObject object = out.BeginObject();
  font.FontObject = object.Number();
  // A font selected but never used in text still needs FirstChar <= LastChar.
  const bool none = font.LastChar < font.FirstChar;
  // With no code used, the range 32..32 gives a single width entry.
  const int first = none ? 32 : font.FirstChar;
  const int last = none ? 32 : font.LastChar;
  std::string& b = out.Buffer();
  b += "<< /Type /Font\r\n/Subtype /TrueType\r\n/Name ";
  AppendName(b, "F" + font.Key);
  b += "\r\n/BaseFont ";
  AppendName(b, font.PdfName);
  b += "\r\n";
  Entry(b, "/FirstChar ", first);
  Entry(b, "/LastChar ", last);
  b += "/Widths [";
  for (int code = first; code <= last; ++code) {
    // Unused codes and codes 0, 10 and 13 get width 0; the others get their advance rounded to the
    // nearest integer, e.g. 556.4 gives 556.
    const bool drawn = font.Used[code] && code != 0 && code != 10 && code != 13;
    AppendInteger(b, drawn ? std::lround(font.Advance[code]) : 0);
    // A line break follows every eighth width: with first 32, after codes 39, 47 and so on.
    b += (code - first) % 8 == 7 ? "\r\n" : " ";
  }
  b += "]\r\n/FontDescriptor ";
  AppendInteger(b, font.DescriptorObject);
  b += " 0 R\r\n/Encoding /";
  b += font.Encoding;
  b += "\r\n>>\r\n";
  out.Commit();
}

}  // namespace

void WriteTrueTypeFontObjects(PdfOutput& out, std::vector<TRpTTFontData>& fonts, bool compress,
                              DeflatePipeline* workers) {
  // A font file runs to hundreds of kilobytes: with workers, every one is queued before the
  // first is taken, so that they are deflated side by side.
  std::vector<std::string> packed(fonts.size());
  if (compress) {
    if (workers != nullptr) {
      for (const TRpTTFontData& font : fonts)
        if (font.Embedded) workers->Submit(std::string(FontFileBytes(font)));
      // Results come back in submission order; both loops skip the same non-embedded fonts, so
      // each result lands at its own font's index and packed stays empty for the others.
      for (std::size_t i = 0; i < fonts.size(); ++i)
        if (fonts[i].Embedded) packed[i] = workers->TakeOldest();
    } else {
      // Without workers one Deflater compresses the files one after another on this thread.
      Deflater deflater;
      for (std::size_t i = 0; i < fonts.size(); ++i)
        if (fonts[i].Embedded) deflater.Compress(FontFileBytes(fonts[i]), packed[i]);
    }
  }
  for (std::size_t i = 0; i < fonts.size(); ++i) {
    if (fonts[i].Embedded) WriteFontFile(out, fonts[i], compress, packed[i]);
    WriteDescriptor(out, fonts[i]);
  }
  // Dictionaries come after all descriptors; each reads the DescriptorObject set in the loop
  // above.
  for (TRpTTFontData& font : fonts) WriteFontDictionary(out, font);
}

}  // namespace talvern
