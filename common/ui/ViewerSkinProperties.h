// The keys the viewer's skin component applies (its design-time Properties list): a skin
// file may hold more, only these are applied to the viewer's forms.
#pragma once

#include <string>
#include <vector>

namespace talvern {

/// The viewer's skin keys, in list order.
const std::vector<std::string>& ViewerSkinProperties();

}  // namespace talvern
