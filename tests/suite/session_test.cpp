// Session variables: widths, thread safety, the password secret, per-thread bytes.
#include "denta/session.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "rt/journal.hpp"

namespace {

TEST(SessionVariables, TextsAreCutToTheirWidth) {
  GLO::MODULO = "HOJASDEVIDA";
  EXPECT_EQ(GLO::MODULO.get(), "HOJASDEV");
  WEK::SGAMODULO = std::string(30, 'x');
  EXPECT_EQ(WEK::SGAMODULO.get().size(), 20u);
  WEK::GRUPO = "AD";
  EXPECT_EQ(WEK::GRUPO.get().view(), "AD  ");
  WEK::PASO = "";
  EXPECT_EQ(WEK::PASO.get().view(), " ");
}

TEST(SessionVariables, QvariaLongAtItsOffset) {
  GLO::GLO::QVARIA.setLongAt(GLO::GLO::QVARIA_EVENT_LONG, 0x01020304);
  EXPECT_EQ(GLO::GLO::QVARIA.longAt(GLO::GLO::QVARIA_EVENT_LONG), 0x01020304);
  EXPECT_EQ(GLO::GLO::QVARIA.longAt(GLO::GLO::QVARIA_EVENT_LONG - 4), 0);
  GLO::GLO::QVARIA.setLongAt(GLO::GLO::QVARIA_EVENT_LONG, 0);
}

// A new session holds what its sign-on gave and nothing a menu of the last one set.
TEST(SessionVariables, StartingASessionSetsItsValuesAndForgetsTheLastMenus) {
  denta::startSession({.usuario = "ana", .qvaria = 5, .aplicacion = "HV", .proceso = "Rave:SlcEMP"});
  GLO::MODULO = "TR";
  WEK::SGAMODULO = "Hojasdevida";
  denta::startSession({.usuario = "luis", .grupo = "ADM", .wekUsuario = "luis", .paso = "2"});
  EXPECT_EQ(GLO::USUARIO.get(), "luis");
  EXPECT_EQ(GLO::GRUPO.get(), "ADM");
  EXPECT_EQ(WEK::USUARIO.get(), "luis");
  EXPECT_EQ(WEK::PASO.get().view(), "2");
  EXPECT_EQ(GLO::GLO::QVARIA.longAt(GLO::GLO::QVARIA_EVENT_LONG), 0);
  EXPECT_EQ(WEK::APLICACION.get().view(), std::string(12, ' '));
  EXPECT_EQ(WEK::PROCESO.get().view(), std::string(25, ' '));
  EXPECT_EQ(GLO::MODULO.get(), "");
  EXPECT_EQ(WEK::SGAMODULO.get(), "");
  denta::startSession({});
}

// Writers store texts made of one letter over the whole width; a reader that saw
// two letters in one value would have seen a torn write.
TEST(SessionVariables, ConcurrentReadsAndWritesNeverTear) {
  constexpr int writers = 4, readers = 4, rounds = 2000;
  std::atomic<int> torn = 0;
  std::vector<std::thread> threads;
  for (int w = 0; w < writers; ++w) {
    threads.emplace_back([w] {
      const std::string text(100, static_cast<char>('A' + w));
      for (int i = 0; i < rounds; ++i) {
        GLO::USUARIO = text;
        WEK::PROCESO = text;
        WEK::A_ADI = static_cast<BYTE>(w);
      }
    });
  }
  for (int r = 0; r < readers; ++r) {
    threads.emplace_back([&torn] {
      for (int i = 0; i < rounds; ++i) {
        const std::string user = GLO::USUARIO.get();
        const std::string process(WEK::PROCESO.get().view());
        if (!user.empty() && user.find_first_not_of(user[0]) != std::string::npos) ++torn;
        if (process.find_first_not_of(process[0]) != std::string::npos) ++torn;
        if (WEK::A_ADI.get() >= writers) ++torn;
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(torn.load(), 0);
  EXPECT_EQ(GLO::USUARIO.get().size(), 100u);
}

// Registered as a secret, the password is masked in free texts such as error
// messages (the journal masks its fields by itself).
TEST(SessionVariables, PasswordIsStoredAndMaskedInFreeTexts) {
  denta::setPassword("S3cr3t-Pw");
  EXPECT_EQ(GLO::PASSWORD.get(), "S3cr3t-Pw");
  EXPECT_EQ(rt::journal().mask("clave S3cr3t-Pw errada"), "clave *** errada");
}

// A password longer than the variable is stored cut; both forms stay secret.
TEST(SessionVariables, OverlongPasswordIsMaskedInBothForms) {
  const std::string password = "Q" + std::string(120, 'z') + "Q";
  denta::setPassword(password);
  const std::string stored = GLO::PASSWORD.get();
  ASSERT_EQ(stored, password.substr(0, 100));
  EXPECT_EQ(rt::journal().mask("a," + stored + ",b"), "a,***,b");
  EXPECT_EQ(rt::journal().mask("c," + password + ",d"), "c,***,d");
}

TEST(SessionVariables, RequestBytesArePerThread) {
  denta::GlobalRequest() = 6;
  denta::GlobalResponse() = 2;
  denta::VCRRequest() = 3;
  BYTE seenRequest = 99, seenResponse = 99, seenVcr = 99;
  std::thread([&] {
    seenRequest = denta::GlobalRequest();
    seenResponse = denta::GlobalResponse();
    seenVcr = denta::VCRRequest();
    denta::GlobalRequest() = 1;
  }).join();
  EXPECT_EQ(seenRequest, 0);
  EXPECT_EQ(seenResponse, 0);
  EXPECT_EQ(seenVcr, 0);
  EXPECT_EQ(denta::GlobalRequest(), 6);
}

}  // namespace
