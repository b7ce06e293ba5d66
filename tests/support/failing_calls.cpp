#include "failing_calls.hpp"

#include <dlfcn.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>

namespace testing_support {
namespace {

// The armed errors: what the calls below consult, from whatever thread calls.
std::atomic<int> renameError{0};
std::atomic<int> fsyncError{0};

std::atomic<int>& errorOf(SystemCall call) { return call == SystemCall::Rename ? renameError : fsyncError; }

template <class Function>
Function* real(const char* name) {
  return reinterpret_cast<Function*>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

FailingCall::FailingCall(SystemCall call, int error) : call_(call) { errorOf(call_).store(error); }
FailingCall::~FailingCall() { errorOf(call_).store(0); }

FileSizeLimit::FileSizeLimit(unsigned long bytes) : before_(RLIM_INFINITY), handler_(std::signal(SIGXFSZ, SIG_IGN)) {
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  before_ = limit.rlim_cur;
  limit.rlim_cur = bytes;
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = before_;
  ::setrlimit(RLIMIT_FSIZE, &limit);
  std::signal(SIGXFSZ, handler_);
}

}  // namespace testing_support

// As the C library declares them (rename cannot throw, fsync is a cancellation
// point), and seen by the libraries: the tests build with hidden symbols.
extern "C" __attribute__((visibility("default"))) int rename(const char* from, const char* to) noexcept {
  if (const int error = testing_support::renameError.load(); error != 0) {
    errno = error;
    return -1;
  }
  static auto* const next = testing_support::real<int(const char*, const char*)>("rename");
  return next(from, to);
}

extern "C" __attribute__((visibility("default"))) int fsync(int fd) {
  if (const int error = testing_support::fsyncError.load(); error != 0) {
    errno = error;
    return -1;
  }
  static auto* const next = testing_support::real<int(int)>("fsync");
  return next(fd);
}
