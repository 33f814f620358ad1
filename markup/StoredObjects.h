// Records the markup engine keeps after reading their tags: column definitions, header
// lines, and the report objects drawn later (in the header or footer on every page) or
// read back by the exporters.
#pragma once

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "common/pictures/Picture.h"
#include "common/values/ValueReaders.h"
#include "print/PrintFont.h"

namespace talvern {

/// Where a stored object is drawn: once in the body, or on every page in the header or footer.
enum Placement : int { kPlacementBody = 0, kPlacementHeader = 1, kPlacementFooter = 2 };

/// Cell position an object takes in the Excel export; no effect on the page.
struct XlsCell {
  int XlsCol = 0;
  int XlsCols = 0;
  int XlsRow = 0;
  int XlsRows = 0;
};

/// One column definition of DEFCOL.
struct TType_Cols {
  float Left = 0;
  float Width = 0;
  int Line = 0;
  int Size = 0;
  int TextPos = 0;
  std::string BgColor;
  int Border = 0;
  std::string Title;
  int Align = 0;
  std::string LeftExpr;  // at most 10 characters, e.g. "+0.1"
  bool Visible = true;
  bool AutoPlace = false;
  std::string Total;
};

/// One header (or footer) entry as the report wrote it.
struct TType_Dat_Header {
  std::string Text;
  PrintFont Font;
  int Align = 0;
  bool Advance = false;
};

/// A stored DRAW tag; also the engine's current shape.
struct TType_Draw : XlsCell {
  float X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  float Border = 0;
  Color Color_ = 0;          // "COLOR"
  Color BgColor = 0xFFFFFF;  // "BGCOLOR"
  int Kind = 0;              // 1 line, 2 box, 3 rounded box
  float Corner = 0.3f;
  int Placement = kPlacementBody;
};

/// A stored IMG tag with its loaded picture.
struct TType_Image : XlsCell {
  float Top = 0, Left = 0, Width = 0, Height = 0;
  std::string FileName;
  int Placement = kPlacementBody;
  RgbBitmap Picture;  // empty when the file could not be loaded
  int PdfImageNumber = -1;
};

/// A stored BARCODE tag.
struct TType_BarCode {
  std::string Value, Top, Left;
  float Width = 0, Height = 0;
  std::string Type;
  int Placement = kPlacementBody;
  int Angle = 0;
};

/// A stored PRINT tag.
struct TInst_Print : XlsCell {
  std::string Text;
  std::string Top;
  float Left = 0, Width = 0, Height = 0;
  std::string Pic;
  int Align = 0;
  PrintFont Font;
  int Angle = 0;
  int Placement = kPlacementBody;
};

/// A stored INITIALIZE tag.
struct TInst_Init {
  std::string Name;
  std::string Value;
};

/// A stored MEMO block.
struct TInst_MEMO {
  std::string Text;
  std::string Top;
  float Left = 0, Width = 0, Height = 0;
  bool DelCR = false;
  bool AutoHeight = false;
  std::string VarName;
  std::string Name;
  int Placement = kPlacementBody;
};

/// One entry of PrintItems: the list holds objects of the three kinds in report order.
using PrintItem = std::variant<TInst_Print, TInst_Init, TInst_MEMO>;

/// A stored BAND block.
struct TType_Band {
  std::string Name;
  bool AutoLine = true;
  float Height = 0;
  std::string Type;
  std::vector<std::string> Lines;
};

/// A stored AFTERNEWPAGE event.
struct TEvent_AfterNewPage {
  bool AutoLine = true;
  bool FirstPage = true;
  std::string Pages;
  bool Running = false;
  std::vector<std::string> Lines;
};

/// Values the EMAIL and WEBREPORTS tags leave for the viewer's delivery forms.
struct DeliveryRecord {
  std::string txtEmailFrom;
  std::string txtEmailTo;
  std::string txtEmailCC;
  std::string txtEmailSubject;
  std::vector<std::string> txtEmailComments;  // one entry per message line
  std::string AuthUser;
  std::string AuthPass;
  bool chkConfirm = false;
  std::string WebSection;
  std::string WebDescription;
};

}  // namespace talvern
