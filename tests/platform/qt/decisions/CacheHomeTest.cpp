// Where the libraries' caches go when the home cannot hold them.
#include "platform/qt/decisions/CacheHome.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>

namespace {

struct Case {
  const char* name;
  CacheSituation situation;
  std::set<std::string> writable;  // folders that can be written or made
  std::string folder;              // XDG_CACHE_HOME to set, or empty
};

// Failures name the case, not its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class CacheFolderTest : public testing::TestWithParam<Case> {};

const CacheSituation kDesktop{"", "/home/pupil", "/home/pupil", "/run/user/1000", "/tmp", 1000};

CacheSituation with(CacheSituation s, std::string CacheSituation::*field, std::string value) {
  s.*field = std::move(value);
  return s;
}

const Case kCases[] = {
    {"WritableHomeStays", kDesktop, {"/home/pupil/.cache"}, ""},
    {"ReadOnlyHomeUsesTheRuntimeFolder", kDesktop, {}, "/run/user/1000/platonic-cache"},
    {"NoRuntimeFolderUsesTheTemporaryOne",
     with(kDesktop, &CacheSituation::runtime, ""),
     {},
     "/tmp/platonic-cache-1000"},
    {"TmpdirIsTheTemporaryFolder",
     with(with(kDesktop, &CacheSituation::runtime, ""), &CacheSituation::temporary, "/var/tmp"),
     {},
     "/var/tmp/platonic-cache-1000"},
    // Mesa writes under the account's home even when HOME names another, writable folder.
    {"AccountHomeReadOnly",
     with(kDesktop, &CacheSituation::home, "/tmp/h"),
     {"/tmp/h/.cache"},
     "/run/user/1000/platonic-cache"},
    {"HomeUnset",
     with(kDesktop, &CacheSituation::home, ""),
     {"/home/pupil/.cache"},
     "/run/user/1000/platonic-cache"},
    {"WritableCacheHomeStays",
     with(kDesktop, &CacheSituation::cacheHome, "/srv/cache"),
     {"/srv/cache"},
     ""},
    {"ReadOnlyCacheHome",
     with(kDesktop, &CacheSituation::cacheHome, "/srv/cache"),
     {"/home/pupil/.cache"},
     "/run/user/1000/platonic-cache"},
};

TEST_P(CacheFolderTest, Folder) {
  const Case& c = GetParam();
  EXPECT_EQ(CacheFolderFor(c.situation,
                           [&c](const std::string& folder) { return c.writable.contains(folder); }),
            c.folder);
}

INSTANTIATE_TEST_SUITE_P(Cases, CacheFolderTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
