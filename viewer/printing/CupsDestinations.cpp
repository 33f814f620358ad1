/*
 * Lists CUPS destinations and picks a printer by name. Each call fetches the destination list
 * afresh through the Destinations wrapper, which frees it when the call returns. Only base
 * destinations, those without an instance, count as printers.
 */
#include "viewer/printing/CupsDestinations.h"

#include <cups/cups.h>

#include <algorithm>
#include <cctype>

namespace talvern {

namespace {

/// The server's destinations, freed with the object.
class Destinations {
 public:
  Destinations() : count_(cupsGetDests2(CUPS_HTTP_DEFAULT, &dests_)) {}
  ~Destinations() { cupsFreeDests(count_, dests_); }
  Destinations(const Destinations&) = delete;
  Destinations& operator=(const Destinations&) = delete;

  const cups_dest_t* begin() const { return dests_; }
  const cups_dest_t* end() const { return dests_ + count_; }

 private:
  // Declared before count_, so its null initialiser runs before cupsGetDests2 in the constructor
  // fills it.
  cups_dest_t* dests_ = nullptr;
  int count_;
};

bool EqualIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

}  // namespace

std::vector<std::string> InstalledPrinters() {
  std::vector<std::string> names;
  const Destinations dests;
  for (const cups_dest_t& dest : dests) {
    if (dest.instance == nullptr) names.emplace_back(dest.name);
  }
  return names;
}

std::optional<std::string> DefaultPrinter() {
  const Destinations dests;
  for (const cups_dest_t& dest : dests) {
    if (dest.is_default && dest.instance == nullptr) return std::string(dest.name);
  }
  return std::nullopt;
}

// An empty request skips the name lookup, and a name that matches no installed printer also falls
// through to the default.
std::optional<std::string> SelectPrinter(const std::string& requested) {
  if (!requested.empty()) {
    for (const std::string& name : InstalledPrinters()) {
      if (EqualIgnoringCase(name, requested)) return name;
    }
  }
  return DefaultPrinter();
}

}  // namespace talvern
