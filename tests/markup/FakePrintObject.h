// A recording print object for the markup engine's tests.
//
// Every call is logged as one line of text in `calls`, in the form
//   Name(arg, arg, ...)
// with texts in double quotes, numbers rounded to 4 decimals in the shortest fixed form
// ("0.5", "-2", "1.2345"), Booleans as true/false, colours as 0xBBGGRR and fonts as
// {name size style 0xBBGGRR} (style letters B, I, U, "-" for none). Queries (GetY,
// TextWidth...) are not logged. Tests assert with Has()/Count()/IndexOf() on these lines.
//
// Geometry, deliberately simple and fixed so that tests can compute positions by hand:
// - all coordinates are inches (the engine never changes the unit);
// - paper sizes come from the viewer's paper table; custom size as set;
// - line height is 0.02 inch per point (0.2 inch at 10 points); every byte of text is
//   0.01 inch per point wide (0.1 inch at 10 points); style and face do not matter;
// - StartJob: page 1, margins and body area = the whole paper, Y = 0, extent 0;
// - SetDetailArea puts Y one line above its top, so the first NewLine lands on the top;
// - NewLine moves one line down and, with automatic paging, starts a new page when the
//   line below would pass the body bottom; Y = -1 (next line) and -2 (current line) in
//   WriteText behave as the real print object's;
// - NewPage fires OnNewPage, advances the page, puts Y on the body top and fires
//   AfterNewPage; automatic paging is off while the events run; EndJob fires OnNewPage;
// - WriteMemo writes the CR LF separated lines one below the other without wrapping.
// Every text placed on a page is also kept in `written` with its page and position.
#pragma once

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/values/PaperSizes.h"
#include "print/PrintObject.h"

namespace talvern::test {

/// One text as it landed on a page.
struct WrittenText {
  int page = 0;
  double x = 0;
  double y = 0;
  std::string text;
  PrintFont font;
};

class FakePrintObject : public PrintObject {
 public:
  std::vector<std::string> calls;
  std::vector<WrittenText> written;
  int previewPaperChoice = -1;

