#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "headless/headless.hpp"
#include "rt/thread.hpp"
#include "test_window.hpp"

namespace {

using namespace std::chrono_literals;
using namespace testwin;

// A window whose button asks as many questions as given and keeps the answers.
class AskingWindow : public ::testing::Test {
 protected:
  void ask(int questions) {
    loop = std::make_unique<OwnerLoop>(
        std::vector<rt::ListRow>{}, [this, questions](rt::Window&, const rt::Event& e) {
          if (e.code != rt::event::Accepted || e.field != Ok) return;
          for (int i = 1; i <= questions; ++i) {
            // MESSAGE holds the handler until its box is settled, so a second question waits for
            // the first and answers stays in question order.
            answers.push_back(rt::MESSAGE(
                "Pregunta " + std::to_string(i) + "|segunda linea", "Titulo", rt::icon::Question,
                rt::button::Yes | rt::button::Cancel, rt::button::Cancel, 2));
          }
        });
    id = user.waitForWindow(Label);
  }

  headless::ScriptedUser user;
  std::vector<int> answers;  // written by the owner, read once it is idle
  // Declared after user and answers, so it is destroyed before them: its handler still writes to
  // answers.
  std::unique_ptr<OwnerLoop> loop;
  int id = 0;
};

TEST_F(AskingWindow, TheUserSeesTheWholeRequestAndItsAnswerComesBack) {
  ask(1);
  user.press(id, Ok);
  const rt::MessageRequest box = user.waitForMessage();
  EXPECT_EQ(box.text, "Pregunta 1|segunda linea");
  EXPECT_EQ(box.caption, "Titulo");
  EXPECT_EQ(box.icon, rt::icon::Question);
  EXPECT_EQ(box.buttons, rt::button::Yes | rt::button::Cancel);
  EXPECT_EQ(box.defaultButton, rt::button::Cancel);
  EXPECT_EQ(box.style, 2);
  EXPECT_EQ(box.thread, loop->thread());
  EXPECT_TRUE(user.messages().empty());  // not answered yet
  user.answerNextMessage(rt::button::Yes);
  user.waitIdle(id);
  EXPECT_EQ(answers, std::vector<int>{rt::button::Yes});
  const auto seen = user.messages();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].answer, rt::button::Yes);
  EXPECT_EQ(seen[0].request.caption, "Titulo");
}

TEST_F(AskingWindow, AnswersQueuedBeforehandAreGivenInTurn) {
  ask(2);
  user.answerNextMessage(rt::button::Cancel);
  user.answerNextMessage(rt::button::Yes);
  user.press(id, Ok);
  user.waitIdle(id);
  EXPECT_EQ(answers, (std::vector<int>{rt::button::Cancel, rt::button::Yes}));
  ASSERT_EQ(user.messages().size(), 2u);
  EXPECT_EQ(user.messages()[1].request.text, "Pregunta 2|segunda linea");
}

TEST_F(AskingWindow, ABoxLeftUnansweredIsClosedWithNoButton) {
  // Set before the press, so the box finds neither a queued answer nor time to wait for one.
  user.backend().setAnswerTimeout(0ms);
  ask(1);
  user.press(id, Ok);
  user.waitIdle(id);
  EXPECT_EQ(answers, std::vector<int>{0});
  ASSERT_EQ(user.messages().size(), 1u);
  EXPECT_EQ(user.messages()[0].answer, 0);
}

// What the procedures of the test below were answered, in the order they were.
std::mutex answeredMutex;
std::vector<int> answeredAtEnd;

void askTwice() {
  for (const char* question : {"Primera", "Segunda"}) {
    const int answer = rt::MESSAGE(question, "Fin", rt::icon::Question, rt::button::Yes | rt::button::No);
    std::lock_guard lock(answeredMutex);
    answeredAtEnd.push_back(answer);
  }
}

// The end of the process never waits on a box: the one showing and one asked
// behind it (shown, or asked as the end begins) return with no answer, and a box
// asked while the end runs is never shown, however long a box would wait.
TEST(MessageAtTheEnd, EveryWaitingBoxReturnsWithNoAnswerAndNoneIsShownAfter) {
  headless::ScriptedUser user;
  user.backend().setAnswerTimeout(std::chrono::hours(1));
  answeredAtEnd.clear();
  ASSERT_GT(rt::START("asks", &askTwice, 64 * 1024), 0);
  EXPECT_EQ(user.waitForMessage().text, "Primera");
  ASSERT_GT(rt::START("asks too", &askTwice, 64 * 1024), 0);
  EXPECT_TRUE(rt::shutdown(10s));
  {
    std::lock_guard lock(answeredMutex);
    EXPECT_EQ(answeredAtEnd, (std::vector<int>{0, 0, 0, 0}));
  }
  const auto seen = user.messages();
  ASSERT_FALSE(seen.empty());
  for (const auto& box : seen) {
    EXPECT_EQ(box.request.text, "Primera");
    EXPECT_EQ(box.answer, 0);
  }
}

TEST(MessageWait, TimesOutWhenNoBoxAppears) {
  headless::ScriptedUser user;
  EXPECT_THROW(user.waitForMessage(1ms), headless::WaitTimeout);
}

}  // namespace
