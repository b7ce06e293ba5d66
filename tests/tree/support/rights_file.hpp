#pragma once
// A rights file written into a folder of its own and loaded for the test's life.
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "denta/session.hpp"
#include "temp_folder.hpp"
#include "wek40/wek40.hpp"

namespace testing_support {

inline constexpr std::string_view user = "ana";
inline constexpr std::string_view application = "HV";

// Signs user on to application and grants the keys listed in allow (comma
// separated, may be empty); options is the per-option switch of the menu.
class RightsFile {
 public:
  explicit RightsFile(std::string_view allow, std::string_view extra = {}) {
    WEK::USUARIO = user;
    WEK::APLICACION = application;
    const auto file = folder_.path() / "rights.ini";
    std::ofstream out(file);
    out << "[user " << user << "]\n";
    if (!allow.empty()) out << "allow = " << allow << "\n";
    out << extra;
    out.close();
    wek40::loadRightsFile(file.string());
  }
  ~RightsFile() { wek40::unloadRights(); }
  RightsFile(const RightsFile&) = delete;
  RightsFile& operator=(const RightsFile&) = delete;

 private:
  TempFolder folder_;
};

}  // namespace testing_support
