// TPDFPrintObject: the job lifecycle. Pages are completed (furniture, OnNewPage) and
// handed to the writer one by one; pages outside the range are laid out but not written.
#include "pdf/PdfFile.h"
#include "pdf/PdfPrintObject.h"

namespace talvern {

void TPDFPrintObject::FirePageEvent(const std::function<void()>& event) {
  // A handler that writes text must never trigger a nested page break.
  const bool paging = autoPaging_;
  autoPaging_ = false;
  if (event) event();
  autoPaging_ = paging;
}

void TPDFPrintObject::StartJob() {
  document_->Filename = outputFileName_;
  RefreshMetrics();
  document_->BeginDoc();
  // The pictures were stored in the document just discarded.
  ForgetPictures();
  pageIndex_ = 1;
  // The pages laid out before a page-setup tag are dropped with the document, so the
  // pages of the new one count from 1, as the viewer counts them.
  pageCounter_ = 0;
  emitting_ = fromPage_ <= 1;
}

int TPDFPrintObject::DocumentPages() const { return document_->PageCount(); }

void TPDFPrintObject::CompletePage() {
  ++pageCounter_;
  if (emitting_) {
    PrintHeader();
    PrintFooter();
    PrintPageNumber();
  }
  FirePageEvent(OnNewPage);
}

void TPDFPrintObject::NewPage() {
  PushFont();
  CompletePage();
  const bool wasEmitting = emitting_;
  ++pageIndex_;
  emitting_ = !((fromPage_ > 0 && pageIndex_ < fromPage_) || (toPage_ > 0 && pageIndex_ > toPage_));
  // The first page inside the range is the one BeginDoc began; after the range no page
  // is begun any more.
  if (wasEmitting && emitting_) document_->NewPage(pageWidthTw_, pageHeightTw_);
  DrawWatermark();
  xAfterText_ = static_cast<double>(marginLeft_) / kTwipsPerInch;
  // A break requested from a page event handler keeps Y where it was.
  if (autoPaging_) TopOfPage();
  PopFont();
  lineExtent_ = 0;
  FirePageEvent(AfterNewPage);
}

void TPDFPrintObject::EndJob() {
  CompletePage();
  document_->EndDoc();
}

}  // namespace talvern
