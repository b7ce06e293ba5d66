// The one way files are written: whole or not at all, never through a link or
// into what is not a regular file, the system's reason on every failure, and no
// temporary file left behind.
#include "rt/file_write.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "failing_calls.hpp"
#include "temp_folder.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::FailingCall;
using testing_support::FileSizeLimit;
using testing_support::readFile;
using testing_support::SystemCall;
using testing_support::TempFolder;

// Only the names are kept, so comparing the result with a literal set fails on one extra entry.
// That is how the tests notice a temporary file left beside the target.
std::set<std::string> namesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// lstat does not follow a link, and the mask 07777 drops the file type bits, leaving the
// permission, set-id and sticky bits. status starts zeroed, so a path that cannot be examined
// gives mode 0.
mode_t modeOf(const fs::path& file) {
  struct stat status {};
  ::lstat(file.c_str(), &status);
  return status.st_mode & 07777;
}

// The message of the error that writing text to path throws; "" when none.
std::string writeError(const fs::path& path, const std::string& text, const std::vector<std::string>& notOnto = {}) {
  // Only FileWriteError becomes text. Another kind of exception passes through and fails the
  // calling test, so an empty result means that the write returned normally.
  try {
    rt::writeWholeFile(path.string(), text, notOnto);
  } catch (const rt::FileWriteError& e) {
    return e.what();
  }
  return "";
}

// Sets the umask for one scope. The umask belongs to the whole process, and ::umask returns the
// mask it replaces, which the destructor puts back. Copying is deleted because a second destructor
// would restore the old mask at the wrong time.
class Umask {
 public:
  explicit Umask(mode_t mask) : before_(::umask(mask)) {}
  ~Umask() { ::umask(before_); }
  Umask(const Umask&) = delete;
  Umask& operator=(const Umask&) = delete;

 private:
  mode_t before_;
};

TEST(FileWrite, ANewFileGetsTheUmasksMode) {
  for (const mode_t mask : {mode_t{022}, mode_t{027}, mode_t{002}}) {
    const TempFolder folder;
    // Declared after the folder, so the folder is made under the former mask and removed once that
    // mask is back.
    const Umask umask(mask);
    const auto file = folder.path() / "new.txt";
    ASSERT_EQ(writeError(file, "uno\n"), "");
    EXPECT_EQ(readFile(file), "uno\n");
    // Mask 022 must give 0644, 027 must give 0640 and 002 must give 0664.
    EXPECT_EQ(modeOf(file), 0666 & ~mask) << std::oct << mask;
    EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"new.txt"});
  }
}

TEST(FileWrite, AnExistingFileIsReplacedWholeAndKeepsItsMode) {
  // Under the common umask 022 a newly created file would get 0644, which is none of these modes.
  // Replacing the file without carrying its mode over would therefore show.
  for (const mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0664}}) {
    const TempFolder folder;
    // The old text is longer than the new one, so writing over it without cutting it off would
    // leave a visible tail.
    const auto file = folder.write("old.txt", "antes, y m\xC3\xA1s largo\n");
    fs::permissions(file, static_cast<fs::perms>(mode));
    ASSERT_EQ(writeError(file, "nuevo\n"), "");
    EXPECT_EQ(readFile(file), "nuevo\n");
    EXPECT_EQ(modeOf(file), mode) << std::oct << mode;
    EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"old.txt"});
  }
}

// A name given without a folder is written in the current one.
TEST(FileWrite, ABareNameIsWrittenInTheCurrentFolder) {
  const TempFolder folder;
  const fs::path before = fs::current_path();
  // The current folder is shared by the whole process. It is put back before anything is checked,
  // and before the temporary folder is destroyed.
  fs::current_path(folder.path());
  const std::string error = writeError("bare.txt", "x");
  fs::current_path(before);
  EXPECT_EQ(error, "");
  EXPECT_EQ(readFile(folder.path() / "bare.txt"), "x");
}

