// The standard descriptors and the open-files limit, checked first.
#include "Process.h"

#include "platform/Ending.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace qt {

void GiveClosedStandardDescriptorsDevNull() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
      const int opened = open("/dev/null", O_RDWR);  // the lowest free number: this one
      if (opened >= 0 && opened != fd) {
        dup2(opened, fd);
        close(opened);
      }
    }
  }
}

void RequireFileDescriptors() {
  // It runs with some 15 open; the rest is room for what a GL driver or a plug-in adds.
  constexpr rlim_t kNeeded = 64;
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= kNeeded) {
    return;
  }
  if (limit.rlim_max >= kNeeded) {  // RLIM_INFINITY too
    limit.rlim_cur = kNeeded;
    if (setrlimit(RLIMIT_NOFILE, &limit) == 0) {
      return;
    }
  }
  WriteProgramLine(stderr, ending::kFewFiles, static_cast<unsigned long long>(limit.rlim_max),
                   static_cast<unsigned long long>(kNeeded));
  std::exit(EXIT_FAILURE);
}

}  // namespace qt
