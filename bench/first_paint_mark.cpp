// Preloaded by the start-up figures into the host and into its floor: notes when
// the program first flushes a painted window to its screen, and passes every flush
// on to Qt. The moment (CLOCK_MONOTONIC nanoseconds, the benchmark's steady clock)
// goes to the file that KOVE_BENCH_FIRST_PAINT names, which the benchmark has made.
// Neither program is changed for it, and both are measured by the same hook.
#include <dlfcn.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

// QBackingStore::flush(const QRegion&, QWindow*, const QPoint&), as Qt exports it.
#define QT_FLUSH_SYMBOL "_ZN13QBackingStore5flushERK7QRegionP7QWindowRK6QPoint"

namespace {

// A non-virtual member taking the object first, as the C++ ABI passes it.
using Flush = void (*)(void* store, const void* region, void* window, const void* offset);

std::atomic<bool> marked{false};
// Looked up at the first flush, in Qt's own library: the host loads Qt long after
// this one and keeps it out of the global scope, where RTLD_NEXT would look.
std::atomic<Flush> qtFlush{nullptr};

Flush findQtFlush() {
  void* gui = dlopen("libQt6Gui.so.6", RTLD_LAZY | RTLD_NOLOAD);
  return gui ? reinterpret_cast<Flush>(dlvsym(gui, QT_FLUSH_SYMBOL, "Qt_6")) : nullptr;
}

void markFirstPaint() {
  if (marked.exchange(true)) return;
  const char* file = std::getenv("KOVE_BENCH_FIRST_PAINT");
  if (!file) return;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  char text[32];
  const int length = std::snprintf(text, sizeof text, "%lld\n",
                                   static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
  const int fd = open(file, O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  if (write(fd, text, static_cast<size_t>(length)) != length) std::perror("first paint mark");
  close(fd);
}

}  // namespace

// Stands in for Qt's flush under its name.
extern "C" __attribute__((visibility("default"))) void firstPaintFlush(void* store, const void* region,
                                                                      void* window, const void* offset)
    __asm__(QT_FLUSH_SYMBOL);

extern "C" void firstPaintFlush(void* store, const void* region, void* window, const void* offset) {
  Flush flush = qtFlush.load(std::memory_order_relaxed);
  if (!flush) {
    flush = findQtFlush();
    if (!flush) {
      std::fputs("first paint mark: Qt's QBackingStore::flush not found\n", stderr);
      std::abort();
    }
    qtFlush.store(flush, std::memory_order_relaxed);
  }
  markFirstPaint();
  flush(store, region, window, offset);
}
