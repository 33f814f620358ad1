/*
 * Turns picture data into a PdfImage and writes it as an image XObject. DecodeImage picks JPEG or
 * bitmap decoding by the first two bytes. WriteImageObject writes the dictionary from the image's
 * fields, its colour space and its filter, then the stored bytes as the stream.
 */
#include "pdf/PdfImages.h"

#include "pdf/BitmapImage.h"
#include "pdf/JpegImage.h"
#include "pdf/PdfNumbers.h"
#include "pdf/PdfOutput.h"

namespace talvern {

namespace {

void WriteColorSpace(std::string& b, const PdfImage& image) {
  switch (image.Colors) {
    case PdfImageColors::Indexed:
      // Indexed samples refer to an RGB palette: this gives the highest index, then the palette
      // string.
      b += "/ColorSpace\r\n[/Indexed\r\n/DeviceRGB ";
      AppendInteger(b, image.PaletteHighest);
      b += "\r\n";
      b += image.Palette;
      b += "\r\n]\r\n";
      break;
    case PdfImageColors::Gray: b += "/ColorSpace /DeviceGray\r\n"; break;
    case PdfImageColors::Cmyk: b += "/ColorSpace /DeviceCMYK\r\n"; break;
    // The Decode array inverts each of the four components of these JPEG samples.
    case PdfImageColors::CmykInverted: b += "/ColorSpace /DeviceCMYK\r\n/Decode [1 0 1 0 1 0 1 0]\r\n"; break;
    case PdfImageColors::Rgb: b += "/ColorSpace /DeviceRGB\r\n"; break;
  }
  b += "/BitsPerComponent ";
  AppendInteger(b, image.BitsPerComponent);
  b += "\r\n";
}

}  // namespace

PdfImage DecodeImage(std::string_view data) {
  // 0xFF 0xD8 is the JPEG start-of-image marker; any other data goes to the bitmap decoder.
  if (data.size() >= 2 && static_cast<unsigned char>(data[0]) == 0xFF && static_cast<unsigned char>(data[1]) == 0xD8)
    return ReadJpegImage(data);
  return DecodeBitmap(data);
}

void WriteImageObject(PdfOutput& out, const PdfImage& image, int number) {
  PdfObject object = out.BeginObject();
  std::string& b = out.Buffer();
  b += "<< /Type /XObject\r\n/Subtype /Image\r\n/Width ";
  AppendInteger(b, image.Width);
  b += "\r\n/Height ";
  AppendInteger(b, image.Height);
  b += "\r\n";
  WriteColorSpace(b, image);
  b += "/Length ";
  // The data is complete here, so the length is written directly rather than as a separate object.
  AppendInteger(b, static_cast<long long>(image.Data.size()));
  b += "\r\n/Name /Im";
  AppendInteger(b, number);
  b += "\r\n";
  // JPEG data always takes DCTDecode; bitmap samples take FlateDecode only when deflated.
  if (image.Jpeg) b += "/Filter [/DCTDecode]\r\n";
  else if (image.Deflated) b += "/Filter [/FlateDecode]\r\n";
  b += ">>\r\nstream\r\n";
  out.Write(image.Data);
  out.Write("\r\nendstream\r\n");
}

}  // namespace talvern