  // ----- assertions helpers -----------------------------------------------------------
  /// True when some logged call equals line.
  bool Has(std::string_view line) const { return IndexOf(line) >= 0; }
  /// Index of the first logged call equal to line, -1 when none.
  int IndexOf(std::string_view line) const {
    for (std::size_t i = 0; i < calls.size(); ++i) {
      if (calls[i] == line) return static_cast<int>(i);
    }
    return -1;
  }
  /// Number of logged calls that begin with prefix.
  int Count(std::string_view prefix) const {
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const std::string& c) {
      return c.compare(0, prefix.size(), prefix) == 0;
    }));
  }
  /// The logged calls that begin with prefix.
  std::vector<std::string> With(std::string_view prefix) const {
    std::vector<std::string> out;
    for (const std::string& c : calls) {
      if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
    }
    return out;
  }
  /// The texts written, in order.
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const WrittenText& w : written) out.push_back(w.text);
    return out;
  }

  // ----- argument formatting ----------------------------------------------------------
  static std::string Num(double v) {
    double r = std::round(v * 10000.0) / 10000.0;
    if (r == 0) r = 0;  // no "-0"
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, r, std::chars_format::fixed);
    return std::string(buf, res.ptr);
  }
  static std::string Str(std::string_view s) { return "\"" + std::string(s) + "\""; }
  static std::string Bool(bool b) { return b ? "true" : "false"; }
  static std::string Col(Color c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%06X", static_cast<unsigned>(c));
    return buf;
  }
  static std::string Font(const PrintFont& f) {
    std::string style;
    if (f.style.bold) style += 'B';
    if (f.style.italic) style += 'I';
    if (f.style.underline) style += 'U';
    if (style.empty()) style = "-";
    return "{" + f.name + " " + std::to_string(f.size) + " " + style + " " + Col(f.color) + "}";
  }
  template <typename... Args>
  void Log(std::string_view name, const Args&... args) {
    std::string line(name);
    line += '(';
    bool first = true;
    ((line += (first ? "" : ", "), line += args, first = false), ...);
    line += ')';
    calls.push_back(std::move(line));
  }

  // ----- properties -------------------------------------------------------------------
  void SetMeasurement(MeasureType value) override {
    measure_ = value;
    Log("SetMeasurement", std::to_string(static_cast<int>(value)));
  }
  MeasureType Measurement() const override { return measure_; }
  void SetAutomaticPaging(bool on) override {
    paging_ = on;
    Log("SetAutomaticPaging", Bool(on));
  }
  bool AutomaticPaging() const override { return paging_; }
  void SetPaperSize(PaperSizes paper) override {
    paper_ = paper;
    Log("SetPaperSize", std::to_string(static_cast<int>(paper)));
  }
  PaperSizes PaperSize() const override { return paper_; }
  void SetCustomPaperSize(double w, double h) override {
    custom_ = {w, h};
    Log("SetCustomPaperSize", Num(w), Num(h));
  }
  void SetOrientation(Orientation value) override {
    orientation_ = value;
    Log("SetOrientation", value == Orientation::Landscape ? "landscape" : "portrait");
  }
  Orientation GetOrientation() const override { return orientation_; }
  int PreviewPaperChoice() const override { return previewPaperChoice; }
  void SetPrintPageNumbers(bool on) override {
    pageNumbers_ = on;
    Log("SetPrintPageNumbers", Bool(on));
  }
  bool PrintPageNumbers() const override { return pageNumbers_; }
  void SetOfWord(const std::string& word) override { Log("SetOfWord", Str(word)); }
  PrintJobOptions& JobOptions() override { return options_; }
  int CurrentPageNumber() const override { return page_; }
  double PixelsPerInch() const override { return 96; }

  // ----- job lifecycle ----------------------------------------------------------------
  void StartJob() override {
    Log("StartJob");
    page_ = 1;
    const PaperDimensions d = ViewerPaperDimensions(paper_, custom_);
    top_ = 0;
    left_ = 0;
    bottom_ = d.height;
    right_ = d.width;
    if (orientation_ == Orientation::Landscape) std::swap(bottom_, right_);
    detailTop_ = top_;
    detailBottom_ = bottom_;
    y_ = 0;
    x_ = 0;
    extent_ = 0;
    fontStack_.clear();
    yStack_.clear();
  }
  void NewPage() override {
    Log("NewPage");
    FirePaged(OnNewPage);
    ++page_;
    y_ = detailTop_;
    x_ = left_;
    extent_ = 0;
    FirePaged(AfterNewPage);
  }
  void EndJob() override {
    Log("EndJob");
    FirePaged(OnNewPage);
  }

  // ----- position and body area -------------------------------------------------------
  void SetMargins(double top, double bottom, double left, double right) override {
    Log("SetMargins", Num(top), Num(bottom), Num(left), Num(right));
    top_ = top;
    bottom_ = bottom;
    left_ = left;
    right_ = right;
  }
  void SetDetailArea(double top, double bottom) override {
    Log("SetDetailArea", Num(top), Num(bottom));
    detailTop_ = top;
    detailBottom_ = bottom;
    y_ = top - LineHeight();
  }
  void TopOfPage() override {
    Log("TopOfPage");
    y_ = detailTop_;
    x_ = left_;
    extent_ = 0;
  }
  void NewLine() override {
    Log("NewLine");
    y_ += LineHeight();
    if (paging_ && y_ + LineHeight() > detailBottom_) NewPage();
    x_ = left_;
    extent_ = 0;
  }
  void SetY(double y) override {
    Log("SetY", Num(y));
    y_ = y;
  }
  double GetY() override { return y_; }
  void PushY() override {
    Log("PushY");
    yStack_.push_back(y_);
  }
  void PopY() override {
    Log("PopY");
    if (!yStack_.empty()) {
      y_ = yStack_.back();
      yStack_.pop_back();
    }
  }
  double SpaceLeft() override { return detailBottom_ - y_; }
  int LinesLeft() override {
    if (y_ > detailBottom_) return 0;
    return static_cast<int>((detailBottom_ - y_) / LineHeight());
  }
  double GetLineExtent() override { return extent_; }
  void SetLineExtent(double value) override {
    Log("SetLineExtent", Num(value));
    extent_ = value;
  }

  // ----- text -------------------------------------------------------------------------
  void WriteText(std::string_view text, double x, double y) override {
    Log("WriteText", Str(text), Num(x), Num(y));
    Place(text, x, y);
  }
  void WriteCentered(std::string_view text, double y) override {
    Log("WriteCentered", Str(text), Num(y));
    Place(text, left_ + (right_ - left_ - TextWidth(text)) / 2, y);
  }
  void WriteRight(std::string_view text, double y) override {
    Log("WriteRight", Str(text), Num(y));
    Place(text, right_ - TextWidth(text), y);
  }
  void WriteAligned(std::string_view text, int align, double x, double width) override {
    Log("WriteAligned", Str(text), std::to_string(align), Num(x), Num(width));
    const double w = TextWidth(text);
    const double at = align == 1 ? x + width / 2 - w / 2 : align == 2 ? x + width - w : x;
    Place(text, at, kCurrentLine);
  }
  void WriteMemo(std::string_view text, bool restoreY, double left, double right, double y,
                 bool keepTogether, bool joinLines) override {
    Log("WriteMemo", Str(text), Bool(restoreY), Num(left), Num(right), Num(y),
        Bool(keepTogether), Bool(joinLines));
    std::vector<std::string> lines;
    std::string current;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text.compare(i, 2, "\r\n") == 0) {
        if (joinLines) {
          current += ' ';
        } else {
          lines.push_back(current);
          current.clear();
        }
        ++i;
      } else {
        current += text[i];
      }
    }
    if (!current.empty()) lines.push_back(current);
    if (restoreY) yStack_.push_back(y_);
    if (y == kNextLine) {
      NewLine();
    } else if (y != kCurrentLine) {
      y_ = y;
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
      Place(lines[i], left, kCurrentLine);
      if (i + 1 < lines.size()) NewLine();
    }
    if (restoreY && !yStack_.empty()) {
      y_ = yStack_.back();
      yStack_.pop_back();
    }
  }
  void SetColumn(int index, double start, double width) override {
    Log("SetColumn", std::to_string(index), Num(start), Num(width));
    if (index >= 1 && index <= 60) columns_[index] = {start, width};
  }
  double ColumnStart(int index) override {
    return index >= 1 && index <= 60 ? columns_[index].first : 0;
  }
  double ColumnEnd(int index) override {
    return index >= 1 && index <= 60 ? columns_[index].first + columns_[index].second : 0;
  }
  void WriteColumn(int index, std::string_view text, double y) override {
    Log("WriteColumn", std::to_string(index), Str(text), Num(y));
    Place(text, ColumnStart(index) + 0.02, y);
    extent_ = 0;
  }
  void WriteColumnCentered(int index, std::string_view text, double y) override {
    Log("WriteColumnCentered", std::to_string(index), Str(text), Num(y));
    Place(text, (ColumnStart(index) + ColumnEnd(index)) / 2 - TextWidth(text) / 2, y);
    extent_ = 0;
  }
  void WriteColumnRight(int index, std::string_view text, double y) override {
    Log("WriteColumnRight", std::to_string(index), Str(text), Num(y));
    Place(text, ColumnEnd(index) - TextWidth(text), y);
    extent_ = 0;
  }
  void WriteShadedCell(int penWidth, Color fillColor, double x1, double y1, double x2, double y2,
                       std::string_view text, int column, int align) override {
    Log("WriteShadedCell", std::to_string(penWidth), Col(fillColor), Num(x1), Num(y1), Num(x2),
        Num(y2), Str(text), std::to_string(column), std::to_string(align));
    const double w = TextWidth(text);
    const double at = align == 1   ? (ColumnStart(column) + ColumnEnd(column)) / 2 - w / 2
                      : align == 2 ? ColumnEnd(column) - w
                                   : ColumnStart(column) + 0.02;
    Place(text, at, kCurrentLine);
    extent_ = 0;
  }

  // ----- fonts ------------------------------------------------------------------------
  void SetFont(const PrintFont& font) override {
    Log("SetFont", Font(font));
    font_ = font;
  }
  PrintFont GetFont() override { return font_; }
  void SetFontSize(int points) override {
    Log("SetFontSize", std::to_string(points));
    font_.size = points;
  }
  void SetFontStyle(const FontStyle& style) override {
    font_.style = style;
    Log("SetFontStyle", Font(font_));
  }
  void SetFontColor(Color color) override {
    Log("SetFontColor", Col(color));
    font_.color = color;
  }
  void SetFontAngle(int degrees) override { Log("SetFontAngle", std::to_string(degrees)); }
  void PushFont() override {
    Log("PushFont");
    fontStack_.push_back(font_);
  }
  void PopFont() override {
    Log("PopFont");
    if (!fontStack_.empty()) {
      font_ = fontStack_.back();
      fontStack_.pop_back();
    }
  }
  double LineHeight() override { return 0.02 * font_.size; }
  double LineHeightInUnits() override { return LineHeight(); }
  double TextWidth(std::string_view text) override {
    return 0.01 * font_.size * static_cast<double>(text.size());
  }
  double PaperWidth() override { return ViewerPaperDimensions(paper_, custom_).width; }
  double PaperHeight() override { return ViewerPaperDimensions(paper_, custom_).height; }

  // ----- lines, boxes, pictures -------------------------------------------------------
  void SetPenColor(Color color) override { Log("SetPenColor", Col(color)); }
  void SetPenStyle(PenStyle style) override {
    Log("SetPenStyle", std::to_string(static_cast<int>(style)));
  }
  void SetPenWidth(int width) override { Log("SetPenWidth", std::to_string(width)); }
  void SetBrushColor(Color color) override { Log("SetBrushColor", Col(color)); }
  void SetBrushStyle(BrushStyle style) override {
    Log("SetBrushStyle", std::to_string(static_cast<int>(style)));
  }
  void DrawLine(Color color, double x1, double y1, double x2, double y2, int width) override {
    Log("DrawLine", Col(color), Num(x1), Num(y1), Num(x2), Num(y2), std::to_string(width));
  }
  void DrawBox(int penWidth, Color penColor, double x1, double y1, double x2,
               double y2) override {
    Log("DrawBox", std::to_string(penWidth), Col(penColor), Num(x1), Num(y1), Num(x2), Num(y2));
  }
  void DrawFilledBox(int penWidth, Color penColor, double x1, double y1, double x2, double y2,
                     Color fillColor) override {
    Log("DrawFilledBox", std::to_string(penWidth), Col(penColor), Num(x1), Num(y1), Num(x2),
        Num(y2), Col(fillColor));
  }
  void DrawRoundBox(int penWidth, Color penColor, double x1, double y1, double x2, double y2,
                    double corner, Color fillColor) override {
    Log("DrawRoundBox", std::to_string(penWidth), Col(penColor), Num(x1), Num(y1), Num(x2),
        Num(y2), Num(corner), Col(fillColor));
  }
  void DrawGraphic(const RgbBitmap& image, double x, double y, double width,
                   double height) override {
    Log("DrawGraphic", std::to_string(image.width()) + "x" + std::to_string(image.height()),
        Num(x), Num(y), Num(width), Num(height));
  }
  int LastImageNumber() override { return -1; }
  bool DrawStoredImage(int number, double x, double y, double width, double height) override {
    Log("DrawStoredImage", std::to_string(number), Num(x), Num(y), Num(width), Num(height));
    return true;
  }

  // ----- page furniture ---------------------------------------------------------------
  void SetHeaderLine(int index, std::string_view text, double y, int align,
                     const PrintFont& font) override {
    Log("SetHeaderLine", std::to_string(index), Str(text), Num(y), std::to_string(align),
        Font(font));
  }
  void SetFooterLine(int index, std::string_view text, double y, int align,
                     const PrintFont& font) override {
    Log("SetFooterLine", std::to_string(index), Str(text), Num(y), std::to_string(align),
        Font(font));
  }
  void SetHeaderBox(bool show, int penWidth, double x1, double y1, double x2, double y2,
                    Color penColor, Color fillColor, bool rounded) override {
    Log("SetHeaderBox", Bool(show), std::to_string(penWidth), Num(x1), Num(y1), Num(x2),
        Num(y2), Col(penColor), Col(fillColor), Bool(rounded));
  }
  void SetFooterBox(bool show, int penWidth, double x1, double y1, double x2, double y2,
                    Color penColor, Color fillColor, bool rounded) override {
    Log("SetFooterBox", Bool(show), std::to_string(penWidth), Num(x1), Num(y1), Num(x2),
        Num(y2), Col(penColor), Col(fillColor), Bool(rounded));
  }
  void SetPageNumber(std::string_view format, int align, double x, double y, bool showTotal,
                     const PrintFont& font) override {
    Log("SetPageNumber", Str(format), std::to_string(align), Num(x), Num(y), Bool(showTotal),
        Font(font));
  }
  void SetWatermark(std::string_view text, int direction, const PrintFont& font,
                    int transparency, bool allPages, std::string_view pages) override {
    Log("SetWatermark", Str(text), std::to_string(direction), Font(font),
        std::to_string(transparency), Bool(allPages), Str(pages));
  }
  void DrawWatermark() override { Log("DrawWatermark"); }

 private:
  // Runs a page event with automatic paging off, as the real print object does.
  void FirePaged(const std::function<void()>& event) {
    if (!event) return;
    const bool saved = paging_;
    paging_ = false;
    event();
    paging_ = saved;
  }
  // Resolves X and Y as WriteText does and keeps the text with its position.
  void Place(std::string_view text, double x, double y) {
    if (y == kNextLine) {
      if (paging_ && y_ + LineHeight() > detailBottom_) NewPage();
      y_ += LineHeight();
    } else if (y == kCurrentLine) {
      if (paging_ && y_ > detailBottom_) NewPage();
    } else {
      y_ = y;
    }
    const double at = x >= 0 ? x : x == kAfterLastText ? x_ : left_;
    written.push_back({page_, at, y_, std::string(text), font_});
    x_ = at + TextWidth(text);
    extent_ += TextWidth(text);
  }

  MeasureType measure_ = mtInches;
  bool paging_ = false;
  PaperSizes paper_ = PaperSizes::PAPER_LETTER;
  PaperDimensions custom_;
  Orientation orientation_ = Orientation::Portrait;
  bool pageNumbers_ = false;
  PrintJobOptions options_;
  int page_ = 1;
  double top_ = 0, bottom_ = 11, left_ = 0, right_ = 8.5;
  double detailTop_ = 0, detailBottom_ = 11;
  double y_ = 0, x_ = 0, extent_ = 0;
  PrintFont font_;
  std::vector<PrintFont> fontStack_;
  std::vector<double> yStack_;
  std::pair<double, double> columns_[61] = {};
};

}  // namespace talvern::test
