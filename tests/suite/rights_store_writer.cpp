// A program of its own on one store file, as a second host would be: saves
// control rights one transaction each.
//   rights_store_writer STORE PREFIX COUNT [--unprivileged] [--load TEXT] [--dump]
//     [--when-there]
// Saves the answer "1D" of the controls PREFIX0 ... PREFIX<COUNT-1> of
// Kove:TreeApp for group OPE. --unprivileged: run as the user nobody when
// started as root, whom file permissions bind. --load: first replaces the
// store's rights with those of a text rights file, as --load-rights does
// (making the store when missing). --dump: first writes the store as a rights
// file on stdout, and whether ana may use ZAPLO. --when-there: starts the
// moment the store file appears (within 10 s), as a host racing its making
// would. Exit 0: all saved; 3: the
// store refused (its message on stderr); 2: bad usage.
#include <grp.h>
#include <unistd.h>

#include <chrono>
#include <iostream>
#include <string>

#include "wek40/rights_store.hpp"
#include "wek40/wek40.hpp"

namespace {

constexpr uid_t nobody = 65534;

bool dropRoot() {
  if (::geteuid() != 0) return true;
  return ::setgroups(0, nullptr) == 0 && ::setgid(nobody) == 0 && ::setuid(nobody) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  bool unprivileged = false, dump = false, whenThere = false;
  std::string load;
  for (int i = 4; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--unprivileged") {
      unprivileged = true;
    } else if (option == "--load" && i + 1 < argc) {
      load = argv[++i];
    } else if (option == "--when-there") {
      whenThere = true;
    } else if (option == "--dump") {
      dump = true;
    } else {
      argc = 0;
    }
  }
  if (argc < 4) {
    std::cerr << "usage: rights_store_writer STORE PREFIX COUNT [--unprivileged] [--load TEXT] [--dump] [--when-there]\n";
    return 2;
  }
  if (unprivileged && !dropRoot()) {
    std::cerr << "rights_store_writer: cannot become nobody\n";
    return 2;
  }
  const std::string prefix = argv[2];
  const int count = std::stoi(argv[3]);
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (whenThere && ::access(argv[1], F_OK) != 0 && std::chrono::steady_clock::now() < giveUp) {
  }
  try {
    if (!load.empty()) wek40::copyTextIntoStore(load, {wek40::StoreKind::File, argv[1]});
    wek40::loadRightsStore({wek40::StoreKind::File, argv[1]});
    if (dump) {
      std::cout << wek40::storeAsText({wek40::StoreKind::File, argv[1]})
                << "ZAPLO: " << int{wek40::O_VERIFI("ana", "HV", "ZAPLO")} << std::endl;
    }
    for (int i = 0; i < count; ++i)
      wek40::saveControlRights("Kove:TreeApp", "OPE", {{prefix + std::to_string(i), "1D"}});
  } catch (const wek40::RightsStoreError& e) {
    std::cerr << e.what() << '\n';
    return 3;
  } catch (const wek40::RightsFileError& e) {
    std::cerr << e.what() << '\n';
    return 2;
  }
  return 0;
}