TEST(FileWrite, ALinkIsRefusedAndNeitherItNorItsTargetChanges) {
  const TempFolder folder;
  const auto target = folder.write("target.txt", "intacto");
  fs::create_symlink(target, folder.path() / "link.txt");
  // The dangling link points at a name that does not exist. Following it would create none.txt,
  // which the end of the test rules out.
  fs::create_symlink(folder.path() / "none.txt", folder.path() / "dangling.txt");
  for (const char* link : {"link.txt", "dangling.txt"}) {
    const std::string error = writeError(folder.path() / link, "ataque");
    EXPECT_NE(error.find(std::string(link) + ": cannot be written: it is a symbolic link"), std::string::npos)
        << error;
    // is_symlink looks at the link itself. Had a finished file been renamed over it, the target
    // would still be intact but this name would be a regular file.
    EXPECT_TRUE(fs::is_symlink(folder.path() / link));
  }
  EXPECT_EQ(readFile(target), "intacto");
  EXPECT_FALSE(fs::exists(folder.path() / "none.txt"));
  EXPECT_EQ(namesIn(folder.path()), (std::set<std::string>{"dangling.txt", "link.txt", "target.txt"}));
}

TEST(FileWrite, WhatIsNotARegularFileIsRefusedWithoutWaiting) {
  const TempFolder folder;
  const auto fifo = folder.path() / "fifo";
  // No reader opens this FIFO, so an ordinary blocking open for writing would hang the test rather
  // than fail it.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directory(folder.path() / "folder");
  struct Case {
    fs::path path;
    const char* kind;
  };
  // Each message must name the kind found. A device node such as /dev/null can normally be written
  // by every user, so its refusal has to come from what it is, not from its permissions.
  for (const Case& c : {Case{fifo, "a FIFO"}, Case{folder.path() / "folder", "a directory"},
                        Case{"/dev/null", "a device"}}) {
    EXPECT_NE(writeError(c.path, "x").find(": cannot be written: it is " + std::string(c.kind) + ", not a regular file"),
              std::string::npos)
        << c.kind;
  }
  EXPECT_EQ(namesIn(folder.path()), (std::set<std::string>{"fifo", "folder"}));
}

// The store being dumped is never the target, by any name that reaches it.
TEST(FileWrite, AFileNamedNotOntoIsRefusedByAnyName) {
  const TempFolder folder;
  const auto store = folder.write("s.db", "the store");
  // A hard link is a second name of the same inode, so comparing path strings would miss it. The
  // file's identity has to be compared.
  fs::create_hard_link(store, folder.path() / "hard.db");
  fs::create_symlink(store, folder.path() / "soft.db");
  for (const fs::path& kept : {store, folder.path() / "hard.db", folder.path() / "soft.db"}) {
    // The symbolic link serves only as a kept name here. As a target it would be refused for being
    // a link, as the test of links shows, and the message would be another one.
    for (const fs::path& target : {store, folder.path() / "hard.db"}) {
      const std::string error = writeError(target, "text", {kept.string()});
      // The message quotes the kept name as the caller gave it, which may differ from the target's
      // name.
      EXPECT_NE(error.find("it is " + kept.string() + " itself"), std::string::npos) << error;
    }
  }
  EXPECT_EQ(readFile(store), "the store");
  // A kept name that does not exist matches nothing and does not stop the write.
  EXPECT_EQ(writeError(folder.path() / "other.ini", "text", {store.string(), (folder.path() / "none").string()}), "");
}

TEST(FileWrite, AMissingFolderGivesTheSystemsReason) {
  const TempFolder folder;
  const std::string error = writeError(folder.path() / "none" / "f.txt", "x");
  EXPECT_NE(error.find("f.txt: cannot be written: " + std::string(std::strerror(ENOENT))), std::string::npos) << error;
}

// One system call that is made to fail, and the errno it fails with. The name becomes the end of
// the test's name, so it must be unique and hold only letters, digits or underscores.
struct Fault {
  const char* name;
  SystemCall call;
  int error;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const Fault& f, std::ostream* os) { *os << f.name; }

class FileWriteFault : public testing::TestWithParam<Fault> {};

// A rename or sync that fails leaves the old file as it was, no temporary file,
// and says why.
TEST_P(FileWriteFault, LeavesTheOldFileAndNoTemporary) {
  const TempFolder folder;
  const auto file = folder.write("f.txt", "old");
  {
    // The fault ends with this block, so the write further down runs with the real call again.
    const FailingCall failing(GetParam().call, GetParam().error);
    EXPECT_NE(writeError(file, "new").find("f.txt: cannot be written: " + std::string(std::strerror(GetParam().error))),
              std::string::npos);
  }
  EXPECT_EQ(readFile(file), "old");
  EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"f.txt"});
  // The same target can be written straight after the failure, so nothing left from the failed
  // attempt stands in the way.
  EXPECT_EQ(writeError(file, "new"), "");
  EXPECT_EQ(readFile(file), "new");
}

