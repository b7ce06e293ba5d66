#include "wl/window_manager.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "headless/headless.hpp"
#include "rt/events.hpp"
#include "rt/list_source.hpp"
#include "rt/window.hpp"
#include "test_window.hpp"
#include "wl/toolbar_class.hpp"
#include "wl/translator_class.hpp"

namespace {

using namespace classes_test;
using namespace std::chrono_literals;

// What one operation saw of the thread's current event.
struct Seen {
  std::string who;  // "main" or "nested"
  std::string op;
  int event = 0;
  int field = 0;
  int accepted = 0;
  std::string extra;  // what the operation adds (TakeNotify's arguments, a value read)
  bool operator==(const Seen&) const = default;
};

void PrintTo(const Seen& s, std::ostream* os) {
  *os << s.who << ":" << s.op << "(event 0x" << std::hex << s.event << std::dec << ", field "
      << s.field << ", accepted " << s.accepted << (s.extra.empty() ? "" : ", " + s.extra) << ")";
}

// Written on the window's thread, read by the test: guarded.
class Log {
 public:
  void add(Seen s) {
    std::lock_guard lock(mutex_);
    all_.push_back(std::move(s));
  }
  std::vector<Seen> all() const {
    std::lock_guard lock(mutex_);
    return all_;
  }
  // Entries added since the last call.
  std::vector<Seen> fresh() {
    std::lock_guard lock(mutex_);
    std::vector<Seen> out(all_.begin() + static_cast<std::ptrdiff_t>(read_), all_.end());
    read_ = all_.size();
    return out;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Seen> all_;
  std::size_t read_ = 0;
};

class Rows : public rt::ListSource {
 public:
  std::size_t rowCount() const override { return texts_.size(); }
  rt::SourceRow row(std::size_t pos) const override { return {texts_.at(pos - 1)}; }
  void setRowLevel(std::size_t, LONG) override {}

 private:
  std::vector<std::string> texts_{"Fila 1", "Fila 2", "Fila 3"};
};

// Records every operation with the current event it saw; hooks let a test act
// inside the loop, on the window's own thread.
class TestManager : public wl::WindowManager {
 public:
  TestManager(std::string who, std::string_view label, Log& log)
      : who_(std::move(who)),
        log_(log),
        own_(rt::Window::create(
            definition, label,
            {rt::listBinding(field::List, rows_), rt::varBinding(field::Entry, rt::bindText(find)),
             rt::varBinding(field::Check, rt::bindByte(exact))})) {}

  rt::Window& own() { return *own_; }

  BYTE initLevel = wl::level::Benign;  // what Init returns instead of opening
  std::function<BYTE(TestManager&)> onAccepted;
  rt::String<20> find;
  BYTE exact = 0;

  BYTE Init() override {
    record("Init");
    const BYTE rc = WindowManager::Init();
    if (rc != wl::level::Benign) return rc;
    if (initLevel != wl::level::Benign) return initLevel;
    Open(*own_, nullptr);
    return wl::level::Benign;
  }
  void Ask() override {
    record("Ask");
    WindowManager::Ask();
  }
  BYTE Kill() override {
    record("Kill");
    return WindowManager::Kill();
  }
  BYTE TakeAccepted() override {
    const BYTE rc = WindowManager::TakeAccepted();
    record("TakeAccepted");
    return onAccepted ? onAccepted(*this) : rc;
  }
  BYTE TakeNewSelection() override {
    record("TakeNewSelection");
    return WindowManager::TakeNewSelection();
  }
  BYTE TakeSelected() override {
    record("TakeSelected");
    return WindowManager::TakeSelected();
  }
  BYTE TakeWindowEvent() override {
    record("TakeWindowEvent");
    return WindowManager::TakeWindowEvent();
  }
  BYTE TakeCloseEvent() override {
    record("TakeCloseEvent");
    return WindowManager::TakeCloseEvent();
  }
  BYTE TakeNotify(ULONG code, LONG thread, LONG parameter) override {
    record("TakeNotify",
           std::to_string(code) + "/" + std::to_string(thread) + "/" + std::to_string(parameter));
    return WindowManager::TakeNotify(code, thread, parameter);
  }

