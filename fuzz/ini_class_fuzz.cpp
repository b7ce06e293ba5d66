// INIClass: any file is read or refused; a setting stored in a file that was read
// is read back the same by the next reader, and every setting before it too.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <vector>

#include "input_file.hpp"
#include "wl/ini_class.hpp"

namespace {

struct Setting {
  std::string section, key, value;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  // Settings to store, then the file's content.
  std::vector<Setting> settings(input.ConsumeIntegralInRange<int>(1, 3));
  for (Setting& s : settings) {
    s.section = input.ConsumeRandomLengthString(40);
    s.key = input.ConsumeRandomLengthString(40);
    s.value = input.ConsumeRandomLengthString(80);
  }
  const std::string content = input.ConsumeRemainingBytesAsString();
  const fuzz::InputFile file(reinterpret_cast<const std::uint8_t*>(content.data()), content.size(), "SETTINGS.INI");

  wl::INIClass writer;
  if (!writer.Init(file.path())) {
    fuzz::require(!writer.LastError().empty(), "a refused file without a reason");
    return 0;
  }
  std::vector<Setting> stored;
  for (const Setting& s : settings) {
    const std::string before = writer.LastError();
    writer.Update(s.section, s.key, s.value);
    if (writer.LastError() != before) continue;  // refused: it cannot be written as it is
    stored.push_back(s);
  }
  if (stored.empty()) return 0;
  wl::INIClass reader;
  fuzz::require(reader.Init(file.path()), "a written file the next reader refuses");
  for (const Setting& s : stored) {
    const std::string read = reader.Fetch(s.section, s.key, "\x01");
    const std::string held = writer.Fetch(s.section, s.key, "\x01");
    fuzz::require(read == held, "[" + s.section + "] " + s.key + " read back as \"" + read + "\", stored as \"" +
                                    held + "\"");
  }
  return 0;
}
