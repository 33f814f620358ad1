// The two page-list readers of the suite. They look alike but read lists differently and
// both are needed as they are: PageInRange decides on which pages a watermark is drawn,
// PageInList on which pages an "AfterNewPage" event runs. Page numbers are 1-based.
#pragma once

#include <string_view>

namespace talvern {

/// Watermark range: blank = every page; "EVEN", "ODD"; else items such as "1,3,5",
/// "2-4", "7-" (an open range at any place: an end of 0 means open).
bool PageInRange(std::string_view text, int page);
/// Event page list: blank = every page; items "3", "2-4" (or "2:4"); an open range
/// "5-" counts only as the last item. The first matching item decides.
bool PageInList(std::string_view list, int page);

}  // namespace talvern
