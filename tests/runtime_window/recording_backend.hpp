#pragma once
// A backend that remembers what the runtime told it, installed for one test.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "rt/backend.hpp"

namespace testwin {

class RecordingBackend : public rt::Backend {
 public:
  void opened(const std::shared_ptr<const rt::WindowDef>& def, const rt::WindowSnapshot& state) override {
    std::lock_guard lock(mutex_);
    openedLabels_.push_back(def->label);
    definitions_.push_back(def);
    latest_[state.id] = state;
    shown_.push_back(state);
  }
  // Each change set is recorded as the whole window it brings the last one to.
  void changed(const rt::WindowChange& change) override {
    std::lock_guard lock(mutex_);
    changes_.push_back(change);
    rt::WindowSnapshot& latest = latest_[change.window.id];
    rt::applyChange(latest, change);
    shown_.push_back(latest);
  }
  void closed(int windowId) override {
    std::lock_guard lock(mutex_);
    closed_.push_back(windowId);
  }
  int message(const rt::MessageRequest& request) override {
    std::lock_guard lock(mutex_);
    messages_.push_back(request);
    return answer;
  }

  // Every snapshot sent, opened first.
  std::vector<rt::WindowSnapshot> shown() const {
    std::lock_guard lock(mutex_);
    return shown_;
  }
  rt::WindowSnapshot last() const {
    std::lock_guard lock(mutex_);
    return shown_.empty() ? rt::WindowSnapshot{} : shown_.back();
  }
  // Every change set sent, oldest first.
  std::vector<rt::WindowChange> changes() const {
    std::lock_guard lock(mutex_);
    return changes_;
  }
  std::vector<std::string> openedLabels() const {
    std::lock_guard lock(mutex_);
    return openedLabels_;
  }
  // The definition each window opened with, as the backend was handed it.
  std::vector<std::shared_ptr<const rt::WindowDef>> definitions() const {
    std::lock_guard lock(mutex_);
    return definitions_;
  }
  std::vector<int> closedIds() const {
    std::lock_guard lock(mutex_);
    return closed_;
  }
  std::vector<rt::MessageRequest> messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
  }

  int answer = 0;  // set before the backend is installed

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> openedLabels_;
  std::vector<std::shared_ptr<const rt::WindowDef>> definitions_;
  std::vector<rt::WindowSnapshot> shown_;
  std::map<int, rt::WindowSnapshot> latest_;  // by window id
  std::vector<rt::WindowChange> changes_;
  std::vector<int> closed_;
  std::vector<rt::MessageRequest> messages_;
};

// Installs a recording backend for the test's life.
class WithRecordingBackend : public ::testing::Test {
 protected:
  WithRecordingBackend() { rt::setBackend(shown); }
  ~WithRecordingBackend() override { rt::setBackend(nullptr); }
  std::shared_ptr<RecordingBackend> shown = std::make_shared<RecordingBackend>();
};

}  // namespace testwin
