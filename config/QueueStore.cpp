#include "config/QueueStore.h"

#include <algorithm>

#include "common/settings/IniFile.h"
#include "config/ConfigModel.h"
#include "config/ConfigValues.h"

namespace talvern {

std::vector<std::string> QueueStore::Names() const {
  std::vector<std::string> names;
  for (const SpoolQueue& queue : ReadSpoolQueues(IniFile(file_))) names.push_back(queue.Name);
  std::ranges::sort(names);
  return names;
}

std::optional<SpoolQueue> QueueStore::Load(const std::string& name) const {
  const IniFile ini(file_);
  const std::string section = QueueSectionName(name);
  if (!ini.SectionExists(section)) return std::nullopt;
  SpoolQueue queue;
  queue.Section = section;
  queue.Name = ini.ReadString(section, "Name", "");
  queue.DirSpool = ini.ReadString(section, "DirSpool", "");
  queue.Printer = ini.ReadString(section, "Printer", "");
  queue.EscFile = ini.ReadString(section, "EscFile", "");
  return queue;
}

void QueueStore::Save(const SpoolQueue& queue) {
  if (queue.Name.find_first_not_of(" \t") == std::string::npos) {
    throw ConfigError(std::string(kQueueNameMissing));
  }
  if (auto problem = SectionNameProblem(queue.Name)) {
    throw ConfigError("Cannot save queue \"" + queue.Name + "\": " + *problem);
  }
  for (const std::string* value : {&queue.DirSpool, &queue.Printer, &queue.EscFile}) {
    if (auto problem = ValueProblem(*value)) {
      throw ConfigError("Cannot save queue \"" + queue.Name + "\": " + *problem);
    }
  }
  IniFile ini(file_);
  WriteSpoolQueue(ini, queue);
  ini.Save();
}

void QueueStore::Delete(const std::string& name) {
  IniFile ini(file_);
  EraseSpoolQueue(ini, name);
  ini.Save();
}

}  // namespace talvern
