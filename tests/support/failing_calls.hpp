#pragma once
// Failures of the system on purpose, for the tests of failure paths. The test
// program's own rename and fsync stand in front of the C library's (a program's
// definitions come first for its libraries too) and pass every call on to it,
// except while a FailingCall of theirs lives.
namespace testing_support {

enum class SystemCall { Rename, Fsync };

class FailingCall {
 public:
  // Until it goes, every call of call fails with error.
  FailingCall(SystemCall call, int error);
  ~FailingCall();
  FailingCall(const FailingCall&) = delete;
  FailingCall& operator=(const FailingCall&) = delete;

 private:
  SystemCall call_;
};

// Lowers the largest file this process may write while it lives; a write past
// it fails with EFBIG (SIGXFSZ is ignored meanwhile).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(unsigned long bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  unsigned long before_;
  void (*handler_)(int);
};

}  // namespace testing_support