  void record(std::string op, std::string extra = {}) {
    log_.add({who_, std::move(op), rt::EVENT(), rt::FIELD(), rt::ACCEPTED(), std::move(extra)});
  }

 private:
  std::string who_;
  Log& log_;
  Rows rows_;
  std::unique_ptr<rt::Window> own_;
};

rt::Event event(int code, int field = 0) {
  rt::Event e;
  e.code = code;
  e.field = field;
  return e;
}

Seen seen(std::string op, int event, int field, int accepted = 0, std::string extra = {}) {
  return {"main", std::move(op), event, field, accepted, std::move(extra)};
}

// Runs a TestManager on a thread of its own, as a menu runs, while the test acts
// as the user through the scripted user.
class WindowManagerLoop : public ::testing::Test {
 protected:
  void SetUp() override { registerWindows(); }

  void TearDown() override {
    // A failed test may leave the loop waiting: close what is still open.
    for (int id : rt::openWindows()) rt::postEvent(id, event(rt::event::CloseWindow));
    if (runner.joinable()) runner.join();
  }

  // configure runs on the window's thread before Run.
  void start(std::function<void(TestManager&)> configure = {}) {
    runner = std::thread([this, configure] {
      TestManager manager("main", mainLabel, log);
      if (configure) configure(manager);
      try {
        result.set_value(manager.Run());
      } catch (...) {
        result.set_exception(std::current_exception());
      }
    });
    id = user.waitForWindow(mainLabel);
    user.waitIdle(id);
    log.fresh();  // Init and Ask: checked where they matter
  }

  // Waits for Run to return and gives its result.
  BYTE finish() {
    auto done = result.get_future();
    EXPECT_EQ(done.wait_for(10s), std::future_status::ready);
    runner.join();
    return done.get();
  }

  // Acts, waits until the loop has dealt with it, and gives what the loop did.
  std::vector<Seen> after(const std::function<void()>& act) {
    act();
    user.waitIdle(id);
    return log.fresh();
  }

  headless::ScriptedUser user;
  Log log;
  std::promise<BYTE> result;
  std::thread runner;
  int id = 0;
};

TEST_F(WindowManagerLoop, RunCallsInitAskKillInOrderAndReturnsTheResponse) {
  start([](TestManager& m) {
    m.onAccepted = [](TestManager& self) {
      self.SetResponse(wl::response::Completed);
      return wl::level::Benign;
    };
  });
  user.press(id, field::Button);
  user.waitForClose(id);

  EXPECT_EQ(finish(), wl::response::Completed);
  std::vector<std::string> ops;
  for (const Seen& s : log.all()) ops.push_back(s.op);
  EXPECT_EQ(ops, (std::vector<std::string>{"Init", "Ask", "TakeAccepted", "TakeWindowEvent",
                                           "TakeCloseEvent", "Kill"}));
}

TEST_F(WindowManagerLoop, ClosingWithoutAResponseEndsTheLoopCancelled) {
  start();
  user.close(id);
  user.waitForClose(id);

  EXPECT_EQ(finish(), wl::response::Cancelled);
  const auto tail = log.fresh();
  ASSERT_FALSE(tail.empty());
  EXPECT_EQ(tail.back().op, "Kill");
}

TEST(WindowManagerRun, FailedInitSkipsAskAndStillKills) {
  registerWindows();
  Log log;
  TestManager manager("main", mainLabel, log);
  manager.initLevel = wl::level::Fatal;

  EXPECT_EQ(manager.Run(), wl::response::Cancelled);
  EXPECT_EQ(manager.Response, wl::response::Cancelled);
  const auto all = log.all();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].op, "Init");
  EXPECT_EQ(all[1].op, "Kill");
  EXPECT_FALSE(manager.own().isOpen());
}

