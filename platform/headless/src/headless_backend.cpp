#include <algorithm>

#include "headless/headless.hpp"
#include "headless_impl.hpp"
#include "rt/thread.hpp"

namespace headless {

HeadlessBackend::HeadlessBackend() : impl_(std::make_unique<Impl>()) {}

HeadlessBackend::~HeadlessBackend() = default;

void HeadlessBackend::opened(const std::shared_ptr<const rt::WindowDef>& def, const rt::WindowSnapshot& state) {
  {
    std::lock_guard lock(impl_->mutex);
    impl_->windows.opened(def, state);
  }
  impl_->changed.notify_all();
}

void HeadlessBackend::changed(const rt::WindowChange& change) {
  {
    std::lock_guard lock(impl_->mutex);
    if (!impl_->windows.changed(change)) return;
  }
  impl_->changed.notify_all();
}

void HeadlessBackend::closed(int windowId) {
  {
    std::lock_guard lock(impl_->mutex);
    if (!impl_->windows.closed(windowId)) return;
  }
  impl_->changed.notify_all();
}

int HeadlessBackend::message(const rt::MessageRequest& request) {
  Impl& d = *impl_;
  std::unique_lock lock(d.mutex);
  const std::uint64_t ticket = d.nextTicket++;
  d.showing.push_back({ticket, request});
  d.changed.notify_all();
  // Answers go to the boxes in the order they appeared. The end of the process
  // closes every box unanswered (endWaits wakes this wait once it has begun).
  bool ending = false;
  const bool answered = d.changed.wait_for(lock, d.answerTimeout, [&] {
    ending = rt::shuttingDown();
    return ending || (!d.answers.empty() && d.showing.front().ticket == ticket);
  });
  int answer = 0;
  if (answered && !ending) {
    answer = d.answers.front();
    d.answers.pop_front();
  }
  d.showing.erase(std::find_if(d.showing.begin(), d.showing.end(),
                               [&](const Impl::Showing& s) { return s.ticket == ticket; }));
  d.answered.push_back({request, answer});
  d.changed.notify_all();
  return answer;
}

void HeadlessBackend::endWaits() {
  // Under the lock: a box between its check and its wait is not missed.
  { std::lock_guard lock(impl_->mutex); }
  impl_->changed.notify_all();
}

void HeadlessBackend::setAnswerTimeout(std::chrono::milliseconds timeout) {
  std::lock_guard lock(impl_->mutex);
  impl_->answerTimeout = timeout;
}

}  // namespace headless
