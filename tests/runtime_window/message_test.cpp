/*
 * Checks the message box call at both ends: with no backend it returns 0 at once, and with one it
 * passes every argument on and returns the backend's answer.
 */
#include <gtest/gtest.h>

#include <thread>

#include "recording_backend.hpp"
#include "rt/thread.hpp"

namespace {

TEST(MessageWithoutBackend, WithoutABackendEveryBoxIsClosedUnanswered) {
  rt::setBackend(nullptr);
  EXPECT_EQ(rt::MESSAGE("Seguro", "Pregunta", rt::icon::Question, rt::button::Yes | rt::button::No),
            0);
}

class Message : public testwin::WithRecordingBackend {};

TEST_F(Message, HandsTheWholeRequestToTheBackendAndReturnsItsAnswer) {
  shown->answer = rt::button::Yes;
  int answer = -1;
  LONG asker = 0;
  // A second thread makes the call, so the recorded thread number can be told apart from the
  // test's own.
  std::thread t([&] {
    asker = rt::THREAD();
    answer = rt::MESSAGE("Uno|Dos", "Titulo", rt::icon::Information,
                         rt::button::Yes | rt::button::Cancel, rt::button::Cancel, 2);
  });
  // Joining first makes it safe to read answer and asker, which the thread writes without a lock.
  t.join();
  EXPECT_EQ(answer, rt::button::Yes);
  const auto boxes = shown->messages();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Uno|Dos");
  EXPECT_EQ(boxes[0].caption, "Titulo");
  EXPECT_EQ(boxes[0].icon, rt::icon::Information);
  EXPECT_EQ(boxes[0].buttons, rt::button::Yes | rt::button::Cancel);
  EXPECT_EQ(boxes[0].defaultButton, rt::button::Cancel);
  EXPECT_EQ(boxes[0].style, 2);
  EXPECT_EQ(boxes[0].thread, asker);
  EXPECT_NE(asker, rt::THREAD());
}

}  // namespace
