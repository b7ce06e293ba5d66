// The real menu under the headless backend, driven by any sequence of its user's
// actions and of events from outside, under varied rights and session values.
// CheckedMenuManager checks the menu's data after every event; here every wait is
// bounded, so a menu that hangs or closes by itself ends the run too.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "checked_menu_manager.hpp"
#include "denta/session.hpp"
#include "headless/headless.hpp"
#include "input_file.hpp"
#include "kove/fields.hpp"
#include "kove/menu_window.hpp"
#include "kove/tree_app.hpp"
#include "modules/hup.hpp"
#include "rt/events.hpp"
#include "rt/journal.hpp"
#include "rt/thread.hpp"
#include "wek40/wek40.hpp"
#include "wl/error_class.hpp"
#include "wl/translator_class.hpp"

namespace {

using namespace std::chrono_literals;
namespace field = kove::field;

struct RightsCase {
  std::string_view content;
  bool mayDefineSecurity;  // holds WEK045
};

constexpr std::array<RightsCase, 5> rightsCases = {{
    // Every right, per-option checks off.
    {"[user ana]\nrights = Kove:TreeApp 1 1 1 1\n"
     "allow = ZAPLO, AYUDASDELSISTEMA, HUP:BRWTHY, HUP:TREEAYUDA, HUP:GENAYUDA, WEK045\n"
     "[procedure Kove:TreeApp]\noptions = 0\n",
     true},
    // The menu only, rights bytes 0.
    {"[user ana]\nallow = Kove:TreeApp\n[procedure Kove:TreeApp]\noptions = 0\n", false},
    // Per-option checks on, a few options.
    {"[user ana]\nallow = Kove:TreeApp, RAVE:BRWOFI, RAVE:SLCEMP, ZAPLO, HUP:BRWTHY\n"
     "[procedure Kove:TreeApp]\noptions = 1\n",
     false},
    // Per-option checks on and no option: a tree of sections at most.
    {"[user ana]\nallow = Kove:TreeApp\n", false},
    // Controls hidden and disabled for the user's group.
    {"[user ana]\nrights = Kove:TreeApp 0 1 0 0\nallow = WEK045, ZAPLO, RAVE:BRWOFI\n"
     "[procedure Kove:TreeApp]\noptions = 1\n"
     "control = ?Button1, ADM, 1D\ncontrol = ?loc:find, ADM, \"1 \"\n"
     "control = ?Button7, ADM, 2X\ncontrol = ?Button4, ADM, 0D\ncontrol = ?Button8, ADM, \"1 \"\n",
     true},
}};

constexpr std::array<const char*, 4> hideFlags = {"", "1", "10", "0"};
constexpr std::array<const char*, 4> processes = {"", "Rave:BrwOFI", "rave:slcemp", "Kove:TreeApp"};
constexpr std::array<const char*, 6> findTexts = {"Registro", "o", "REGISTRO DE PERSONAL", "", "\xF1", "Hojas"};
constexpr std::array<int, 4> buttons = {field::Button1, field::Button7, field::Button4, field::Button8};
constexpr std::array<int, 6> keys = {rt::key::AltF11, rt::key::AltF12, rt::key::AltF12,
                                     rt::key::F11,    rt::key::Enter,  rt::key::Alt + 0x74};
constexpr std::array<int, 5> answers = {rt::button::Yes, rt::button::Cancel, rt::button::No, rt::button::Ok, 0};

// What every input shares: this thread as thread 1, the menu's definition, and a
// folder for the rights file and the help outlines.
struct Setup {
  Setup() : folder(std::filesystem::temp_directory_path() / ("kove-fuzz-menu-" + std::to_string(getpid()))) {
    rt::THREAD();
    kove::registerMenuWindow();
    std::filesystem::create_directories(folder);
    Hup::setHelpFolder(folder);
  }
  ~Setup() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  std::filesystem::path folder;
  wl::ErrorClass errors;
  wl::TranslatorClass translator;
};

void startSession(FuzzedDataProvider& in, const Setup& setup, const RightsCase& rights) {
  const auto file = setup.folder / "RIGHTS.INI";
  std::ofstream(file) << rights.content;
  wek40::loadRightsFile(file.string());
  // Read from the input in the order it always was: the seeds keep their meaning.
  const std::string ocultaArbol = in.PickValueInArray(hideFlags);
  const std::string proceso = in.PickValueInArray(processes);
  const std::string boton = in.ConsumeBool() ? "s" : "";
  denta::startSession({.usuario = "ana",
                       .grupo = "ADM",
                       .compania = "ACME",
                       .boton = boton,
                       .aplicacion = "HV",
                       .wekUsuario = "ana",
                       .wekGrupo = "ADM",
                       .paso = "2",
                       .proceso = proceso,
                       .ocultaArbol = ocultaArbol,
                       .cnfOpcion = "4.0.7"});
  denta::setPassword("s3cr3t");
}

// Drives one menu and tracks the answers queued for message boxes, so it knows
// when the security definition's window opens and must be closed.
class Driver {
 public:
  Driver(FuzzedDataProvider& in, headless::ScriptedUser& user, int id, bool mayDefineSecurity)
      : in_(in), user_(user), id_(id), mayDefineSecurity_(mayDefineSecurity) {}

