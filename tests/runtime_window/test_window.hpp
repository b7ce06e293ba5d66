#pragma once
// A small window for the runtime's tests: a button, a tree list over rows of the
// test's own, an entry and a check box; and a thread that owns it and runs its loop.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "rt/runtime.hpp"

namespace testwin {

inline constexpr std::string_view Definition = "TEST$win";
inline constexpr std::string_view Label = "W1";
enum Field : int { Ok = 1, Tree = 2, Name = 3, Flag = 4 };
// The tree list is 40 units high: 5 rows of 8 units.
inline constexpr int TreeHeight = 40;

// Registers the definition (again: a registration replaces the earlier one).
void registerTestWindow();

rt::ListRow row(rt::RowText text, LONG level = 1);

// Rows of the tree list; remembers each branch mark the list set.
class TestRows : public rt::ListSource {
 public:
  explicit TestRows(std::vector<rt::ListRow> rows = {}) : rows(std::move(rows)) {}
  std::size_t rowCount() const override { return rows.size(); }
  rt::SourceRow row(std::size_t pos) const override { return rows.at(pos - 1).view(); }
  void setRowLevel(std::size_t pos, LONG level) override {
    levelsSet.emplace_back(pos, level);
    rows.at(pos - 1).level = level;
  }
  std::vector<rt::ListRow> rows;
  std::vector<std::pair<std::size_t, LONG>> levelsSet;
};

// What the owner thread saw of one event, read when nextEvent returned it.
struct Seen {
  rt::Event event;
  std::string name;  // the entry's bound variable
  BYTE flag = 0;     // the check box's bound variable
  LONG choice = 0;   // the tree list's selection
};

// A thread that creates the test window bound to its own variables, opens it,
// and takes events until CloseWindow, which closes the window. State that the
// owner writes may be read once the window is idle or closed: both hand it over.
class OwnerLoop {
 public:
  using Handler = std::function<void(rt::Window&, const rt::Event&)>;
  explicit OwnerLoop(std::vector<rt::ListRow> rows = {}, Handler handler = {});
  ~OwnerLoop();  // closes the window if the test did not, and joins
  OwnerLoop(const OwnerLoop&) = delete;
  OwnerLoop& operator=(const OwnerLoop&) = delete;

  int id() const { return id_; }
  LONG thread() const { return thread_; }
  // Waits until the owner has ended its loop.
  void join();

  TestRows rows;
  rt::String<20> name;
  BYTE flag = 0;
  std::vector<Seen> seen;

 private:
  void run();
  Handler handler_;
  std::mutex mutex_;
  std::condition_variable opened_;
  int id_ = 0;
  LONG thread_ = 0;
  std::thread worker_;
};

}  // namespace testwin
