// Cache folders for the libraries: the decision is CacheHome's (platform/qt/decisions), the file
// system here.
#include "Caches.h"

#include "platform/qt/decisions/CacheHome.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qt {

namespace {

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

std::string accountHome() {
  const passwd* entry = getpwuid(getuid());
  return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "";
}

// A folder that exists and can be written, or the nearest existing folder above it can (the
// library makes the rest).
bool writable(const std::string& folder) {
  std::string path = folder;
  for (;;) {
    struct stat info {};
    if (stat(path.c_str(), &info) == 0) {
      return S_ISDIR(info.st_mode) && access(path.c_str(), W_OK | X_OK) == 0;
    }
    if (errno != ENOENT) {
      return false;
    }
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos || slash == 0) {
      return false;
    }
    path.resize(slash);
  }
}

// The folder made (or found) as this user's alone: a real folder, owned by the user, closed to
// everyone else. A folder someone else prepared in a shared place is not used.
bool privateFolder(const std::string& folder) {
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    return false;
  }
  struct stat info {};
  return lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
         (info.st_mode & 077) == 0;
}

}  // namespace

void KeepCachesWritable() {
  const CacheSituation situation{
      environment("XDG_CACHE_HOME"),  environment("HOME"),   accountHome(),
      environment("XDG_RUNTIME_DIR"), environment("TMPDIR"), getuid()};
  const std::string folder = CacheFolderFor(situation, writable);
  if (!folder.empty() && privateFolder(folder)) {
    setenv("XDG_CACHE_HOME", folder.c_str(), 1);
  }
}

}  // namespace qt