  void act() {
    try {
      step();
    } catch (const headless::ActionRefused&) {
      // What a user at the screen could not do is no step of the session.
    }
    settle();
  }

 private:
  void step() {
    const auto rows = static_cast<LONG>(user_.snapshot(id_).controls.at(field::List1 - 1).rows.size());
    const auto row = [&] { return in_.ConsumeIntegralInRange<LONG>(0, rows + 1); };
    switch (in_.ConsumeIntegralInRange(0, 12)) {
      case 0: user_.choose(id_, field::List1, row()); break;
      case 1: user_.selectRow(id_, field::List1, row()); break;
      case 2: user_.choose(id_, field::List2, row()); break;
      case 3: user_.selectRow(id_, field::List2, row()); break;
      case 4: {
        const std::string text = in_.ConsumeBool() ? std::string(in_.PickValueInArray(findTexts))
                                                   : in_.ConsumeRandomLengthString(12);
        user_.typeAndAccept(id_, field::Find, text);
        break;
      }
      case 5: user_.tick(id_, field::Exact, in_.ConsumeBool()); break;
      case 6: user_.press(id_, in_.PickValueInArray(buttons)); break;
      case 7: pressKey(in_.PickValueInArray(keys)); break;
      case 8:
        user_.resize(id_, in_.ConsumeIntegralInRange(0, 700), in_.ConsumeIntegralInRange(0, 700));
        break;
      case 9: postEvent(99999); break;
      case 10:
        GLO::GLO::QVARIA.setLongAt(GLO::GLO::QVARIA_EVENT_LONG, in_.ConsumeIntegralInRange<LONG>(-1, 1));
        postEvent(rt::event::User);
        break;
      case 11: queueAnswer(in_.PickValueInArray(answers)); break;
      default: user_.setExpanded(id_, field::List1, row(), in_.ConsumeBool()); break;
    }
  }
  void pressKey(int key) {
    // The security question always shows; it takes the first answer queued, or
    // none when its wait runs out.
    const int answer = pending_.empty() ? 0 : pending_.front();
    user_.pressKey(id_, key);
    if (key == rt::key::AltF12 && answer == rt::button::Yes && mayDefineSecurity_) {
      user_.close(user_.waitForWindow("WEK045"));
    }
  }
  void postEvent(int code) {
    rt::Event e;
    e.code = code;
    user_.post(id_, e);
  }
  void queueAnswer(int button) {
    pending_.push_back(button);
    user_.answerNextMessage(button);
  }
  // Waits until the menu has handled everything; every box shown took one answer
  // while answers were queued.
  void settle() {
    user_.waitIdle(id_);
    const std::size_t shown = user_.messages().size();
    for (; seen_ < shown && !pending_.empty(); ++seen_) pending_.pop_front();
    seen_ = shown;
  }

  FuzzedDataProvider& in_;
  headless::ScriptedUser& user_;
  int id_;
  bool mayDefineSecurity_;
  std::deque<int> pending_;
  std::size_t seen_ = 0;
};

void endEverything() {
  // Procedures started by the menu may open their windows late: ask until all ended.
  for (int round = 0; !rt::shutdown(100ms) && round < 100; ++round) {
  }
  fuzz::require(rt::liveThreads() == 0, "a thread outlived its menu");
  while (rt::takeNotification(0ms)) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Setup setup;
  FuzzedDataProvider in(data, size);
  rt::journal().clear();
  const RightsCase& rights = in.PickValueInArray(rightsCases);
  startSession(in, setup, rights);
  const BYTE request = in.ConsumeIntegralInRange<BYTE>(0, 6);

  // A fresh backend: no answer queued for an earlier input is left.
  headless::ScriptedUser user;
  // A box nobody answers closes without a button.
  user.backend().setAnswerTimeout(20ms);
  std::thread menu([&] {
    denta::GlobalRequest() = request;
    auto loc = std::make_unique<kove::MenuLocals>(kove::MenuServices{setup.errors, setup.translator});
    loc->window = kove::CreateMenuWindow(*loc);
    loc->manager = std::make_unique<fuzz::CheckedMenuManager>(*loc);
    loc->manager->Run();
  });
  const int id = user.waitForWindow(kove::menuWindowLabel);
  user.waitIdle(id);
  Driver driver(in, user, id, rights.mayDefineSecurity);
  for (int step = 0; step < 64 && in.remaining_bytes() > 0; ++step) driver.act();
  user.close(id);
  user.waitForClose(id);
  menu.join();
  endEverything();
  return 0;
}
