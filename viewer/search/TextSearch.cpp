#include "viewer/search/TextSearch.h"

#include <map>
#include <memory>
#include <string_view>

#include "common/values/Win1252.h"
#include "print/CairoCanvas.h"
#include "print/PrintDrv.h"
#include "viewer/exports/ExportReplay.h"

namespace talvern {

namespace {

/// A text command that matched, with the colours the text after its mark must get back.
struct Find {
  int index = 0;  // 1-based, before any insertion
  Color fontColor = 0;
  Color brushColor = 0;
};

/// The text of the searchable kinds; right-aligned texts of WriteRight are not searched.
const MWText* SearchableText(const TMWPrintCommand& c) {
  switch (c.Kind) {
    case MWKind::Text: return &static_cast<const TMWText&>(c).Text;
    case MWKind::TextAlignXY: return &static_cast<const TMWTextAlignXY&>(c).Text;
    case MWKind::ColRight: return &static_cast<const TMWColRight&>(c).Text;
    default: return nullptr;
  }
}

/// Where the replay draws each text of the page, keyed on the command's index: the page
/// is replayed on a measuring canvas at the recording's resolution, whose pixels are the
/// unit of the recorded fill commands.
std::map<int, TMWPrintObject::TextPlacement> PlaceTexts(TMWPrintObject& printObject,
                                                        const TMWPageList& page, int number) {
  std::map<int, TMWPrintObject::TextPlacement> placed;
  const PagePixels size = PagePixelsOf(printObject, PaperOf(printObject));
  const std::unique_ptr<CairoCanvas> canvas =
      CairoCanvas::CreateMeasuring(std::max(1, size.width), std::max(1, size.height));
  const CanvasRedirect redirect(printObject, canvas.get());
  printObject.OnTextPlaced = [&placed](int index, const TMWPrintObject::TextPlacement& p) {
    placed.emplace(index, p);
  };
  struct Forget {
    TMWPrintObject& po;
    ~Forget() { po.OnTextPlaced = nullptr; }
  } forget{printObject};
  printObject.ReplayPage(page, number);
  return placed;
}

}  // namespace

std::vector<int> TextSearch::Search(std::string& text, const SearchOptions& options) {
  RemoveMarks();
  if (options.ignoreCase) text = UpperCase1252(text);
  std::vector<int> found;
  PageStore& store = printObject_.Store();
  TMWPages* pages = store.Pages();
  generation_ = store.Generation();
  if (pages == nullptr || text.empty()) return found;
  const int last = std::min(store.TotalPages, pages->PageCount());
  for (int number = 1; number <= last; ++number) {
    if (ScanPage(*pages->Page(number), number, text, options)) found.push_back(number);
  }
  return found;
}

bool TextSearch::ScanPage(TMWPageList& page, int number, const std::string& text,
                          const SearchOptions& options) {
  std::vector<Find> finds;
  Color fontColor = 0;
  Color brushColor = 0xFFFFFF;
  for (int i = 1; i <= page.Count(); ++i) {
    const TMWPrintCommand& c = *page.Item(i);
    switch (c.Kind) {
      case MWKind::Font: fontColor = static_cast<const TMWFont&>(c).Font->color; break;
      case MWKind::FontColor: fontColor = static_cast<const TMWFontColor&>(c).Color; break;
      case MWKind::BrushColor: brushColor = static_cast<const TMWBrushColor&>(c).Color; break;
      default:
        if (const MWText* t = SearchableText(c)) {
          const std::string_view candidate = *t;
          const bool match = options.ignoreCase
                                 ? UpperCase1252(candidate).find(text) != std::string::npos
                                 : candidate.find(text) != std::string_view::npos;
          if (match) finds.push_back({i, fontColor, brushColor});
        }
        break;
    }
  }
  if (finds.empty() || !options.markText) return !finds.empty();

  const auto placed = PlaceTexts(printObject_, page, number);
  // From the last find to the first, so that the indexes of the earlier ones still hold.
  for (auto f = finds.rbegin(); f != finds.rend(); ++f) {
    const auto where = placed.find(f->index);
    if (where == placed.end()) continue;  // drawn nowhere (a page number's own text)
    const TMWPrintObject::TextPlacement& p = where->second;
    const auto left = static_cast<float>(p.left), top = static_cast<float>(p.top);
    // After the text: its own colours back, then before it: the mark.
    marks_.push_back({number, page.Insert(f->index, TMWBrushColor(f->brushColor))});
    marks_.push_back({number, page.Insert(f->index, TMWFontColor(f->fontColor))});
    const int before = f->index - 1;
    marks_.push_back({number, page.Insert(before, TMWFillRect(left, top, left + p.width,
                                                               top + p.height))});
    marks_.push_back({number, page.Insert(before, TMWBrushColor(options.background))});
    marks_.push_back({number, page.Insert(before, TMWFontColor(options.foreground))});
  }
  return true;
}

void TextSearch::RemoveMarks() {
  PageStore& store = printObject_.Store();
  if (store.Generation() == generation_ && store.Pages() != nullptr) {
    for (const Mark& mark : marks_) {
      if (TMWPageList* page = store.Pages()->Page(mark.page)) page->Remove(mark.command);
    }
  }
  marks_.clear();
}

}  // namespace talvern