TEST_F(WindowManagerLoop, FieldEventsReachTheirOperationWithTheCurrentEvent) {
  start();
  using rt::event::Accepted;
  using rt::event::NewSelection;

  EXPECT_EQ(after([&] { user.selectRow(id, field::List, 2); }),
            std::vector<Seen>{seen("TakeNewSelection", NewSelection, field::List)});
  EXPECT_EQ(after([&] { user.choose(id, field::List, 3); }),
            (std::vector<Seen>{seen("TakeNewSelection", NewSelection, field::List),
                               seen("TakeAccepted", Accepted, field::List, field::List)}));
  EXPECT_EQ(after([&] { user.press(id, field::Button); }),
            std::vector<Seen>{seen("TakeAccepted", Accepted, field::Button, field::Button)});
  EXPECT_EQ(after([&] { user.post(id, event(rt::event::Selected, field::Entry)); }),
            std::vector<Seen>{seen("TakeSelected", rt::event::Selected, field::Entry)});
  // A field event that no operation takes reaches none, not even the window's.
  EXPECT_EQ(after([&] { user.post(id, event(rt::event::Expanded, field::List)); }),
            std::vector<Seen>{});
}

TEST_F(WindowManagerLoop, WindowEventsReachTakeWindowEvent) {
  start();
  rt::Event notify = event(rt::event::Notify);
  notify.notifyCode = 7;
  notify.notifyThread = 3;
  notify.notifyParameter = 42;

  EXPECT_EQ(after([&] { user.post(id, notify); }),
            (std::vector<Seen>{seen("TakeWindowEvent", rt::event::Notify, 0),
                               seen("TakeNotify", rt::event::Notify, 0, 0, "7/3/42")}));
  EXPECT_EQ(after([&] { user.post(id, event(rt::event::User)); }),
            std::vector<Seen>{seen("TakeWindowEvent", rt::event::User, 0)});
  EXPECT_EQ(after([&] { user.resize(id, 300, 200); }),
            std::vector<Seen>{seen("TakeWindowEvent", rt::event::Sized, 0)});

  user.close(id);
  user.waitForClose(id);
  EXPECT_EQ(finish(), wl::response::Cancelled);
  const auto tail = log.fresh();
  ASSERT_EQ(tail.size(), 3u);
  EXPECT_EQ(tail[0], seen("TakeWindowEvent", rt::event::CloseWindow, 0));
  EXPECT_EQ(tail[1], seen("TakeCloseEvent", rt::event::CloseWindow, 0));
  EXPECT_EQ(tail[2].op, "Kill");
}

// A loop run inside a handler (another window on the same thread) leaves the
// outer handler's current event as it was.
TEST_F(WindowManagerLoop, NestedLoopRestoresTheCurrentEvent) {
  start([this](TestManager& m) {
    m.onAccepted = [this](TestManager& self) {
      TestManager nested("nested", nestedLabel, log);
      nested.Run();
      self.record("AfterNested");
      return wl::level::Benign;
    };
  });
  user.press(id, field::Button);
  const int inner = user.waitForWindow(nestedLabel);
  user.waitIdle(inner);
  user.selectRow(inner, field::List, 2);
  user.waitIdle(inner);
  user.close(inner);
  user.waitForClose(inner);
  user.waitIdle(id);

  const auto all = log.fresh();
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all.front(), seen("TakeAccepted", rt::event::Accepted, field::Button, field::Button));
  const Seen inside{"nested", "TakeNewSelection", rt::event::NewSelection, field::List, 0, ""};
  EXPECT_NE(std::find(all.begin(), all.end(), inside), all.end());
  EXPECT_EQ(all.back(), seen("AfterNested", rt::event::Accepted, field::Button, field::Button));
}

// The outer window is asked to close while the inner loop runs: the request waits
// for the inner loop to end, then ends the outer one.
TEST_F(WindowManagerLoop, OuterCloseWaitsForTheNestedLoop) {
  start([this](TestManager& m) {
    m.onAccepted = [this](TestManager&) {
      TestManager nested("nested", nestedLabel, log);
      nested.Run();
      return wl::level::Benign;
    };
  });
  user.press(id, field::Button);
  const int inner = user.waitForWindow(nestedLabel);
  user.close(id);
  user.waitIdle(inner);
  EXPECT_TRUE(user.isOpen(id));
  EXPECT_TRUE(user.isOpen(inner));

  user.close(inner);
  user.waitForClose(id);
  EXPECT_EQ(finish(), wl::response::Cancelled);

  std::vector<std::string> order;
  for (const Seen& s : log.all()) {
    if (s.op == "Kill" || s.op == "TakeCloseEvent") order.push_back(s.who + ":" + s.op);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"nested:TakeCloseEvent", "nested:Kill",
                                             "main:TakeCloseEvent", "main:Kill"}));
}

