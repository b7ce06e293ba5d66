// The rights file: any content is either loaded or refused at one of its lines,
// and a refused file grants nothing.
#include <algorithm>
#include <cstdint>
#include <string>

#include "input_file.hpp"
#include "rt/journal.hpp"
#include "wek40/wek40.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  rt::journal().clear();
  const fuzz::InputFile file(data, size, "RIGHTS.INI");
  const auto lines = static_cast<int>(std::count(data, data + size, '\n')) + 1;
  try {
    wek40::loadRightsFile(file.path());
  } catch (const wek40::RightsFileError& e) {
    fuzz::require(e.file() == file.path(), "the error names another file");
    fuzz::require(e.line() >= 0 && e.line() <= lines, std::string("the error names a line the file lacks: ") + e.what());
    fuzz::require(wek40::O_VERIFI("ana", "HV", "Kove:TreeApp") == 0, "a refused file grants a right");
    fuzz::require(wek40::LEERSPR("HV", "Kove:TreeApp") == "1", "a refused file turns the checks off");
    return 0;
  }
  // Questions of every kind are answered from what was loaded.
  wek40::O_VERIFI("ana", "HV", "Kove:TreeApp");
  wek40::LEERSPR("HV", "Kove:TreeApp");
  // A file's answer has one character or two; the menu fills a short one with a blank.
  const std::string control = wek40::LEERSCC("HV", "Kove:TreeApp", "?Button1", "ADM");
  fuzz::require(control.size() == 1 || control.size() == 2, "LEERSCC answers neither one character nor two");
  wek40::unloadRights();
  return 0;
}
