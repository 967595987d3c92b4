// The choice of a cache folder the libraries can write.
#include "CacheHome.h"

#include <vector>

std::string CacheFolderFor(const CacheSituation& s,
                           const std::function<bool(const std::string&)>& writable) {
  std::vector<std::string> used;
  if (!s.cacheHome.empty()) {
    used.push_back(s.cacheHome);
  } else {
    // An unset HOME leaves fontconfig no user cache at all.
    used.push_back(s.home.empty() ? std::string() : s.home + "/.cache");
    used.push_back(s.accountHome.empty() ? std::string() : s.accountHome + "/.cache");
  }
  bool fine = true;
  for (const std::string& folder : used) {
    fine = fine && !folder.empty() && writable(folder);
  }
  if (fine) {
    return {};
  }
  if (!s.runtime.empty()) {
    return s.runtime + "/platonic-cache";
  }
  return (s.temporary.empty() ? std::string("/tmp") : s.temporary) + "/platonic-cache-" +
         std::to_string(s.uid);
}
