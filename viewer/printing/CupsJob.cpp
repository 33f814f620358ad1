/*
 * Turns a CupsJobRequest into a CUPS job. The options are collected in a JobOptions array and
 * cupsCreateJob makes the job. The PDF is then streamed in 64 KiB chunks between cupsStartDocument
 * and cupsFinishDocument, and any failure after creation cancels the job before PrintError is
 * thrown. CupsMediaName maps a paper kind to a PWG media name, and PrinterResolution reads a
 * destination's default resolution; every call goes through CUPS_HTTP_DEFAULT.
 */
#include "viewer/printing/CupsJob.h"

#include <cups/cups.h>
#include <cups/pwg.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <vector>

namespace talvern {

namespace {

/// Job options in the libcups option array, freed with the object.
class JobOptions {
 public:
  ~JobOptions() { cupsFreeOptions(count_, options_); }
  void Add(const char* name, const std::string& value) {
    // cupsAddOption can move the array, so both the returned count and the updated pointer are
    // kept.
    count_ = cupsAddOption(name, value.c_str(), count_, &options_);
  }
  int Count() const { return count_; }
  cups_option_t* Options() const { return options_; }

 private:
  int count_ = 0;
  cups_option_t* options_ = nullptr;
};

std::string ServerReason() {
  const char* text = cupsLastErrorString();
  // An absent or empty libcups message is replaced, so the thrown text always carries a cause.
  return text != nullptr && *text != '\0' ? text : "the print server did not answer";
}

[[noreturn]] void Fail(const CupsJobRequest& request, const std::string& what) {
  throw PrintError("cannot print on \"" + request.printer + "\": " + what);
}

/// Hundredths of a millimetre, the unit of PWG media sizes.
int Hundredths(double inches) { return static_cast<int>(std::lround(inches * 2540.0)); }

}  // namespace

int PrinterResolution(const std::string& printer) {
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, printer.c_str(), nullptr);
  if (dest == nullptr) return kFallbackPrinterResolution;
  int dpi = kFallbackPrinterResolution;
  // Both the destination and its info are freed on every path once they have been obtained.
  if (cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest); info != nullptr) {
    ipp_attribute_t* attr =
        cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest, info, "printer-resolution");
    if (attr != nullptr && ippGetValueTag(attr) == IPP_TAG_RESOLUTION) {
      int yres = 0;
      ipp_res_t units = IPP_RES_PER_INCH;
      const int xres = ippGetResolution(attr, 0, &yres, &units);
      // A per-centimetre value is turned into per inch: 118 dots/cm gives lround(299.72) = 300.
      const int perInch = units == IPP_RES_PER_CM ? static_cast<int>(std::lround(xres * 2.54)) : xres;
      // A zero or negative value keeps the fallback.
      if (perInch > 0) dpi = perInch;
    }
    cupsFreeDestInfo(info);
  }
  cupsFreeDests(1, dest);
  return dpi;
}

std::string CupsMediaName(PaperSizes kind, const PaperDimensions& paper) {
  // The paper kinds under their PPD names, in the order of the kinds; the placeholders
  // and the custom paper have none.
  static constexpr const char* kPpdNames[kPaperSizeCount] = {
      "Letter", "LetterSmall", "Tabloid", "Ledger", "Legal", "Statement", "Executive", "A3",
      "A4", nullptr, "A5", "B4", "B5", "Folio", "Quarto", "10x14", "11x17", "Note", "Env9",
      "Env10", "Env11", "Env12", "Env14", nullptr, nullptr, nullptr, "EnvDL", "EnvC3",
      "EnvC4", "EnvC5", "EnvC6", "EnvC65", "EnvB4", "EnvB5", "EnvB6", "EnvItaly",
      "EnvMonarch", "EnvPersonal", nullptr};
  // The table is indexed by the kind's numeric value, so its entries must follow the enum's order
  // and count.
  if (const char* ppd = kPpdNames[static_cast<int>(kind)]; ppd != nullptr) {
    if (const pwg_media_t* media = pwgMediaForPPD(ppd); media != nullptr && media->pwg != nullptr) {
      return media->pwg;
    }
  }
  // pwgMediaForSize takes hundredths of a millimetre, short side first: 8.5 by 11 inches becomes
  // 21590 by 27940.
  const double shortSide = std::min(paper.width, paper.height);
  const double longSide = std::max(paper.width, paper.height);
  const pwg_media_t* media = pwgMediaForSize(Hundredths(shortSide), Hundredths(longSide));
  // An empty result makes SubmitPdfJob send no media option.
  return media != nullptr && media->pwg != nullptr ? media->pwg : std::string();
}

