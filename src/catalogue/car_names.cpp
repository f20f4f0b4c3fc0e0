/*
 * Resolves each typed name against the car folders, giving one result per name in the same order.
 * Folder names win over full names, and full names are gathered once, only when a name matches no
 * folder. Unmatched or ambiguous names pass through unchanged.
 */
#include "catalogue/car_names.h"

#include <algorithm>

#include "catalogue/car_reader.h"
#include "catalogue/selection_file.h"
#include "platform/path_text.h"

namespace tarvik {

std::vector<std::string> NamesOfCarFolders(FileSystem& fs, const std::string& gameDir,
                                           const std::vector<std::string>& folders,
                                           const std::vector<std::string>& names) {
  std::vector<std::string> fullNames;  // read on the first name that needs them
  std::vector<std::string> out;
  for (const std::string& name : names) {
    const bool isFolder = std::any_of(folders.begin(), folders.end(),
                                      [&](const std::string& folder) { return SameIgnoringCase(folder, name); });
    if (isFolder) {
      out.push_back(name);
      continue;
    }
    if (fullNames.empty()) {
      std::string autos;
      JoinChild(gameDir, kAutosFolder, &autos);
      for (const std::string& folder : folders) {
        std::string path;
        // An empty entry for a path that can't be joined keeps fullNames[i] in step with
        // folders[i]; the search skips it.
        fullNames.push_back(JoinChild(autos, folder, &path) ? FullNameAsUtf8(fs.NativePath(path)) : std::string());
      }
    }
    std::size_t exact = folders.size(), nearly = folders.size(), nearlyCount = 0;
    for (std::size_t i = 0; i < folders.size(); ++i) {
      if (fullNames[i].empty()) continue;
      if (fullNames[i] == name && exact == folders.size()) exact = i;
      if (SameIgnoringCase(fullNames[i], name)) {
        nearly = i;
        ++nearlyCount;
      }
    }
    // With full names "Falcon GT" and "FALCON GT", "Falcon GT" takes the first exactly, while
    // "falcon gt" counts two near matches and stays as typed.
    if (exact != folders.size()) out.push_back(folders[exact]);
    else if (nearlyCount == 1) out.push_back(folders[nearly]);
    else out.push_back(name);
  }
  return out;
}

}  // namespace tarvik
