/*
 * Checks queue directories and stores spool queues in one settings file. Each method reads the
 * file afresh through IniFile and, for changes, saves it once. Save checks the name and every
 * value before the file is opened, so a refused queue writes nothing.
 */
#include "config/QueueStore.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "common/settings/IniFile.h"
#include "config/ConfigModel.h"
#include "config/ConfigValues.h"

namespace talvern {

std::optional<std::string> QueueDirectoryProblem(const std::string& dir) {
  struct stat info {};
  if (dir.empty() || ::stat(dir.c_str(), &info) != 0) {
    return "The queue directory \"" + dir + "\" does not exist.";
  }
  if (!S_ISDIR(info.st_mode)) return "\"" + dir + "\" is not a directory.";
  // For an effective root user the mode bits are tested instead of access(): at least one write
  // bit must be set. Other users need write and search permission on the directory, which removing
  // a file from it requires.
  const bool writable = ::geteuid() == 0 ? (info.st_mode & 0222) != 0
                                         : ::access(dir.c_str(), W_OK | X_OK) == 0;
  if (!writable) {
    return "The queue directory \"" + dir +
           "\" is not writable: the spooler cannot remove the reports it has printed.";
  }
  return std::nullopt;
}

std::vector<std::string> QueueStore::Names() const {
  std::vector<std::string> names;
  for (const SpoolQueue& queue : ReadSpoolQueues(IniFile(file_))) names.push_back(queue.Name);
  // Sorted byte-wise, so capital letters come before lower case.
  std::ranges::sort(names);
  return names;
}

std::optional<SpoolQueue> QueueStore::Load(const std::string& name) const {
  const IniFile ini(file_);
  const std::string section = QueueSectionName(name);
  if (!ini.SectionExists(section)) return std::nullopt;
  SpoolQueue queue;
  queue.Section = section;
  // Unlike escape entries, a queue with no Name key reads with an empty name here.
  queue.Name = ini.ReadString(section, "Name", "");
  queue.DirSpool = ini.ReadString(section, "DirSpool", "");
  queue.Printer = ini.ReadString(section, "Printer", "");
  queue.EscFile = ini.ReadString(section, "EscFile", "");
  return queue;
}

void QueueStore::Save(const SpoolQueue& queue) {
  // Blank-only names get kQueueNameMissing before the section-name rules run.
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
