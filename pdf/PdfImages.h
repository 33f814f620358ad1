// Pictures of a PDF document: JPEG data kept as it is, Windows bitmaps decoded into
// samples, and the image XObject written for each.
//
// Contract:
// - DecodeImage takes JPEG data (starting with 0xFF 0xD8) or an uncompressed Windows
//   bitmap of 4, 8, 24 or 32 bits per pixel; anything else raises a PdfError whose
//   message names the fault ("Monochrome bitmaps not supported in PDF Export" ...).
// - The decoded image owns its bytes, as the picture has them: the document deflates
//   bitmap samples when it stores them (JPEG data never is).
#pragma once

#include <string>
#include <string_view>

namespace talvern {

class PdfOutput;

/// Colour space of a stored image.
enum class PdfImageColors {
  Gray,          ///< JPEG with one component
  Rgb,           ///< JPEG with three components, or bitmap samples 8 bits per component
  Cmyk,          ///< JPEG with four components
  CmykInverted,  ///< four-component JPEG written by Adobe software (inverted samples)
  Indexed,       ///< bitmap palette indexes of 4 or 8 bits
};

/// A picture ready to be written as an image object.
struct PdfImage {
  int Width = 0;                           ///< pixels across
  int Height = 0;                          ///< pixels down
  bool Jpeg = false;                       ///< data is a JPEG stream (DCTDecode)
  bool Deflated = false;                   ///< data is deflated (FlateDecode)
  PdfImageColors Colors = PdfImageColors::Rgb;  ///< colour space
  int BitsPerComponent = 8;                ///< 4 or 8
  std::string Palette;                     ///< "<rrggbb rrggbb ...>" for Indexed
  int PaletteHighest = 0;                  ///< highest palette index for Indexed
  std::string Data;                        ///< the stream bytes
};

/// Reads JPEG or Windows bitmap data.
PdfImage DecodeImage(std::string_view data);

/// Writes the image object numbered number (the resource /Im + number).
void WriteImageObject(PdfOutput& out, const PdfImage& image, int number);

}  // namespace talvern
