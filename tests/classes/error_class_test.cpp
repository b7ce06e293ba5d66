#include "wl/error_class.hpp"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

#include "rt/journal.hpp"

namespace {

class ErrorClassTest : public ::testing::Test {
 protected:
  void SetUp() override {
    errors.Init(status);
    errors.SetSink([this](const std::string& line) {
      std::lock_guard lock(mutex);
      lines.push_back(line);
    });
  }

  std::vector<std::string> seen() {
    std::lock_guard lock(mutex);
    return lines;
  }

  wl::ErrorStatusClass status;
  wl::ErrorClass errors;
  std::mutex mutex;
  std::vector<std::string> lines;
};

TEST_F(ErrorClassTest, ThrowStoresTheErrorAndHandsTheLineToTheSink) {
  errors.SetProcedureName("Kove:TreeApp");
  errors.Throw(33, "Registro no encontrado", "EMPLEADO.DAT");

  EXPECT_EQ(status.ErrorId(), 33);
  EXPECT_EQ(status.Message(), "Registro no encontrado");
  EXPECT_EQ(status.FileName(), "EMPLEADO.DAT");
  EXPECT_EQ(seen(),
            std::vector<std::string>{"Kove:TreeApp: Registro no encontrado [EMPLEADO.DAT]"});
}

TEST_F(ErrorClassTest, LineLeavesOutWhatIsNotKnown) {
  errors.SetProcedureName("Kove:TreeApp");
  errors.Throw(1, "sin archivo");
  errors.SetProcedureName();
  EXPECT_EQ(errors.GetProcedureName(), "");
  errors.Throw(2, "sin procedimiento", "A.DAT");

  EXPECT_EQ(seen(),
            (std::vector<std::string>{"Kove:TreeApp: sin archivo", "sin procedimiento [A.DAT]"}));
  EXPECT_EQ(status.ErrorId(), 2);
  EXPECT_EQ(status.FileName(), "A.DAT");
}

TEST_F(ErrorClassTest, ClearForgetsTheLastError) {
  errors.Throw(7, "falla", "B.DAT");
  status.Clear();
  EXPECT_EQ(status.ErrorId(), 0);
  EXPECT_EQ(status.Message(), "");
  EXPECT_EQ(status.FileName(), "");
}

TEST_F(ErrorClassTest, RegisteredSecretNeverReachesStatusOrSink) {
  rt::journal().addSecret("clave-9f3");
  errors.Throw(5, "acceso denegado con clave-9f3", "USR.DAT");
  rt::journal().removeSecret("clave-9f3");

  EXPECT_EQ(status.Message(), "acceso denegado con ***");
  ASSERT_EQ(seen().size(), 1u);
  EXPECT_EQ(seen()[0].find("clave-9f3"), std::string::npos);
  EXPECT_NE(seen()[0].find("***"), std::string::npos);
}

TEST(ErrorClassDefaultSink, WritesTheLineToStderr) {
  wl::ErrorClass errors;  // no status: the line is still reported
  errors.SetProcedureName("Rave:SlcEMP");
  ::testing::internal::CaptureStderr();
  errors.Throw(9, "archivo bloqueado", "EMP.DAT");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Rave:SlcEMP: archivo bloqueado [EMP.DAT]\n");
  EXPECT_EQ(errors.Status(), nullptr);
}

TEST_F(ErrorClassTest, ThreadsReportingAtOnceGiveWholeLines) {
  constexpr int perThread = 200;
  std::vector<std::jthread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([this, t] {
      for (int i = 0; i < perThread; ++i) {
        errors.SetProcedureName(t % 2 == 0 ? "Uno:Proc" : "Dos:Proc");
        errors.Throw(t, "mensaje", "F.DAT");
      }
    });
  }
  threads.clear();

  const auto all = seen();
  ASSERT_EQ(all.size(), 4u * perThread);
  for (const auto& line : all) {
    EXPECT_TRUE(line == "Uno:Proc: mensaje [F.DAT]" || line == "Dos:Proc: mensaje [F.DAT]") << line;
  }
  EXPECT_EQ(status.Message(), "mensaje");
}

}  // namespace
