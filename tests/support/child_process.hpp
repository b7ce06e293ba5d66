#pragma once
// A program run as a child process, its output on pipes, for the tests that see
// a program from outside: what it prints, its exit status, its /proc entries.
#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

class ChildProcess {
 public:
  // argv[0] is the program's path; env is its whole environment. stdinFd, when
  // given, becomes its standard input (otherwise it inherits the test's); it runs
  // in workingFolder when one is given (otherwise in the test's). terminal, when
  // given, is the path of a terminal that becomes the child's controlling
  // terminal and standard input, in a session of its own.
  ChildProcess(std::vector<std::string> argv, std::vector<std::string> env, int stdinFd = -1,
               const std::string& workingFolder = {}, const std::string& terminal = {});
  ~ChildProcess();  // waits for the child when the test did not
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  // Reads until standard output (or error) holds text, up to 10 s; true when it does.
  bool waitForOut(std::string_view text);
  bool waitForErr(std::string_view text);
  // The first line the program writes to stdout, waiting up to 10 s.
  std::string firstLine();
  // Waits for the end: the exit code, 128 + the signal that ended it, or -1.
  int wait();

  const std::string& out() const { return out_; }
  const std::string& err() const { return err_; }

 private:
  // Reads what is ready on either pipe, waiting up to 10 s; false when neither
  // gave anything (both ended, or the wait ran out).
  bool readSome();
  bool waitFor(const std::string& in, std::string_view text);

  pid_t pid_ = -1;
  int outFd_ = -1, errFd_ = -1;
  std::string out_, err_;
};

}  // namespace testing_support
