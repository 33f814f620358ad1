// A canvas for the print object's tests that draws nothing and logs every call.
//
// Metrics are simple and fixed so that tests can compute positions by hand:
// - em height = round(size x vertical ppi / 72), or -height when the font gives one;
// - every byte advances em / 2 pixels (integer division); the cell height is em + em / 4;
// - texts are logged with the font's escapement and the brush colour and style.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "print/Canvas.h"

namespace talvern::test {

/// One logged call: its name, its integer arguments, and the text of a TextOut.
struct CanvasCall {
  std::string name;
  std::vector<int> args;
  std::string text;
  CanvasFont font;
  CanvasPen pen;
  CanvasBrush brush;
};

class FakeCanvas final : public Canvas {
 public:
  FakeCanvas(int ppiX = 96, int ppiY = 96, int width = 816, int height = 1056, int offsetX = 0,
             int offsetY = 0, int printableWidth = 0, int printableHeight = 0)
      : ppiX_(ppiX), ppiY_(ppiY), width_(width), height_(height), offsetX_(offsetX),
        offsetY_(offsetY), printableWidth_(printableWidth > 0 ? printableWidth : width),
        printableHeight_(printableHeight > 0 ? printableHeight : height) {}

  std::vector<CanvasCall> calls;
  /// Cell height in pixels whatever the font, when positive.
  int cellHeight = 0;

  int PixelsPerInchX() const override { return ppiX_; }
  int PixelsPerInchY() const override { return ppiY_; }
  int PhysicalWidth() const override { return width_; }
  int PhysicalHeight() const override { return height_; }
  int OffsetX() const override { return offsetX_; }
  int OffsetY() const override { return offsetY_; }
  int PrintableWidth() const override { return printableWidth_; }
  int PrintableHeight() const override { return printableHeight_; }

  int Em() const {
    if (Font().height < 0) return -Font().height;
    if (Font().height > 0) return Font().height * 4 / 5;
    return static_cast<int>(std::lround(Font().size * ppiY_ / 72.0));
  }
  TextSize TextExtent(std::string_view text) override {
    const int em = Em();
    return {static_cast<int>(text.size()) * (em / 2), cellHeight > 0 ? cellHeight : em + em / 4};
  }
  void TextOut(int x, int y, std::string_view text) override { Log("TextOut", {x, y}, text); }
  void LineTo(int x, int y) override {
    Log("LineTo", {PenPosition().x, PenPosition().y, x, y});
    SetPenPosition({x, y});
  }
  void Rectangle(int a, int b, int c, int d) override { Log("Rectangle", {a, b, c, d}); }
  void FillRect(int a, int b, int c, int d) override { Log("FillRect", {a, b, c, d}); }
  void FrameRect(int a, int b, int c, int d) override { Log("FrameRect", {a, b, c, d}); }
  void RoundRect(int a, int b, int c, int d, int w, int h) override {
    Log("RoundRect", {a, b, c, d, w, h});
  }
  void Ellipse(int a, int b, int c, int d) override { Log("Ellipse", {a, b, c, d}); }
  void Polygon(const std::vector<CanvasPoint>& points) override { Log("Polygon", Flat(points)); }
  void PolyLine(const std::vector<CanvasPoint>& points) override {
    Log("PolyLine", Flat(points));
  }
  void Arc(int a, int b, int c, int d, int e, int f, int g, int h) override {
    Log("Arc", {a, b, c, d, e, f, g, h});
  }
  void Pie(int a, int b, int c, int d, int e, int f, int g, int h) override {
    Log("Pie", {a, b, c, d, e, f, g, h});
  }
  void StretchDraw(int a, int b, int c, int d, const RgbBitmap&) override {
    Log("StretchDraw", {a, b, c, d});
  }

  /// The logged calls of one name.
  std::vector<CanvasCall> Named(std::string_view name) const {
    std::vector<CanvasCall> out;
    for (const CanvasCall& c : calls) {
      if (c.name == name) out.push_back(c);
    }
    return out;
  }
  /// The TextOut calls' texts in order.
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const CanvasCall& c : calls) {
      if (c.name == "TextOut") out.push_back(c.text);
    }
    return out;
  }

 private:
  static std::vector<int> Flat(const std::vector<CanvasPoint>& points) {
    std::vector<int> out;
    for (const CanvasPoint& p : points) {
      out.push_back(p.x);
      out.push_back(p.y);
    }
    return out;
  }
  void Log(const char* name, std::vector<int> args, std::string_view text = {}) {
    calls.push_back({name, std::move(args), std::string(text), Font(), Pen(), Brush()});
  }

  int ppiX_, ppiY_, width_, height_, offsetX_, offsetY_, printableWidth_, printableHeight_;
};

}  // namespace talvern::test