int SubmitPdfJob(const CupsJobRequest& request) {
  std::ifstream file(request.pdfFile, std::ios::binary);
  // The file is opened before the job is created, so an unreadable file leaves nothing on the
  // server.
  if (!file) throw PrintError("cannot read the print file \"" + request.pdfFile + "\"");

  JobOptions options;
  // A copy count below 1 is sent as 1.
  options.Add("copies", std::to_string(request.copies < 1 ? 1 : request.copies));
  if (const std::string media = CupsMediaName(request.paperKind, request.paper); !media.empty()) {
    options.Add("media", media);
  }
  // The pages already have the orientation's shape; saying so keeps the filters from
  // turning them to fit the media.
  options.Add("orientation-requested", request.landscape ? "4" : "3");
  const PrinterOptions& chosen = request.options;
  if (!chosen.pageRanges.empty()) options.Add("page-ranges", chosen.pageRanges);
  if (!chosen.pageSet.empty()) options.Add("page-set", chosen.pageSet);
  // Collation matters only with several copies, so it is sent only then.
  if (request.copies > 1) options.Add("collate", chosen.collate ? "true" : "false");
  options.Add("outputorder", chosen.reverse ? "reverse" : "normal");
  if (!chosen.sides.empty()) options.Add("sides", chosen.sides);
  if (chosen.monochrome) options.Add("print-color-mode", "monochrome");

  const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, request.printer.c_str(),
                                request.title.c_str(), options.Count(), options.Options());
  // A job id of 0 means cupsCreateJob failed, and no job exists yet to cancel.
  if (job == 0) Fail(request, ServerReason());

  bool sent = cupsStartDocument(CUPS_HTTP_DEFAULT, request.printer.c_str(), job,
                                request.title.c_str(), CUPS_FORMAT_PDF, 1) == HTTP_STATUS_CONTINUE;
  std::vector<char> buffer(64 * 1024);
  // The loop stops at the first failed write or when the read runs out. A short final read still
  // sends its bytes, because gcount reports them.
  while (sent && file) {
    file.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    const auto got = static_cast<std::size_t>(file.gcount());
    if (got > 0 && cupsWriteRequestData(CUPS_HTTP_DEFAULT, buffer.data(), got) != HTTP_STATUS_CONTINUE) {
      sent = false;
    }
  }
  // End of file marks a complete read; a stream stopped for another reason leaves eof unset.
  const bool readAll = file.eof();
  if (!sent || !readAll) {
    // The reason is captured before the finish and cancel calls, since those could replace
    // libcups's last error.
    const std::string reason = readAll ? ServerReason() : "reading \"" + request.pdfFile + "\" failed";
    // The open document request is closed before the job is cancelled.
    cupsFinishDocument(CUPS_HTTP_DEFAULT, request.printer.c_str());
    cupsCancelJob2(CUPS_HTTP_DEFAULT, request.printer.c_str(), job, 0);
    Fail(request, reason);
  }
  // Statuses above IPP_STATUS_OK_CONFLICTING are errors, while the successful-ok variants pass.
  if (cupsFinishDocument(CUPS_HTTP_DEFAULT, request.printer.c_str()) > IPP_STATUS_OK_CONFLICTING) {
    const std::string reason = ServerReason();
    cupsCancelJob2(CUPS_HTTP_DEFAULT, request.printer.c_str(), job, 0);
    Fail(request, reason);
  }
  return job;
}

}  // namespace talvern
