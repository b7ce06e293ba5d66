#pragma once
// The fuzzer's input as a file, for readers that take a path, and the check that
// stops a run when a reader breaks its promise.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz {

// Writes the input to a file of this process in the temporary folder; removes it
// when it goes.
class InputFile {
 public:
  InputFile(const std::uint8_t* data, std::size_t size, std::string_view name);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Ends the run with what went wrong, so the fuzzer keeps the input as a crash.
[[noreturn]] void fail(std::string_view what);
inline void require(bool holds, std::string_view what) {
  if (!holds) fail(what);
}

}  // namespace fuzz
