// Where the libraries the program loads keep their caches: Mesa its compiled shaders (under
// XDG_CACHE_HOME, else the account's home from the user database, not HOME), fontconfig its
// font lists (under XDG_CACHE_HOME, else HOME). In a read-only or missing home neither can keep
// anything, and every start compiles and scans again. Toolkit-free.
#pragma once

#include <functional>
#include <string>

struct CacheSituation {
  std::string cacheHome;    // XDG_CACHE_HOME, or empty
  std::string home;         // HOME, or empty
  std::string accountHome;  // the user database's home, or empty
  std::string runtime;      // XDG_RUNTIME_DIR, or empty
  std::string temporary;    // TMPDIR, or /tmp
  unsigned uid = 0;
};

// The folder to make XDG_CACHE_HOME, or empty when the caches can stay where they go: when
// `writable` (whether a folder can be written or made) fails for a folder they would use, a
// private one in the runtime folder, else in the temporary folder.
std::string CacheFolderFor(const CacheSituation& s,
                           const std::function<bool(const std::string&)>& writable);
