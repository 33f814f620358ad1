// TMWPrintObject: replay of recorded pages onto a canvas, and printing them.
#include <cmath>
#include <exception>
#include <functional>
#include <stdexcept>

#include "common/values/PageNumberFormat.h"
#include "print/PrintDrv.h"

namespace talvern {

namespace {

// The highest ordinal accepted when replaying each style command.
constexpr int kMaxBrushStyle = static_cast<int>(BrushStyle::DiagCross);
constexpr int kMaxPenStyle = static_cast<int>(PenStyle::InsideFrame);
constexpr int kMaxPenMode = static_cast<int>(PenMode::NotXor);

// Cast by kind; the caller must have checked that Kind matches Command.
template <typename Command>
const Command& As(const TMWPrintCommand& command) {
  return static_cast<const Command&>(command);
}

// Style ordinals come from the page store; one outside the canvas's range is a faulty
// command, reported like any other.
int CheckedOrdinal(int value, int maximum) {
  // Only the upper bound is checked; the throw is caught by ReplayPage and reported with the
  // command's message.
  if (value > maximum) throw std::out_of_range("style ordinal");
  return value;
}

// Copies only the first Count() values of the polygon.
std::vector<double> Doubles(const TMWPolygon& polygon) {
  return {polygon.Values.begin(), polygon.Values.begin() + polygon.Count()};
}

// The message a failing command of a kind is reported with; null for kinds that cannot fail.
const char* FailureMessage(MWKind kind) {
  // A kind mapped to null fails silently during replay.
  switch (kind) {
    case MWKind::Line: return "Error in Line Drawing command.";
    case MWKind::Graphic: return "Error in Graphics Drawing routine.";
    case MWKind::Detail: return "Error in Setting Detail Top/Bottom settings.";
    case MWKind::Font: return "Error in Changing Font information";
    case MWKind::FooterDim: return "Error in Setting Footer Dimensions.";
    case MWKind::FooterInf: return "Error in Setting Footer Information.";
    case MWKind::HeaderDim: return "Error in Setting Header Dimensions.";
    case MWKind::HeaderInf: return "Error in Setting Header Information.";
    case MWKind::LineWidth: return "Error in Setting Line Width.";
    case MWKind::Margins: return "Error in Setting Margins.";
    case MWKind::PageNumber: return "Error Setting Page Number Information.";
    case MWKind::PageNumberMarker: return "Error writing page number information.";
    case MWKind::Tab: return "Error Setting Tab.";
    case MWKind::TopOfPage: return "Error Setting Top of Page.";
    case MWKind::SetY: return "Error Setting Vertical Position.";
    case MWKind::Text: return "Error Writing Line of Text.";
    case MWKind::TextAlignXY: return "Error Writing Line of Text Align.";
    case MWKind::Column: return "Error Creating Column Setting.";
    case MWKind::FontColor: return "Error in Font Color change.";
    case MWKind::BrushColor: return "Error in Brush Color change.";
    case MWKind::PenColor: return "Error in Pen Color change.";
    case MWKind::MoveTo: return "Error in MoveTo command.";
    case MWKind::LineTo: return "Error in LineTo command.";
    case MWKind::Ellipse: return "Error in Ellipse command.";
    case MWKind::BrushStyle: return "Error Setting Brush Style.";
    case MWKind::FillRect: return "Error in FillRect command.";
    case MWKind::FrameRect: return "Error in FrameRect command.";
    case MWKind::Arc: return "Error in Arc command.";
    case MWKind::Pie: return "Error in Pie command.";
    case MWKind::PolyLine: return "Error in PolyLine command.";
    case MWKind::Polygon: return "Error in Polygon command.";
    case MWKind::PenStyle: return "Error setting pen style.";
    case MWKind::PenMode: return "Error setting pen mode.";
    case MWKind::FontAngle: return "Error setting font angle.";
    case MWKind::ColRight: return "Error writing right justified column text.";
    case MWKind::WriteRight: return "Error writing right justified text.";
    case MWKind::Rectangle: return "Error in Rectangle command.";
    case MWKind::RoundRect: return "Error in RoundRect command.";
    case MWKind::PagingOn:
    case MWKind::PagingOff:
    case MWKind::Measure:
      break;
  }
  return nullptr;
}

}  // namespace

// replayPage_ and replayIndex_ name the command being replayed while the page runs and are set
// back to 0 when it ends.
void TMWPrintObject::ReplayPage(const TMWPageList& page, int pageNumber) {
  replayPage_ = pageNumber;
  // With automatic page feed each page starts at the body top, before the watermark and the first
  // command.
  if (AutoPageFeed) TopOfPage();
  DrawWatermark(pageNumber);
  int skip = 0;
  for (int index = 1; index <= page.Count(); ++index) {
    // Commands already used by a page-number marker are passed over here.
    if (skip > 0) {
      --skip;
      continue;
    }
    const MWKind kind = page.Item(index)->Kind;
    replayIndex_ = index;
    // A failing command is reported with its kind's message and the page goes on with the next
    // one.
    try {
      ReplayCommand(page, index, pageNumber, skip);
    } catch (const std::exception&) {
      if (const char* message = FailureMessage(kind)) Message(message);
    }
  }
  replayPage_ = 0;
  replayIndex_ = 0;
}

void TMWPrintObject::ReplayCommand(const TMWPageList& page, int index, int pageNumber,
                                   int& skip) {
  // Each command is replayed through the same public methods that recorded it, using its stored
  // inch values.
  const TMWPrintCommand& c = *page.Item(index);
  switch (c.Kind) {
    case MWKind::Line: {
      const auto& l = As<TMWLine>(c);
      DrawLine(l.Color, l.X1, l.Y1, l.X2, l.Y2, static_cast<int>(l.Width));
      break;
    }
    case MWKind::Graphic: {
      const auto& g = As<TMWGraphic>(c);
      // A picture is drawn only while the job is active, straight onto the canvas.
      if (jobActive_) DrawPicture(*g.Image, g.X, g.Y, g.Width, g.Height);
      break;
    }
    case MWKind::Detail:
      SetDetailArea(As<TMWDetail>(c).Top, As<TMWDetail>(c).Bottom);
      break;
    case MWKind::Font:
      SetFont(*As<TMWFont>(c).Font);
      break;
    case MWKind::FooterDim:
    case MWKind::HeaderDim: {
      const auto& b = As<TMWBoxDim>(c);
      const bool footer = c.Kind == MWKind::FooterDim;
      // The member pointer picks the footer or the header setter; both get the same box values,
      // with 0 and false as the last fixed arguments.
      std::invoke(footer ? &TMWPrintObject::SetFooterBox : &TMWPrintObject::SetHeaderBox,
                  this, b.Boxed == 1, b.PenWidth, b.X1, b.Y1, b.X2, b.Y2, 0, b.FillColor, false);
      break;
    }
    case MWKind::FooterInf:
    case MWKind::HeaderInf: {
      const auto& l = As<TMWLineInf>(c);
      if (c.Kind == MWKind::FooterInf) {
        SetFooterLine(l.Index, l.Text, l.Y, l.Align, *l.Font);
      } else {
        SetHeaderLine(l.Index, l.Text, l.Y, l.Align, *l.Font);
      }
      break;
    }
    case MWKind::LineWidth:
      SetLineWidth(As<TMWLineWidth>(c).Width);
      break;
    case MWKind::Margins: {
      const auto& m = As<TMWMargins>(c);
      SetMargins(m.Top, m.Bottom, m.Left, m.Right);
      break;
    }
    case MWKind::PageNumber: {
      const auto& p = As<TMWPageNumber>(c);
      SetPageNumber(p.Format, p.Align, 0, p.Y, p.ShowTotal != 0, *p.Font);
      break;
    }
    case MWKind::PageNumberMarker:
      ReplayPageNumber(page, index, pageNumber, skip);
      break;
    case MWKind::Tab:
      SetTabOffset(As<TMWTab>(c).Offset);
      break;
    case MWKind::TopOfPage:
      TopOfPage();
      break;
    case MWKind::SetY:
      SetY(As<TMWSetY>(c).Y);
      break;
    case MWKind::Text: {
      const auto& t = As<TMWText>(c);
      // The text's brush colour applies only to this write; the previous canvas colour is put back
      // afterwards.
      const Color brush = canvas_->Brush().color;
      canvas_->SetBrushColor(t.BrushColor);
      WriteText(t.Text, t.X, t.Y);
      canvas_->SetBrushColor(brush);
      break;
    }
    case MWKind::TextAlignXY: {
      const auto& t = As<TMWTextAlignXY>(c);
      WriteAligned(t.Text, t.Align, t.X, t.Width);
      break;
    }
    case MWKind::Column: {
      const auto& col = As<TMWColumn>(c);
      SetColumn(col.Index, col.Start, col.Width);
      break;
    }
    // Paging is switched directly, without going through the setter.
    case MWKind::PagingOn:
      automaticPaging_ = true;
      break;
    case MWKind::PagingOff:
      automaticPaging_ = false;
      break;
    case MWKind::FontColor:
      SetFontColor(As<TMWColorCommand>(c).Color);
      break;
    case MWKind::BrushColor:
      SetBrushColor(As<TMWColorCommand>(c).Color);
      break;
    case MWKind::PenColor:
      SetPenColor(As<TMWColorCommand>(c).Color);
      break;
    case MWKind::MoveTo:
      MoveTo(As<TMWGraphicPoint>(c).X, As<TMWGraphicPoint>(c).Y);
      break;
    case MWKind::LineTo:
      LineTo(As<TMWGraphicPoint>(c).X, As<TMWGraphicPoint>(c).Y);
      break;
    case MWKind::Ellipse: {
      const auto& s = As<TMWBoxShape>(c);
      Ellipse(s.X1, s.Y1, s.X2, s.Y2);
      break;
    }
    case MWKind::BrushStyle:
      SetBrushStyle(
          static_cast<BrushStyle>(CheckedOrdinal(As<TMWStyleCommand>(c).Style, kMaxBrushStyle)));
      break;
    case MWKind::FillRect: {
      const auto& s = As<TMWBoxShape>(c);
      FillRect(s.X1, s.Y1, s.X2, s.Y2);
      break;
    }
    case MWKind::FrameRect: {
      const auto& s = As<TMWBoxShape>(c);
      FrameRect(s.X1, s.Y1, s.X2, s.Y2);
      break;
    }
    case MWKind::Arc:
    case MWKind::Pie: {
      const auto& a = As<TMWPieArc>(c);
      // The same eight values feed either Arc or Pie, chosen by the command's kind.
      std::invoke(c.Kind == MWKind::Arc ? &TMWPrintObject::Arc : &TMWPrintObject::Pie,
                  this, a.X1, a.Y1, a.X2, a.Y2, a.X3, a.Y3, a.X4, a.Y4);
      break;
    }
    case MWKind::PolyLine:
      PolyLine(Doubles(As<TMWPolygon>(c)));
      break;
    case MWKind::Polygon:
      Polygon(Doubles(As<TMWPolygon>(c)));
      break;
    case MWKind::PenStyle:
      SetPenStyle(
          static_cast<PenStyle>(CheckedOrdinal(As<TMWStyleCommand>(c).Style, kMaxPenStyle)));
      break;
    case MWKind::PenMode:
      SetPenMode(
          static_cast<PenMode>(CheckedOrdinal(As<TMWStyleCommand>(c).Style, kMaxPenMode)));
      break;
    case MWKind::FontAngle:
      SetFontAngle(As<TMWFontAngle>(c).Angle);
      break;
    case MWKind::ColRight: {
      const auto& t = As<TMWColRight>(c);
      WriteColumnRight(t.Index, t.Text, t.Y);
      break;
    }
    case MWKind::WriteRight: {
      const auto& t = As<TMWWriteRight>(c);
      WriteRight(t.Text, t.Y);
      break;
    }
    case MWKind::Rectangle: {
      const auto& s = As<TMWBoxShape>(c);
      Rectangle(s.X1, s.Y1, s.X2, s.Y2);
      break;
    }
    case MWKind::RoundRect: {
      const auto& r = As<TMWRoundRect>(c);
      RoundRect(r.X1, r.Y1, r.X2, r.Y2, r.CornerWidth, r.CornerHeight);
      break;
    }
    // Only ReplayPageNumber acts on a Measure command.
    case MWKind::Measure:
      break;  // applied only between a page-number marker and its text
  }
}

// The page number was recorded with the page count known at that moment; it is formatted
// again here so that "of N" shows the final total.
void TMWPrintObject::ReplayPageNumber(const TMWPageList& page, int index, int pageNumber,
                                      int& skip) {
  // Scans forward to the first Text after the marker, applying Tab, WriteRight, Measure and SetY
  // on the way; every command looked at adds to skip, so ReplayPage does not run them twice, and
  // other kinds in between are dropped.
  const TMWText* text = nullptr;
  for (int i = index + 1; i <= page.Count() && text == nullptr; ++i) {
    const TMWPrintCommand& c = *page.Item(i);
    ++skip;
    switch (c.Kind) {
      case MWKind::Text:
        text = &As<TMWText>(c);
        break;
      case MWKind::Tab:
        SetTabOffset(As<TMWTab>(c).Offset);
        break;
      case MWKind::WriteRight:
        WriteRight(As<TMWWriteRight>(c).Text, As<TMWWriteRight>(c).Y);
        break;
      case MWKind::Measure:
        SetMeasurement(static_cast<MeasureType>(As<TMWMeasure>(c).Measurement));
        break;
      case MWKind::SetY:
        SetY(As<TMWSetY>(c).Y);
        break;
      default:
        break;
    }
  }
  // A marker with no Text after it fails as a PageNumberMarker error; the commands already scanned
  // are still skipped.
  if (text == nullptr) throw std::runtime_error("page-number marker without text");
  const std::optional<std::string> formatted = FormatPageNumber(pageNumber_.format, pageNumber);
  if (!formatted) throw std::runtime_error("page-number format");
  std::string number = *formatted;
  // With ofWord_ holding "of", page 3 of 12 prints "3 of 12".
  if (ShowTotalPages) number += " " + ofWord_ + " " + std::to_string(store_.TotalPages);
  WriteText(number, text->X, text->Y);
}

// ----- printing -------------------------------------------------------------------------

void TMWPrintObject::PrintRecordedPages() {
  // Without a host there is no printer to open, and nothing is printed.
  if (host_ == nullptr) return;
  PrintDocumentInfo info;
  info.paper = paperSize_;
  info.paperInches = ViewerPaperDimensions(paperSize_, customSize_);
  info.orientation = orientation_;
  info.copies = jobOptions_.copies;
  info.printerName = jobOptions_.printerName;
  const std::unique_ptr<PrintTarget> printer = host_->OpenPrinter(info);
  // A null printer from the host prints nothing.
  if (printer) PrintRecordedPages(*printer);
}

void TMWPrintObject::PrintRecordedPages(PrintTarget& target) {
  TMWPages* pages = store_.Pages();
  printCancelled_ = false;
  // printCancelled_ is cleared before this return, so a call without pages never reports a cancel.
  if (pages == nullptr) return;
  automaticPaging_ = false;
  // A declined dialog returns before progress is shown or the canvas is switched.
  if (ShowPrintDialog()) {
    const bool accepted = pages->RunPrintDialog(
        store_.TotalPages, [this](const PrintDialogRequest& request) {
          // Without a host a default PrintHost runs the dialog.
          return host_ != nullptr ? host_->RunPrintDialog(request)
                                  : PrintHost().RunPrintDialog(request);
        });
    if (!accepted) return;
  }
  // The range is read after the dialog, which may have changed FromPage and ToPage.
  const int fromPage = pages->FromPage;
  const int toPage = pages->ToPage;
  const bool progress = ShowProgress && host_ != nullptr;
  if (progress) {
    host_->ShowProgress({PrintingTitle, 100, true, 0, 0, true});
    printingPhase_ = true;
  }
  if (BeforePrint) BeforePrint();

  Canvas* const previous = canvas_;
  // Whatever happens on the printer, drawing returns to the previous canvas.
  struct Restore {
    TMWPrintObject& po;
    Canvas* canvas;
    bool progress;
    bool active;
    // Runs on every exit, including a throw, and puts back jobActive_ as it was at the start.
    ~Restore() {
      // A cancel stops the printing, not the job: the preview still shows its pages.
      po.jobActive_ = active;
      po.canvas_ = canvas;
      po.outputToPreview_ = true;
      po.printingPhase_ = false;
      if (progress) po.host_->HideProgress();
      po.ApplyCanvasFont();
      po.RefreshMetrics();
    }
  } restore{*this, previous, progress, jobActive_};

  // An empty Title is replaced by a fixed document name.
  target.BeginDocument(Title.empty() ? "TALVERN Report" : Title);
  outputToPreview_ = false;
  canvas_ = &target.PageCanvas();
  ApplyCanvasFont();
  RefreshMetrics();
  if (OnFirstPage) OnFirstPage();

  // Each page adds an equal share of 100 percent: pages 1 to 4 add 25 each.
  const float step = 100.0f / static_cast<float>(toPage - fromPage + 1);
  float sum = 0;
  for (int p = fromPage; p <= toPage; ++p) {
    if (const TMWPageList* page = pages->Page(p)) ReplayPage(*page, p);
    // A page feed comes only between pages, never after the last; the canvas is fetched again in
    // case the target gave a new one.
    if (p < toPage && AutoPageFeed) {
      target.NewPage();
      if (&target.PageCanvas() != canvas_) {
        canvas_ = &target.PageCanvas();
        ApplyCanvasFont();
        RefreshMetrics();
      }
      TopOfPage();
    }
    sum += step;
    if (progress) host_->SetProgress(static_cast<int>(std::nearbyint(sum)));
    // Processing events lets a cancel clear jobActive_; it is checked after every page.
    if (host_ != nullptr) host_->ProcessEvents();
    if (!jobActive_) break;
  }
  // Cancelled only when the job was active at the start and is no longer active.
  printCancelled_ = restore.active && !jobActive_;
  if (OnLastPage) OnLastPage();
  if (progress) host_->SetProgress(100);
  fontAngle_ = 0;
  // Cancelled means nothing printed: the document is dropped unsent with its target.
  if (!printCancelled_) target.EndDocument();
  if (AfterPrint) AfterPrint();
}

}  // namespace talvern