TEST_F(WindowManagerLoop, FatalLevelEndsTheLoopAndKillClosesTheWindow) {
  start([](TestManager& m) { m.onAccepted = [](TestManager&) { return wl::level::Fatal; }; });
  user.press(id, field::Button);
  user.waitForClose(id);

  EXPECT_EQ(finish(), wl::response::Cancelled);
  const auto tail = log.fresh();
  ASSERT_EQ(tail.size(), 2u);
  EXPECT_EQ(tail[0].op, "TakeAccepted");
  EXPECT_EQ(tail[1].op, "Kill");
}

TEST_F(WindowManagerLoop, HandlerExceptionStillKillsAndReachesTheCaller) {
  start([](TestManager& m) {
    m.onAccepted = [](TestManager&) -> BYTE { throw std::runtime_error("falla del manejador"); };
  });
  user.press(id, field::Button);
  user.waitForClose(id);

  EXPECT_THROW(finish(), std::runtime_error);
  EXPECT_EQ(log.all().back().op, "Kill");
}

TEST_F(WindowManagerLoop, UpdateStoresThePendingEditIntoTheVariable) {
  start([](TestManager& m) {
    m.onAccepted = [](TestManager& self) {
      self.Update();
      self.record("Updated", std::string(self.find.clipped()));
      return wl::level::Benign;
    };
  });
  rt::reportEdit(id, field::Entry, "Cursos");
  const auto seenNow = after([&] { user.press(id, field::Button); });
  ASSERT_EQ(seenNow.size(), 2u);
  EXPECT_EQ(seenNow[1].op, "Updated");
  EXPECT_EQ(seenNow[1].extra, "Cursos");
}

TEST_F(WindowManagerLoop, OpenTranslatesSelectsFirstFieldAndGivesTheToolbarItsWindow) {
  wl::TranslatorClass translator;
  translator.Init();
  translator.AddTranslation("Ventana de prueba", "Test window");
  wl::ToolbarClass toolbar;
  start([&](TestManager& m) {
    m.FirstField = field::Entry;
    m.AddItem(translator);
    m.AddItem(toolbar);
    m.onAccepted = [](TestManager& self) {
      self.TakeDisableButton(field::ToolbarInsert, 1);
      self.Reset();
      return wl::level::Benign;
    };
  });
  const rt::WindowSnapshot opened = user.snapshot(id);
  EXPECT_EQ(opened.title, "Test window");
  EXPECT_EQ(opened.focus, field::Entry);

  after([&] { user.press(id, field::Button); });
  EXPECT_TRUE(user.snapshot(id).controls.at(field::ToolbarInsert - 1).disabled);

  user.close(id);
  finish();
  EXPECT_EQ(toolbar.Window(), nullptr);  // Kill released it
}

TEST(WindowManagerRun, UpdateProcedureGetsTheRequestAndGivesItsResponse) {
  wl::WindowManager manager;
  BYTE got = 0;
  manager.SetUpdateProcedure(3, [&got](BYTE request) {
    got = request;
    return wl::response::Completed;
  });

  EXPECT_EQ(manager.Run(3, wl::request::Change), wl::response::Completed);
  EXPECT_EQ(got, wl::request::Change);
  EXPECT_EQ(manager.Run(4, wl::request::View), wl::response::Cancelled);
}

TEST(WindowManagerRun, SecondKillWithoutInitHasNothingToDo) {
  wl::WindowManager manager;
  EXPECT_EQ(manager.Kill(), wl::level::Benign);
  EXPECT_EQ(manager.Kill(), wl::level::Notify);
  EXPECT_EQ(manager.Init(), wl::level::Benign);
  EXPECT_EQ(manager.Kill(), wl::level::Benign);
}

TEST(WindowManagerOpen, OpenWithoutArgumentsReopensTheRememberedWindow) {
  registerWindows();
  Log log;
  TestManager manager("main", mainLabel, log);
  manager.Open(manager.own(), nullptr);
  ASSERT_TRUE(manager.own().isOpen());
  EXPECT_EQ(manager.window(), &manager.own());
  manager.own().close();
  manager.Open();
  EXPECT_TRUE(manager.own().isOpen());
}

}  // namespace