INSTANTIATE_TEST_SUITE_P(Cases, FileWriteFault,
                         testing::Values(Fault{"RenameFails", SystemCall::Rename, EIO},
                                         Fault{"RenameOutOfSpace", SystemCall::Rename, ENOSPC},
                                         Fault{"SyncFails", SystemCall::Fsync, EIO}),
                         [](const testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });

// A write cut short (a full disk, a size limit) leaves nothing half written.
TEST(FileWrite, AWriteCutShortLeavesTheOldFileAndNoTemporary) {
  const TempFolder folder;
  const auto file = folder.write("f.txt", "old");
  {
    // The text has 16 characters against a limit of 4, so the write can start but cannot finish.
    const FileSizeLimit limit(4);
    EXPECT_NE(writeError(file, "longer than four").find(std::strerror(EFBIG)), std::string::npos);
    // The second target did not exist before. The listing below shows that the failed write did
    // not create it either.
    EXPECT_NE(writeError(folder.path() / "new.txt", "longer than four").find(std::strerror(EFBIG)),
              std::string::npos);
  }
  EXPECT_EQ(readFile(file), "old");
  EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"f.txt"});
}

// The error of the stream file opened or written at path; "" when none.
std::string streamError(const fs::path& path, const std::string& text) {
  try {
    rt::StreamFile file(path.string());
    file.write(text);
  } catch (const rt::FileWriteError& e) {
    return e.what();
  }
  return "";
}

TEST(StreamFile, StartsEmptyAndTakesEveryWrite) {
  const TempFolder folder;
  // Longer than the 8 bytes written later, so old content that was not cut off would show.
  const auto file = folder.write("rec", "before, and longer\n");
  {
    rt::StreamFile stream(file.string());
    // Opening alone empties the file. Unlike writeWholeFile, a stream does not keep the old
    // content until the new one is complete.
    EXPECT_EQ(readFile(file), "");
    stream.write("one\n");
    stream.write("two\n");
    // Read while the stream is still open: each write must reach the file at once, not wait in a
    // buffer for the close.
    EXPECT_EQ(readFile(file), "one\ntwo\n");
  }
  ASSERT_EQ(streamError(folder.path() / "new", "x"), "");
  EXPECT_EQ(readFile(folder.path() / "new"), "x");
}

TEST(StreamFile, RefusesALinkAFifoAndADeviceWithoutWaiting) {
  const TempFolder folder;
  const auto target = folder.write("target", "intacto");
  fs::create_symlink(target, folder.path() / "link");
  const auto fifo = folder.path() / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_NE(streamError(folder.path() / "link", "x").find("it is a symbolic link"), std::string::npos);
  EXPECT_NE(streamError(fifo, "x").find("it is a FIFO"), std::string::npos);
  {
    // With a reader waiting the open would succeed: the check after it refuses.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    EXPECT_NE(streamError(fifo, "x").find("it is a FIFO"), std::string::npos);
    char got = 0;
    // A read of 0 means end of file and -1 means nothing to read yet. In both cases no byte went
    // into the FIFO before the refusal.
    EXPECT_LE(::read(reader, &got, 1), 0);
    ::close(reader);
  }
  // Writing to /dev/full fails with ENOSPC, so getting the device message instead shows that the
  // kind is checked before anything is written.
  EXPECT_NE(streamError("/dev/full", "x").find("/dev/full: cannot be written: it is a device"), std::string::npos);
  EXPECT_EQ(readFile(target), "intacto");
}

TEST(StreamFile, AFailedWriteIsThrownWithItsReason) {
  const TempFolder folder;
  const FileSizeLimit limit(8);
  rt::StreamFile file((folder.path() / "rec").string());
  // These 8 bytes fill the limit exactly and must be accepted; the next single byte is the one
  // that fails.
  file.write("12345678");
  try {
    file.write("9");
    FAIL() << "a write past the limit was taken";
  } catch (const rt::FileWriteError& e) {
    EXPECT_EQ(e.systemError(), EFBIG);
    EXPECT_NE(std::string(e.what()).find("rec: cannot be written: " + std::string(std::strerror(EFBIG))),
              std::string::npos);
  }
}

}  // namespace
