// A write that fails half-way leaves the store as it was: the connection
// under the store fails on its Nth statement, for every N the write runs.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "rights_fixture.hpp"
#include "sql_rights_store.hpp"
#include "sqlite_connection.hpp"
#include "wek40/rights_store.hpp"

namespace {

using suite_test::RightsTest;

// Passes every call on, and fails the Nth statement run once armed.
class FailingConnection : public wek40::SqlConnection {
 public:
  // failAt is kept by reference, so the fixture can move the failing point after this connection
  // has been handed over to a store.
  FailingConnection(std::unique_ptr<SqlConnection> inner, const int& failAt)
      : inner_(std::move(inner)), failAt_(failAt) {}

  void execute(std::string_view sql) override { inner_->execute(sql); }
  void prepare(std::span<const std::string_view> statements) override { inner_->prepare(statements); }
  void makeAppendOnly(std::string_view table) override { inner_->makeAppendOnly(table); }
  std::vector<wek40::SqlRow> run(std::size_t statement, const std::vector<std::string>& params) override {
    // Throws before the statement reaches inner_, so with failAt_ 3 two statements have run inside
    // the transaction and the rollback has work to undo. With failAt_ 0 nothing is counted.
    if (failAt_ > 0 && ++runs_ == failAt_) throw wek40::RightsStoreError("made to fail");
    return inner_->run(statement, params);
  }
  void beginWrite() override {
    // The count restarts with each write, so N means the Nth statement since the write began,
    // whatever ran earlier on this connection.
    runs_ = 0;
    inner_->beginWrite();
  }
  void commit() override { inner_->commit(); }
  void rollback() noexcept override { inner_->rollback(); }
  int schemaVersion() override { return inner_->schemaVersion(); }
  void setSchemaVersion(int version) override { inner_->setSchemaVersion(version); }
  std::optional<std::vector<std::string>> schemaObjects() override { return inner_->schemaObjects(); }
  const std::string& name() const override { return inner_->name(); }

 private:
  std::unique_ptr<SqlConnection> inner_;
  const int& failAt_;  // 0: never
  int runs_ = 0;
};

constexpr std::string_view before =
    "[user ana]\nallow = ZAPLO, WEK045\nrights = Kove:TreeApp 1 2 3 4\n[user beto]\nallow = ZAPLO\n"
    "[procedure Kove:TreeApp]\noptions = 1\ncontrol = ?Button1, OPE, 1D\ncontrol = ?Button7, ADM, 2X\n"
    "[group AUX]\n";
// Shares no user and no procedure with before, so a replace stopped half-way would show as a
// mixture of the two texts.
constexpr std::string_view after =
    "[user carla]\nallow = HUP:BRWTHY\n[procedure Rave:BrwOFI]\noptions = 0\n"
    "control = ?Button2, OPE, 1D\ncontrol = ?Button3, NEW, 1D\n";

class FailedWrite : public RightsTest {
 protected:
  void SetUp() override {
    RightsTest::SetUp();
    wek40::copyTextIntoStore(folder.write("before.ini", before).string(), store);
    text = wek40::storeAsText(store);
    records = wek40::rightsHistory(store, {}).size();
    // failAt is still 0 here, so whatever the store runs while it is being made passes through.
    failing = wek40::makeSqlRightsStore(
        std::make_unique<FailingConnection>(wek40::openSqliteFile(store.name, false), failAt));
  }

  // Runs write failing at statement 1, 2, ... until it runs whole; after each
  // failure the store file holds what it held, its audit too. The number of failures.
  template <class Write>
  int failEveryStatementOf(Write&& write) {
    // A write of three statements fails with failAt 1, 2 and 3, runs whole with 4, and the result
    // is 3. The checks read by the store's name and not through failing, so they see what the file
    // holds.
    for (failAt = 1;; ++failAt) {
      try {
        write();
      } catch (const wek40::RightsStoreError& e) {
        EXPECT_STREQ(e.what(), "made to fail");
        EXPECT_EQ(wek40::storeAsText(store), text) << "failing at statement " << failAt;
        EXPECT_EQ(wek40::rightsHistory(store, {}).size(), records) << "failing at statement " << failAt;
        continue;
      }
      return failAt - 1;
    }
  }

  const wek40::StoreName store{wek40::StoreKind::File, (folder.path() / "rights.db").string()};
  std::string text;
  std::size_t records = 0;
  // Declared before failing, whose connection refers to it, so that it is destroyed after it.
  int failAt = 0;
  std::unique_ptr<wek40::RightsStore> failing;
  const wek40::Caller caller = wek40::callerNow("ANA", "rollback test");
};

TEST_F(FailedWrite, AReplaceRollsBackWhole) {
  const wek40::RightsTable table = wek40::readRightsFile(folder.write("after.ini", after).string());
  // The lower bound keeps the test from passing empty: a replace that sent no statement through
  // the failing connection would give 0 failures.
  EXPECT_GE(failEveryStatementOf([&] { failing->replace(table, caller); }), 8);
  EXPECT_NE(wek40::storeAsText(store), text) << "the last replace, run whole, was kept";
}

TEST_F(FailedWrite, ASaveOfControlsRollsBackWhole) {
  // Read once, before any failure: attempts rolled back leave no change behind, so the same mark
  // must still hold for the attempt that runs whole.
  const auto readAt = failing->lastControlChange("KOVE:TREEAPP", "OPE");
  EXPECT_GE(failEveryStatementOf([&] {
              failing->saveControls("KOVE:TREEAPP", "OPE",
                                    {{"?BUTTON1", "0 "}, {"?BUTTON4", "2X"}, {"?BUTTON5", "1 "}}, caller, readAt);
            }),
            3);
  // The rights in force are loaded anew from the file, so the answer below comes from what was
  // committed.
  wek40::loadRightsStore(store);
  EXPECT_EQ(wek40::LEERSCC("HV", "Kove:TreeApp", "?Button5", "OPE"), "1 ");
}

TEST_F(FailedWrite, AGrantAndARevokeRollBackWholeWithTheirRecords) {
  EXPECT_GE(failEveryStatementOf([&] { failing->grantKey("BETO", "KOVE:TREEAPP", wek40::KeyRights{1, 0, 1, 0}, caller); }),
            2);
  EXPECT_EQ(wek40::rightsHistory(store, {}).size(), records + 1);
  // The grant that ran whole is now the state to fall back to. Without moving text and records on,
  // each failed revoke would be compared with the store before the grant.
  text = wek40::storeAsText(store);
  records += 1;
  EXPECT_GE(failEveryStatementOf([&] { failing->revokeKey("ANA", "ZAPLO", caller); }), 2);
  EXPECT_EQ(wek40::rightsHistory(store, {}).size(), records + 1);
  wek40::loadRightsStore(store);
  // beto had only ZAPLO before the grant, and ana lost the ZAPLO she started with.
  EXPECT_NE(wek40::O_VERIFI("beto", "HV", "Kove:TreeApp"), 0);
  EXPECT_EQ(wek40::O_VERIFI("ana", "HV", "ZAPLO"), 0);
}

}  // namespace
