/*
 * Writes a configuration and a rights file to a temporary folder and starts a host session from
 * them, through which menus are opened. The files must exist before the configuration is loaded,
 * and the folder is removed only after the session has ended.
 */
#include "host_menus.hpp"

#include <fstream>

#include "denta/session.hpp"
#include "host_config.hpp"
#include "session.hpp"

namespace bench {
namespace {

// Every right, per-option checks on, as a site's security administrator sets them.
constexpr const char* rights =
    "[user bench]\nrights = Kove:TreeApp 1 1 1 1\n"
    "allow = ZAPLO, AYUDASDELSISTEMA, HUP:BRWTHY, HUP:TREEAYUDA, HUP:GENAYUDA, WEK045\n"
    "[procedure Kove:TreeApp]\noptions = 0\n";

constexpr const char* configuration =
    "[glo]\nusuario = bench\ngrupo = ADM\ncompania = Banco de pruebas\n"
    "[wek]\naplicacion = HOJASVIDA\nusuario = bench\ngrupo = ADM\npaso = 1\nocultaarbol = 1\n"
    "[rights]\nfile = rights.ini\n";

}  // namespace

HostMenus::HostMenus() : folder_(std::filesystem::temp_directory_path() / "kove-bench-host-menus") {
  // Clears what a run that never reached the destructor left behind.
  std::filesystem::remove_all(folder_);
  std::filesystem::create_directories(folder_);
  // Each stream is a temporary, closed at the end of its statement, so both files are complete
  // before loading starts.
  std::ofstream(folder_ / "rights.ini") << rights;
  std::ofstream(folder_ / "bench.ini") << configuration;
  const host::HostConfig config = host::loadHostConfig((folder_ / "bench.ini").string());
  host::applySession(config);
  denta::setPassword("bench-clave");
  session_ = std::make_unique<host::Session>(config);
}

HostMenus::~HostMenus() {
  // Reset by hand: members are destroyed after this body, so the session would otherwise outlast
  // its folder.
  session_.reset();
  std::filesystem::remove_all(folder_);
}

void HostMenus::openOne() const { session_->launcher().open(); }

}  // namespace bench
