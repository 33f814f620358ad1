#include "xls/OfficeArt.h"

#include <algorithm>
#include <map>

#include "xls/Biff8Records.h"
#include "xls/ByteWriter.h"
#include "xls/XlsWorkbook.h"

namespace talvern {

namespace {

using namespace xlsbytes;

constexpr unsigned kMsoDrawingGroup = 0x00EB;
constexpr unsigned kMsoDrawing = 0x00EC;
constexpr unsigned kObj = 0x005D;
constexpr int kRowPixels = 17;      // default row height: 12.75 points at 96 pixels an inch
constexpr int kShapesPerCluster = 1024;

/// An OfficeArt record header; a container's length is patched by Close.
std::size_t Header(std::string& out, unsigned version, unsigned instance, unsigned type,
                   std::uint32_t length = 0) {
  U16(out, (version & 0xF) | (instance << 4));
  U16(out, type);
  const std::size_t at = out.size();
  U32(out, length);
  return at;
}

void Close(std::string& out, std::size_t lengthAt) {
  PatchU32(out, lengthAt, static_cast<std::uint32_t>(out.size() - lengthAt - 4));
}

/// A 16-byte identifier of the image bytes (FNV-1a in two halves): readers only compare it.
std::string ImageUid(const std::vector<std::uint8_t>& jpeg) {
  std::uint64_t a = 0xcbf29ce484222325ull, b = 0x84222325cbf29ce4ull;
  for (const std::uint8_t byte : jpeg) {
    a = (a ^ byte) * 0x100000001b3ull;
    b = (b ^ static_cast<std::uint8_t>(~byte)) * 0x100000001b3ull;
  }
  std::string uid;
  U32(uid, static_cast<std::uint32_t>(a));
  U32(uid, static_cast<std::uint32_t>(a >> 32));
  U32(uid, static_cast<std::uint32_t>(b));
  U32(uid, static_cast<std::uint32_t>(b >> 32));
  return uid;
}

/// The number of drawings before sheet index that have pictures, plus one: its drawing id.
int DrawingId(const XlsWorkbook& book, int index) {
  int id = 0;
  for (int s = 0; s <= index; ++s) id += book.Sheet(s).Pictures().empty() ? 0 : 1;
  return id;
}

/// A cell and the position inside it (in 1/1024 of its width or 1/256 of its height)
/// that lies pixels to the right of (below) the start of cell first.
struct AnchorPoint {
  int cell = 0;
  int fraction = 0;
};

template <typename Size>
AnchorPoint Locate(int first, int pixels, int limit, int scale, Size size) {
  int cell = first;
  while (cell < limit - 1 && pixels >= size(cell)) {
    pixels -= size(cell);
    ++cell;
  }
  const int extent = std::max(1, size(cell));
  return {cell, std::min(scale - 1, pixels * scale / extent)};
}

void AppendPictureShape(std::string& out, const XlsSheet& sheet, const XlsPicture& picture,
                        std::uint32_t spid, int image) {
  const std::size_t sp = Header(out, 0xF, 0, 0xF004);
  Header(out, 2, 75, 0xF00A, 8);  // FSP: a picture frame
  U32(out, spid);
  U32(out, 0x00000A00);           // has an anchor and a shape type
  Header(out, 3, 2, 0xF00B, 12);  // OPT
  U16(out, 0x4104);               // the image: a number in the drawing group's store
  U32(out, static_cast<std::uint32_t>(image));
  U16(out, 0x03BF);               // printed with the sheet
  U32(out, 0x00080000);
  const auto width = [&sheet](int c) { return sheet.ColumnPixels(c); };
  const auto height = [](int) { return kRowPixels; };
  const AnchorPoint x1 = Locate(picture.column, picture.offsetX, kXlsMaxColumns, 1024, width);
  const AnchorPoint y1 = Locate(picture.row, picture.offsetY, kXlsMaxRows, 256, height);
  const AnchorPoint x2 = Locate(picture.column, picture.offsetX + picture.width, kXlsMaxColumns, 1024, width);
  const AnchorPoint y2 = Locate(picture.row, picture.offsetY + picture.height, kXlsMaxRows, 256, height);
  Header(out, 0, 0, 0xF010, 18);  // client anchor
  U16(out, 0x0002);               // moves with its cells, keeps its size
  U16(out, static_cast<unsigned>(x1.cell));
  U16(out, static_cast<unsigned>(x1.fraction));
  U16(out, static_cast<unsigned>(y1.cell));
  U16(out, static_cast<unsigned>(y1.fraction));
  U16(out, static_cast<unsigned>(x2.cell));
  U16(out, static_cast<unsigned>(x2.fraction));
  U16(out, static_cast<unsigned>(y2.cell));
  U16(out, static_cast<unsigned>(y2.fraction));
  Header(out, 0, 0, 0xF011, 0);   // client data: the OBJ record follows
  Close(out, sp);
}

std::string PictureObject(int id) {
  std::string obj;
  U16(obj, 0x0015);  // common object data
  U16(obj, 18);
  U16(obj, 8);       // a picture
  U16(obj, static_cast<unsigned>(id));
  U16(obj, 0x6011);  // locked, printed, automatic fill and line
  obj.append(12, '\0');
  U16(obj, 0x0007);  // clipboard format: not a metafile nor a bitmap
  U16(obj, 2);
  U16(obj, 0xFFFF);
  U16(obj, 0x0008);  // picture option flags
  U16(obj, 2);
  U16(obj, 0x0000);
  U32(obj, 0);       // end
  return obj;
}

}  // namespace

DrawingPlan PlanDrawings(const XlsWorkbook& book) {
  DrawingPlan plan;
  std::map<std::string, int> known;  // image uid and size -> image number
  for (int s = 0; s < book.SheetCount(); ++s) {
    const auto& pictures = book.Sheet(s).Pictures();
    std::vector<int> numbers;
    for (std::size_t p = 0; p < pictures.size(); ++p) {
      const std::string key = ImageUid(pictures[p].jpeg) + std::to_string(pictures[p].jpeg.size());
      auto [at, added] = known.try_emplace(key, static_cast<int>(plan.images.size()) + 1);
      if (added) plan.images.push_back({s, static_cast<int>(p), 0});
      ++plan.images[static_cast<std::size_t>(at->second - 1)].uses;
      numbers.push_back(at->second);
    }
    plan.imageOfPicture.push_back(std::move(numbers));
  }
  return plan;
}

void AppendDrawingGroup(std::string& out, const XlsWorkbook& book, const DrawingPlan& plan) {
  if (plan.Empty()) return;
  std::string dgg;
  const std::size_t container = Header(dgg, 0xF, 0, 0xF000);
  // FDGG: the shape-id clusters, one per drawing.
  std::vector<std::pair<int, int>> clusters;  // drawing id, shapes
  int shapes = 0;
  for (int s = 0; s < book.SheetCount(); ++s) {
    const int count = static_cast<int>(book.Sheet(s).Pictures().size());
    if (count == 0) continue;
    clusters.emplace_back(static_cast<int>(clusters.size()) + 1, count + 1);
    shapes += count + 1;
  }
  Header(dgg, 0, 0, 0xF006, static_cast<std::uint32_t>(16 + 8 * clusters.size()));
  U32(dgg, static_cast<std::uint32_t>(clusters.back().first * kShapesPerCluster + clusters.back().second));
  U32(dgg, static_cast<std::uint32_t>(clusters.size() + 1));
  U32(dgg, static_cast<std::uint32_t>(shapes));
  U32(dgg, static_cast<std::uint32_t>(clusters.size()));
  for (const auto& [id, count] : clusters) {
    U32(dgg, static_cast<std::uint32_t>(id));
    U32(dgg, static_cast<std::uint32_t>(count));
  }
  // The image store: one JPEG each.
  const std::size_t store = Header(dgg, 0xF, static_cast<unsigned>(plan.images.size()), 0xF001);
  for (const DrawingPlan::Image& image : plan.images) {
    const std::vector<std::uint8_t>& jpeg =
        book.Sheet(image.sheet).Pictures()[static_cast<std::size_t>(image.picture)].jpeg;
    const std::string uid = ImageUid(jpeg);
    const std::uint32_t blipSize = static_cast<std::uint32_t>(8 + 17 + jpeg.size());
    Header(dgg, 2, 5, 0xF007, 36 + blipSize);  // FBSE of a JPEG
    U8(dgg, 5);
    U8(dgg, 5);
    dgg += uid;
    U16(dgg, 0x00FF);
    U32(dgg, blipSize);
    U32(dgg, static_cast<std::uint32_t>(image.uses));
    U32(dgg, 0);  // not in a delay stream: embedded here
    U8(dgg, 0);
    U8(dgg, 0);
    U8(dgg, 0);
    U8(dgg, 0);
    Header(dgg, 0, 0x46A, 0xF01D, static_cast<std::uint32_t>(17 + jpeg.size()));
    dgg += uid;
    U8(dgg, 0xFF);
    dgg.append(reinterpret_cast<const char*>(jpeg.data()), jpeg.size());
  }
  Close(dgg, store);
  Header(dgg, 3, 3, 0xF00B, 18);  // default shape options
  U16(dgg, 0x00BF);
  U32(dgg, 0x00080008);
  U16(dgg, 0x0181);
  U32(dgg, 0x08000041);
  U16(dgg, 0x01C0);
  U32(dgg, 0x08000040);
  Header(dgg, 0, 4, 0xF11E, 16);  // split-menu colours
  U32(dgg, 0x0800000D);
  U32(dgg, 0x0800000C);
  U32(dgg, 0x08000017);
  U32(dgg, 0x100000F7);
  Close(dgg, container);
  biff8::Record(out, kMsoDrawingGroup, dgg);
}

void AppendSheetDrawing(std::string& out, const XlsWorkbook& book, const DrawingPlan& plan,
                        int index) {
  const XlsSheet& sheet = book.Sheet(index);
  const auto& pictures = sheet.Pictures();
  if (pictures.empty()) return;
  const int drawing = DrawingId(book, index);
  const std::uint32_t firstSpid = static_cast<std::uint32_t>(drawing * kShapesPerCluster);

  // The shapes as one byte run; the container lengths cover every shape, though the run
  // is cut into one MSODRAWING record per shape with its OBJ record after it.
  std::string art;
  std::vector<std::size_t> cuts;
  const std::size_t dg = Header(art, 0xF, 0, 0xF002);
  Header(art, 0, static_cast<unsigned>(drawing), 0xF008, 8);
  U32(art, static_cast<std::uint32_t>(pictures.size() + 1));
  U32(art, firstSpid + static_cast<std::uint32_t>(pictures.size()));
  const std::size_t group = Header(art, 0xF, 0, 0xF003);
  const std::size_t groupShape = Header(art, 0xF, 0, 0xF004);
  Header(art, 1, 0, 0xF009, 16);
  art.append(16, '\0');
  Header(art, 2, 0, 0xF00A, 8);
  U32(art, firstSpid);
  U32(art, 0x00000005);  // the group and the drawing's root
  Close(art, groupShape);
  for (std::size_t p = 0; p < pictures.size(); ++p) {
    AppendPictureShape(art, sheet, pictures[p], firstSpid + static_cast<std::uint32_t>(p) + 1,
                       plan.imageOfPicture[static_cast<std::size_t>(index)][p]);
    cuts.push_back(art.size());
  }
  Close(art, group);
  Close(art, dg);

  std::size_t from = 0;
  for (std::size_t p = 0; p < cuts.size(); ++p) {
    biff8::Record(out, kMsoDrawing, std::string_view(art).substr(from, cuts[p] - from));
    biff8::Record(out, kObj, PictureObject(static_cast<int>(p) + 1));
    from = cuts[p];
  }
}

}  // namespace talvern
