#include "common/ui/qt/ApplicationIcon.h"

// Built into common_ui_qt, a static library: the resource is registered by name, from
// outside any namespace.
static void RegisterIconResource() { Q_INIT_RESOURCE(ApplicationIcon); }

namespace talvern {

QIcon ApplicationIcon() {
  RegisterIconResource();
  return QIcon::fromTheme(QStringLiteral("talvern"), QIcon(QStringLiteral(":/talvern/talvern.svg")));
}

}  // namespace talvern
