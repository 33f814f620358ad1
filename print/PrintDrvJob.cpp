// TMWPrintObject: the print job from StartJob to the output and the clean-up.
#include <exception>
#include <utility>

#include "print/PrintDrv.h"

namespace talvern {

void TMWPrintObject::Guarded(const char* message, const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception&) {
    Message(message);
  }
}

void TMWPrintObject::FirePageEvent(const std::function<void()>& event) {
  // A handler that writes text must never trigger a nested page break.
  const bool paging = automaticPaging_;
  SetAutomaticPaging(false);
  if (event) event();
  SetAutomaticPaging(paging);
}

void TMWPrintObject::StartJob() {
  fontDepth_ = 0;
  jobActive_ = true;
  outputToPreview_ = true;
  canvas_ = recordingCanvas_.get();
  store_.Create();
  // The pages begin in the font in effect: a job started again by a PAGE tag keeps the
  // report's font, and its first texts must not replay in the font the report ends with.
  store_.Pages()->AddFont(font_);
  recording_ = true;
  scale_ = 1;
  ForgetPictures();
  if (ShowProgress && host_ != nullptr) {
    host_->ShowProgress({RecordingTitle, ProgressBarMax, ShowCancelBtn, ProgressFormColor,
                         ProgressTextColor, false});
    progressShown_ = true;
  }
  printingPhase_ = false;
  ApplyCanvasFont();
  RefreshMetrics();

  pageNumber_.format.clear();
  // The whole printable area; the report sets its own margins next.
  SetMargins(InchesToUnitsY(DeviceToInchesY(offTop_)),
             InchesToUnitsY(pageHeightIn_ - DeviceToInchesY(offBottom_)),
             InchesToUnitsX(DeviceToInchesX(offLeft_)),
             InchesToUnitsX(pageWidthIn_ - DeviceToInchesX(offRight_)));
  // Likewise the body: a report without page or margin settings breaks its pages at the
  // bottom of the printable area instead of after every line.
  SetDetailArea(InchesToUnitsY(DeviceToInchesY(offTop_)),
                InchesToUnitsY(pageHeightIn_ - DeviceToInchesY(offBottom_)));
  for (Furniture* furniture : {&header_, &footer_}) {
    for (FurnitureLine& line : furniture->lines) line.text.clear();
    furniture->box = FurnitureBox{};
  }
  columns_.fill(ColumnSpec{});
  tabOffset_ = 0;
  y_ = 0;
  x_ = 0;
  lineExtent_ = 0;
  SetAutomaticPaging(automaticPaging_);
  watermark_.text.clear();
}

void TMWPrintObject::RestartJob() {
  // StartJob clears the furniture and the font stack for a job of its own (a report run
  // again); a page-setup tag keeps what the report set before it, as the PDF print object
  // does: a FONT SAVE before the tag is restored after it.
  const int fontDepth = fontDepth_;
  Furniture header = std::move(header_);
  Furniture footer = std::move(footer_);
  PageNumberSpec pageNumber = std::move(pageNumber_);
  TWaterMark watermark = std::move(watermark_);
  StartJob();
  header_ = std::move(header);
  footer_ = std::move(footer);
  pageNumber_ = std::move(pageNumber);
  watermark_ = std::move(watermark);
  fontDepth_ = fontDepth;
  // The page number is drawn from the pages' own record of it, which began anew.
  if (!pageNumber_.format.empty()) {
    store_.Pages()->AddPageNumber(static_cast<float>(pageNumber_.y), pageNumber_.format,
                                  pageNumber_.align, pageNumber_.font, ShowTotalPages ? 1 : 0);
  }
}

void TMWPrintObject::NewPage() {
  if (!jobActive_) return;
  const double savedY = y_;
  PushFont();
  PrintHeader();
  PrintFooter();
  PrintPageNumber();
  FirePageEvent(OnNewPage);
  int completed = 0;
  if (recording_) {
    store_.Pages()->AddPage();
    completed = store_.TotalPages++;
    y_ = detailTop_ - LineHeight();
    x_ = LeftMarginInches();
  }
  if (recording_ || automaticPaging_) {
    TopOfPage();
  } else {
    SetY(savedY);  // not recording: stored inches
  }
  lineExtent_ = 0;
  PopFont();
  if (completed > 0 && OnPageRecorded) OnPageRecorded(completed);
  FirePageEvent(AfterNewPage);
}

void TMWPrintObject::CompleteLastPage() {
  Guarded("Error in completing last page.", [this] {
    PrintHeader();
    PrintFooter();
    PrintPageNumber();
    // Paging off as at every other page end: a footer written past the detail bottom
    // must not add a page after the last one (the PDF print object adds none either).
    FirePageEvent(OnNewPage);
  });
}

void TMWPrintObject::PrepareFinalReport() {
  Guarded("Error preparing final report.", [this] {
    recording_ = false;
    if (ShowProgress && progressShown_) {
      host_->HideProgress();
      progressShown_ = false;
    }
    TMWPages& pages = *store_.Pages();
    pages.FromPage = FirstPage > 0 ? FirstPage : 1;
    pages.ToPage = LastPage > 0 && store_.TotalPages >= LastPage ? LastPage : store_.TotalPages;
  });
}

void TMWPrintObject::EndJob() {
  if (jobActive_) {
    CompleteLastPage();
    PrepareFinalReport();
    const bool paging = automaticPaging_;
    const MeasureType measurement = measurement_;
    automaticPaging_ = false;
    fontAngle_ = 0;
    measurement_ = mtInches;
    Guarded("Error showing/printing final report.", [this] {
      if (Preview()) {
        ShowPreview();
      } else {
        PrintRecordedPages();
      }
    });
    measurement_ = measurement;
    automaticPaging_ = paging;
  } else if (progressShown_) {
    host_->HideProgress();
    progressShown_ = false;
  }
  // Without a host the pages stay for the exporters, as they do for an open preview.
  if (host_ == nullptr || host_->PreviewExists()) return;
  Guarded("Error cleaning up report pages.", [this] {
    ClearFurniture();
    store_.Destroy();
    ForgetPictures();
    jobActive_ = false;
    if (PrintDone) PrintDone();
  });
}

void TMWPrintObject::FinishRecording() {
  if (!jobActive_) return;
  CompleteLastPage();
  PrepareFinalReport();
  automaticPaging_ = false;
  fontAngle_ = 0;
  measurement_ = mtInches;
}

void TMWPrintObject::DiscardPages() {
  ClearFurniture();
  store_.Destroy();
  ForgetPictures();
  recording_ = false;
  jobActive_ = false;
  if (PrintDone) PrintDone();
}

void TMWPrintObject::CloseJob() {
  ClearFurniture();
  if (host_ != nullptr) host_->PreviewNoPages();
  store_.TotalPages = 0;
  if (progressShown_) {
    host_->HideProgress();
    progressShown_ = false;
  }
  store_.Destroy();
  ForgetPictures();
  recording_ = false;
  jobActive_ = false;
  if (PrintDone) PrintDone();
}

void TMWPrintObject::SetProgress(int percent) {
  if (ShowProgress && progressShown_) host_->SetProgress(percent);
}

void TMWPrintObject::ConfirmCancel() {
  if (host_ == nullptr || !host_->Confirm("Abort printing?")) return;
  jobActive_ = false;
  if (!printingPhase_ && OnCancel) OnCancel();
}

void TMWPrintObject::ShowPreview() {
  if (!outputToPreview_ || host_ == nullptr) return;
  host_->ShowPreview(*this, StartPercent());
}

}  // namespace talvern
