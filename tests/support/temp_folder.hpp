#pragma once
// A fresh folder for one test, removed with all it holds when the object goes.
#include <filesystem>
#include <string>
#include <string_view>

namespace testing_support {

class TempFolder {
 public:
  // Made in the system's temporary folder, named "kove-", the running test's suite
  // and name, and a part that mkdtemp makes unique: two runs of one test at once
  // never share a folder, and a folder left by a killed run tells who left it.
  TempFolder();
  // The same, named after label instead: for a path that must stay short.
  explicit TempFolder(std::string_view label);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Writes a file in the folder and returns its path.
  std::filesystem::path write(std::string_view name, std::string_view content) const;
  // Copies a file, or a folder with all it holds, into the folder under its own
  // name and returns the copy's path: a test changes copies, never the sources.
  std::filesystem::path copy(const std::filesystem::path& from) const;

 private:
  std::filesystem::path path_;
};

// Reads a whole file; empty when it cannot be read.
std::string readFile(const std::filesystem::path& path);

}  // namespace testing_support
