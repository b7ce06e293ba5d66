// The host's configuration file: any content is either taken or refused with the
// file and line named, never half applied.
#include <cstdint>

#include "host_config.hpp"
#include "input_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::InputFile file(data, size, "HOST.INI");
  try {
    const host::HostConfig config = host::loadHostConfig(file.path());
    const int rightsNamed = !config.rightsFile.empty() + !config.rightsStore.empty() + !config.rightsServer.empty();
    fuzz::require(rightsNamed == 1, "a configuration taken without exactly one source of rights");
    fuzz::require(config.session.paso.size() <= 1 && config.session.wekGrupo.size() <= 4 && config.session.aplicacion.size() <= 12,
                  "a value taken longer than its variable");
  } catch (const host::ConfigError& e) {
    fuzz::require(std::string_view(e.what()).starts_with(file.path() + ":"), "an error that names no file");
  }
  return 0;
}
