// The drawing records that carry a workbook's pictures: one drawing group in the globals
// (the JPEG images, each stored once however often it is placed) and one drawing per sheet
// (a picture frame per placement, anchored at its cell, followed by its OBJ record).
//
// Contract: plan once for the whole workbook with PlanDrawings; a workbook without pictures
// writes no drawing records at all. Anchors are computed from the sheet's column widths
// and the default row height of 17 pixels.
#pragma once

#include <string>
#include <vector>

namespace talvern {

class XlsWorkbook;
class XlsSheet;

/// Which stored image every picture of every sheet shows.
struct DrawingPlan {
  /// Per sheet, per picture: the 1-based number of its stored image.
  std::vector<std::vector<int>> imageOfPicture;
  /// The pictures' images, each once: sheet and picture index of its first use.
  struct Image {
    int sheet = 0;
    int picture = 0;
    int uses = 0;
  };
  std::vector<Image> images;
  bool Empty() const { return images.empty(); }
};

DrawingPlan PlanDrawings(const XlsWorkbook& book);

/// The MSODRAWINGGROUP record (with its CONTINUE records) of the globals.
void AppendDrawingGroup(std::string& out, const XlsWorkbook& book, const DrawingPlan& plan);

/// The MSODRAWING and OBJ records of sheet index; nothing for a sheet without pictures.
void AppendSheetDrawing(std::string& out, const XlsWorkbook& book, const DrawingPlan& plan,
                        int index);

}  // namespace talvern
