/*
 * Puts the fuzzer's bytes in a temporary file for the object's lifetime, and reports a failed
 * check before aborting.
 */
#include "input_file.hpp"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fuzz {

// The process id keeps parallel fuzzers apart; within one process, two live objects with the same
// name would share a file.
InputFile::InputFile(const std::uint8_t* data, std::size_t size, std::string_view name)
    : path_((std::filesystem::temp_directory_path() /
             ("kove-fuzz-" + std::to_string(getpid()) + "-" + std::string(name)))
                .string()) {
  std::ofstream out(path_, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

InputFile::~InputFile() {
  // With an error code remove does not throw, which a destructor must not do.
  std::error_code ignored;
  std::filesystem::remove(path_, ignored);
}

void fail(std::string_view what) {
  // The texts may hold any byte of the input: shown escaped, on one line.
  std::string shown;
  for (const char c : what) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && c != '\\') {
      shown += c;
    } else {
      // Four characters and the closing NUL: a newline becomes \x0A.
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      shown += escaped;
    }
  }
  std::fprintf(stderr, "fuzz check failed: %s\n", shown.c_str());
  std::abort();
}

}  // namespace fuzz
