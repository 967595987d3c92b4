// Preloaded into the program by a fault test: the program's own eventfd calls fail (EMFILE, as
// with a full descriptor table), so its repaint requests take the posted-event fallback. The
// libraries' calls get real eventfds. The first refusal says so on standard error, so the test
// knows the fallback was taken.
#include <dlfcn.h>
#include <link.h>
#include <sys/eventfd.h>

#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <cstdint>

namespace {

struct Lookup {
  std::uintptr_t address;
  bool inMain;
};

// The first object dl_iterate_phdr reports is the executable itself.
int checkMain(dl_phdr_info* info, std::size_t /*size*/, void* data) {
  auto& lookup = *static_cast<Lookup*>(data);
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& ph = info->dlpi_phdr[i];
    const std::uintptr_t start = info->dlpi_addr + ph.p_vaddr;
    if (ph.p_type == PT_LOAD && lookup.address >= start && lookup.address < start + ph.p_memsz) {
      lookup.inMain = true;
    }
  }
  return 1;  // stop after the executable
}

std::atomic<bool> told{false};

}  // namespace

extern "C" int eventfd(unsigned int count, int flags) {
  Lookup lookup{reinterpret_cast<std::uintptr_t>(__builtin_return_address(0)), false};
  dl_iterate_phdr(checkMain, &lookup);
  if (lookup.inMain) {
    if (!told.exchange(true)) {
      static const char kLine[] = "test shim: eventfd refused to the program\n";
      [[maybe_unused]] const ssize_t n = write(2, kLine, sizeof kLine - 1);
    }
    errno = EMFILE;
    return -1;
  }
  using Real = int (*)(unsigned int, int);
  static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "eventfd"));
  return real(count, flags);
}
