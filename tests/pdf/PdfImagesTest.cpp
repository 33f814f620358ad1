// Pictures: JPEG kept as it is, Windows bitmaps decoded, refusals with their messages.
#include <gtest/gtest.h>

#include <cstdio>
#include <jpeglib.h>

#include "pdf/PdfError.h"
#include "pdf/PdfImages.h"
#include "tests/pdf/PdfTestSupport.h"

namespace talvern {
namespace {

using testing::BuildPdf;
using testing::Count;
using testing::ExpectValid;
using testing::PdfOnDisk;

// Compresses a synthetic picture with libjpeg into memory, as grey for one component and RGB
// otherwise, with default settings.
std::string MakeJpeg(int width, int height, int components) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // jpeg_mem_dest has libjpeg allocate the output buffer and report its size once compression
  // finishes.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = components;
  info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<unsigned char> row(static_cast<std::size_t>(width * components));
  for (int y = 0; y < height; ++y) {
    // Each row gets a byte pattern shifted by its row number, so the picture is not flat.
    for (std::size_t i = 0; i < row.size(); ++i) row[i] = static_cast<unsigned char>((i * 7 + y * 3) & 0xFF);
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::string bytes(reinterpret_cast<char*>(buffer), size);
  // The buffer libjpeg allocated is copied into the string, then released here.
  free(buffer);
  return bytes;
}

// Writes little-endian values, the byte order of bitmap headers.
void Put16(std::string& s, std::size_t at, unsigned v) {
  s[at] = static_cast<char>(v);
  s[at + 1] = static_cast<char>(v >> 8);
}
void Put32(std::string& s, std::size_t at, std::uint32_t v) {
  Put16(s, at, v & 0xFFFF);
  Put16(s, at + 2, v >> 16);
}

// An uncompressed bitmap with a 40-byte header; palette entries grey levels, pixels
// cycling through the palette (or a colour ramp).
struct Bitmap {
  // Fields in order: width, height (negative for top-down rows), bits per pixel, compression code,
  // header size and colour count. A colour count of 0 means the full 1 << bits palette.
  int width = 3, height = 2, bits = 24, compression = 0, headerSize = 40, colors = 0;
  std::string Bytes() const {
    // Palette entries: 8 bits with 4 colours gives 4, 4 bits with 0 gives 16, and 24 or 32 bits
    // give none.
    const int paletteCount = bits <= 8 ? (colors ? colors : 1 << bits) : 0;
    // Rows are padded to whole 4-byte words: 3 pixels at 24 bits are 72 bits, and (72 + 31) / 32 ×
    // 4 = 12 bytes.
    const std::size_t stride = (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
    // Pixels start after the 14-byte file header, the info header and 4 bytes per palette entry,
    // for example at 54 for a plain 24-bit picture.
    const std::size_t pixels = 14 + static_cast<std::size_t>(headerSize) + 4 * paletteCount;
    std::string s(pixels + stride * static_cast<std::size_t>(height < 0 ? -height : height), '\0');
    s[0] = 'B';
    s[1] = 'M';
    Put32(s, 2, static_cast<std::uint32_t>(s.size()));
    Put32(s, 10, static_cast<std::uint32_t>(pixels));
    Put32(s, 14, static_cast<std::uint32_t>(headerSize));
    Put32(s, 18, static_cast<std::uint32_t>(width));
    Put32(s, 22, static_cast<std::uint32_t>(height));
    Put16(s, 26, 1);
    Put16(s, 28, static_cast<unsigned>(bits));
    Put32(s, 30, static_cast<std::uint32_t>(compression));
    // Offset 46 holds the colour count, which the refusal case sets to 257.
    Put32(s, 46, static_cast<std::uint32_t>(colors));
    for (int i = 0; i < paletteCount; ++i) {
      // Grey levels spread evenly: 4 entries give 0, 85, 170 and 255, expected below as 000000
      // 555555 aaaaaa ffffff.
      const auto level = static_cast<char>(i * 255 / std::max(1, paletteCount - 1));
      s[54 + 4 * i] = s[55 + 4 * i] = s[56 + 4 * i] = level;
    }
    // 4-bit pixels put an index in the high nibble and 8-bit pixels use a whole byte, both cycling
    // through the palette so every index stays in range. Other depths get a byte ramp.
    for (int y = 0; y < (height < 0 ? -height : height); ++y)
      for (std::size_t b = 0; b < stride; ++b)
        s[pixels + y * stride + b] = static_cast<char>(bits == 4   ? (b % paletteCount) << 4
                                                       : bits == 8 ? b % paletteCount
                                                                   : (b * 40 + y) & 0xFF);
    return s;
  }
};

TEST(PdfImages, JpegIsStoredAsItIsWhateverCompressedSays) {
  const std::string jpeg = MakeJpeg(40, 30, 3);
  for (bool compressed : {false, true}) {
    const std::string pdf = BuildPdf(
        [&](TRpPDFFile& doc) {
          PdfRect rect{1440, 1440, 2880, 2520};
          // The first picture of a document is number 1.
          EXPECT_EQ(doc.Canvas().DrawImage(rect, jpeg), 1);
        },
        compressed);
    ExpectValid(pdf);
    // The JPEG bytes appear unchanged between stream and endstream under DCTDecode alone, in both
    // modes, and /Length is the JPEG's own size.
    EXPECT_NE(pdf.find("/Width 40\r\n/Height 30\r\n/ColorSpace /DeviceRGB\r\n/BitsPerComponent 8\r\n/Length " +
                       std::to_string(jpeg.size()) + "\r\n/Name /Im1\r\n/Filter [/DCTDecode]\r\n>>\r\nstream\r\n" + jpeg +
                       "\r\nendstream\r\nendobj"),
              std::string::npos);
    const std::string list = PdfOnDisk(pdf).Tool("pdfimages -list").output;
    EXPECT_NE(list.find("image      40    30  rgb     3   8  jpeg"), std::string::npos) << list;
  }
}

TEST(PdfImages, GreyJpegUsesTheGreyColourSpace) {
  const std::string pdf = BuildPdf([](TRpPDFFile& doc) {
    PdfRect rect{0, 0, 1440, 1440};
    doc.Canvas().DrawImage(rect, MakeJpeg(16, 8, 1));
  });
  ExpectValid(pdf);
  EXPECT_NE(pdf.find("/ColorSpace /DeviceGray"), std::string::npos);
  EXPECT_NE(PdfOnDisk(pdf).Tool("pdfimages -list").output.find("gray    1   8  jpeg"), std::string::npos);
}

TEST(PdfImages, SameKeyStoresThePictureOnce) {
  const std::string jpeg = MakeJpeg(8, 8, 3);
  const std::string pdf = BuildPdf([&](TRpPDFFile& doc) {
    TRpPDFCanvas& canvas = doc.Canvas();
    PdfRect rect{0, 0, 1440, 1440};
    EXPECT_EQ(canvas.DrawImage(rect, jpeg, 0, false, false, 7), 1);
    doc.NewPage();
    // Key 7 again, on another page, returns stored picture 1. A new key stores picture 2, and each
    // call without a key stores another.
    EXPECT_EQ(canvas.DrawImage(rect, jpeg, 0, false, false, 7), 1);
    EXPECT_EQ(canvas.DrawImage(rect, jpeg, 0, false, false, 8), 2);
    EXPECT_EQ(canvas.DrawImage(rect, jpeg), 3);
    EXPECT_EQ(canvas.DrawImage(rect, jpeg), 4);
    EXPECT_EQ(canvas.LastImageNumber(), 4);
    // DrawStoredImage draws by picture number; 5 is past the last one stored and throws, and the
    // document is still completed.
    canvas.DrawStoredImage(PdfRect{1440, 1440, 2880, 2880}, 2);
    EXPECT_THROW(canvas.DrawStoredImage(rect, 5), PdfError);
  });
  ExpectValid(pdf);
  EXPECT_EQ(Count(pdf, "/Subtype /Image"), 4);
  // The four pictures follow the 22 objects of an empty document as 23 to 26. Each of the six
  // draws writes its own Do.
  EXPECT_NE(pdf.find("/XObject << /Im1 23 0 R /Im2 24 0 R /Im3 25 0 R /Im4 26 0 R >>"), std::string::npos);
  EXPECT_EQ(Count(pdf, " Do\r\n"), 6);
}

TEST(PdfImages, PlacementClippingTilingAndResolution) {
  // At 96 dpi, 96 × 48 pixels are 1 × 0.5 inch, or 1440 × 720 twips, so DrawImage fills in Right =
  // 2880 and Bottom = 2160.
  const std::string jpeg = MakeJpeg(96, 48, 3);  // one inch by half an inch at 96 dpi
  std::string content;
  const std::string pdf = BuildPdf([&](TRpPDFFile& doc) {
    PdfRect rect{1440, 1440, 0, 0};
    doc.Canvas().DrawImage(rect, jpeg, 96);
    EXPECT_EQ(rect.Right, 2880);
    EXPECT_EQ(rect.Bottom, 2160);
    PdfRect area{0, 0, 2880, 1440};
    // Both flags are on and key 1 names no stored picture, so this becomes Im2, tiled over the 2 ×
    // 1 inch area and clipped to it.
    doc.Canvas().DrawImage(area, jpeg, 0, true, true, 1);
  });
  ExpectValid(pdf);
  content = testing::FirstContent(pdf);
  // The first image is placed inside q/Q by moving to its lower-left corner, 851.95 - 72 - 36 =
  // 743.95. The unit square is then scaled to 72 × 36 points.
  EXPECT_EQ(content.find("q\r\nq\r\n1 0 0 1 72.00 743.95 cm\r\n72.00 0 0  36.00 0 0 cm\r\n/Im1 Do\r\nQ\r\nQ\r\n"), 0u)
      << content;
  // The 144 × 72 point area becomes the clipping path (W n) before its tiles are drawn.
  EXPECT_NE(content.find("q\r\n0.00 779.95 144.00 72.00 re\r\nh\r\nW\r\nn\r\n"), std::string::npos) << content;
  EXPECT_EQ(Count(content, "/Im2 Do"), 4);  // two across, two down
  EXPECT_NE(content.find("1 0 0 1 72.00 779.95 cm"), std::string::npos);
}

TEST(PdfImages, BitmapsBecomeSamples) {
  const struct {
    Bitmap bitmap;
    const char* colorSpace;
    const char* listed;  // pdfimages -list: width height color comp bpc
  } cases[] = {
      {{5, 3, 24}, "/ColorSpace /DeviceRGB\r\n/BitsPerComponent 8", "5     3  rgb     3   8"},
      {{5, -3, 32}, "/ColorSpace /DeviceRGB\r\n/BitsPerComponent 8", "5     3  rgb     3   8"},
      {{7, 2, 8, 0, 40, 4}, "/ColorSpace\r\n[/Indexed\r\n/DeviceRGB 3\r\n<000000 555555 aaaaaa ffffff>\r\n]\r\n"
                            "/BitsPerComponent 8", "7     2  index   1   8"},
      {{3, 2, 4}, "/DeviceRGB 15\r\n<000000 111111", "3     2  index   1   4"},
  };
  for (bool compressed : {false, true}) {
    for (const auto& c : cases) {
      const std::string pdf = BuildPdf(
          [&](TRpPDFFile& doc) {
            PdfRect rect{0, 0, 1440, 1440};
            doc.Canvas().DrawImage(rect, c.bitmap.Bytes());
          },
          compressed);
      ExpectValid(pdf);
      // A 4-colour palette gives /Indexed with highest index 3. A 4-bit palette of 16 colours
      // gives highest index 15 and 4 bits per component.
      EXPECT_NE(pdf.find(c.colorSpace), std::string::npos) << c.listed;
      // Bitmaps are decoded into samples, with no DCTDecode filter.
      EXPECT_EQ(pdf.find("/DCTDecode") == std::string::npos, true);
      // When compressed, both the page content and the image samples are deflated.
      EXPECT_EQ(Count(pdf, "/Filter [/FlateDecode]"), compressed ? 2 : 0);
      const std::string list = PdfOnDisk(pdf).Tool("pdfimages -list").output;
      EXPECT_NE(list.find(c.listed), std::string::npos) << list;
    }
  }
}

TEST(PdfImages, TwentyFourBitSamplesAreRgbTopRowFirst) {
  Bitmap bitmap{2, 2, 24};
  std::string bytes = bitmap.Bytes();
  // Rows are stored bottom-up as blue, green, red.
  const std::string bottom = {'\x01', '\x02', '\x03', '\x04', '\x05', '\x06', '\0', '\0'};
  const std::string top = {'\x11', '\x12', '\x13', '\x14', '\x15', '\x16', '\0', '\0'};
  // A 2-pixel 24-bit row is 6 bytes plus 2 of padding. The 16 bytes after the 54-byte headers are
  // replaced with the bottom row, then the top row.
  bytes.replace(54, 16, bottom + top);
  const PdfImage image = DecodeImage(bytes);
  // Decoding puts the top row first, turns each blue-green-red triple into red-green-blue and
  // drops the padding: top 11 12 13 becomes 13 12 11.
  EXPECT_EQ(image.Data, std::string("\x13\x12\x11\x16\x15\x14\x03\x02\x01\x06\x05\x04", 12));
}

TEST(PdfImages, UnusablePicturesAreRefusedWithTheirMessage) {
  const auto withByte = [](std::string s, std::size_t at, char value) {
    s[at] = value;
    return s;
  };
  // This is 4 × 2 pixels at 8 bits with a 2-colour palette. Pixels start at 14 + 40 + 8 = 62,
  // where the index-beyond-palette case writes 5.
  const std::string good8 = Bitmap{4, 2, 8, 0, 40, 2}.Bytes();
  const struct {
    const char* name;
    std::string data;
    const char* message;
  } cases[] = {
      {"monochrome", Bitmap{8, 2, 1}.Bytes(), "Monochrome bitmaps not supported in PDF Export"},
      {"RLE8", Bitmap{4, 2, 8, 1}.Bytes(), "Compressed RLE bitmaps not supported in PDF Export"},
      {"RLE4", Bitmap{4, 2, 4, 2}.Bytes(), "Compressed RLE bitmaps not supported in PDF Export"},
      {"not BM", "XM" + Bitmap{}.Bytes().substr(2), "Bad bitmap file header"},
      {"too short", "BM", "Bad bitmap file header"},
      {"PNG", "\x89PNG\r\n\x1a\n0000000000", "Bad bitmap file header"},
      {"header size", Bitmap{3, 2, 24, 0, 41}.Bytes(), "Invalid Bitmap Header Size"},
      {"16 bits", Bitmap{3, 2, 16}.Bytes(), "Invalid bit depth in bitmap"},
      {"palette too long", Bitmap{4, 2, 8, 0, 40, 257}.Bytes(), "Invalid bitmap palette"},
      {"truncated pixels", Bitmap{3, 2, 24}.Bytes().substr(0, 60), "Bad bitmap stream"},
      {"index beyond palette", withByte(good8, 14 + 40 + 8, 5), "Bad color index in bitmap"},
      {"JPEG without frame", std::string("\xFF\xD8\xFF\xD9", 4), "Invalid JPEG/PNG stream"},
      {"JPEG cut short", MakeJpeg(8, 8, 3).substr(0, 20), "Invalid JPEG/PNG stream"},
  };
  // Each case runs in a fresh, begun document. For example, "truncated pixels" keeps 60 bytes,
  // only 6 past the headers where two 12-byte rows are needed.
  for (const auto& c : cases) {
    std::ostringstream sink;
    TRpPDFFile doc;
    doc.SetDestination(&sink);
    doc.BeginDoc();
    PdfRect rect{0, 0, 100, 100};
    try {
      doc.Canvas().DrawImage(rect, c.data);
      ADD_FAILURE() << c.name << " accepted";
    } catch (const PdfError& e) {
      EXPECT_STREQ(e.what(), c.message) << c.name;
    }
    // The document goes on without the picture.
    doc.EndDoc();
    // No image object is written for the refused picture.
    EXPECT_EQ(Count(sink.str(), "/Subtype /Image"), 0) << c.name;
  }
}

}  // namespace
}  // namespace talvern

namespace talvern {
namespace {

// A picture stored on every page waits in a temporary file until the document ends; every
// one of them must come back whole, each with its own bytes, in number order.
TEST(PdfImages, PicturesStoredOnEveryPageComeBackWhole) {
  std::vector<std::string> jpegs;
  // Widths 8 to 47 make every picture's bytes differ, so each can be found only where it was
  // stored.
  for (int i = 0; i < 40; ++i) jpegs.push_back(MakeJpeg(8 + i, 4 + i % 5, 3));
  const std::string pdf = BuildPdf([&](TRpPDFFile& doc) {
    for (std::size_t i = 0; i < jpegs.size(); ++i) {
      if (i > 0) doc.NewPage();
      PdfRect rect{0, 0, 1440, 1440};
      doc.Canvas().DrawImage(rect, jpegs[i]);
    }
  });
  ExpectValid(pdf);
  EXPECT_EQ(Count(pdf, "/Subtype /Image"), 40);
  std::size_t from = 0;
  for (const std::string& jpeg : jpegs) {
    // Searching from the end of the previous match requires each JPEG to be whole and in drawing
    // order.
    const std::size_t at = pdf.find(jpeg, from);
    ASSERT_NE(at, std::string::npos);
    from = at + jpeg.size();
  }
}

}  // namespace
}  // namespace talvern
