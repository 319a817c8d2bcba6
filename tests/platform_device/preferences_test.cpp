// The preference stores: what a write traces, what a read of a missing or differently typed
// key gives, and the SQLite store's persistence and its handling of a broken file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../support/refused_disk.h"
#include "../support/temp_dir.h"
#include "platform/device/memory_preferences.h"
#include "platform/device/sqlite_preferences.h"
#include "platform/engine/trace.h"

namespace device {
namespace {

namespace fs = std::filesystem;

// Exercises the preference stores by setting, reading, checking and deleting keys. One
// parameterised fixture runs the same tests on the memory store and the SQLite store; the tests
// after it use the SQLite store alone and reopen, damage, replace or block its file. Writes are
// checked by reading them back, and in the fixture also by the trace lines of kind "pref". Where a
// test is about persistence, the first store is closed at the end of an inner block before another
// opens the same folder. The last two tests refuse the disk during a child run and then look at
// the result with a new store.
std::vector<std::string> Details(const engine::Trace& trace, std::string_view kind) {
  std::vector<std::string> out;
  for (const auto& line : trace.Lines()) {
    if (line.kind == kind) out.push_back(line.detail);
  }
  return out;
}

// Binary mode keeps the comparison of a database file before and after byte for byte. A file that
// cannot be opened reads as an empty string, not as an error, so callers need the file to exist.
std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Keys and values a naive store would mangle: quotes, SQL, Unicode, an embedded NUL.
const std::vector<std::string> kAwkward = {
    "plain",
    "it's \"quoted\"",
    "'); DROP TABLE prefs; --",
    "Größe 🦊 日本語",
    std::string("nul\0inside", 10),
    "",
    std::string(5000, 'x'),
};

// The same rules for both stores.
class PreferencesTest : public ::testing::TestWithParam<bool> {
 protected:
  // Lines are kept from before the store is made, so the first write is already among them. The
  // parameter picks the store: true is SQLite in a folder that does not exist yet, false is
  // memory.
  void SetUp() override {
    trace.KeepLines(true);
    if (GetParam()) {
      prefs = std::make_unique<SqlitePreferences>(dir.path() / "data", nullptr, &trace);
    } else {
      prefs = std::make_unique<MemoryPreferences>(&trace);
    }
  }
  // The order matters: members are destroyed from last to first, so the store goes before the
  // trace it was given a pointer to, and before the folder that holds its file.
  TempDir dir;
  engine::Trace trace;
  std::unique_ptr<Preferences> prefs;
};

// Each of the seven strings is a key for each of the seven values, 49 pairs, so this also
// overwrites every key six times, for instance a 5000 character value straight after an empty
// one's key was used.
TEST_P(PreferencesTest, RoundTripsAwkwardKeysAndValues) {
  for (const auto& key : kAwkward) {
    for (const auto& value : kAwkward) {
      ASSERT_TRUE(prefs->SetString(key, value));
      // No value in the list equals the word "default", so a lost value cannot pass for a stored
      // one. This matters most for the empty string, which a store could confuse with a missing
      // key.
      EXPECT_EQ(prefs->GetString(key, "default"), value);
    }
  }
  // The smallest int is written as a subtraction because 2147483648 does not fit in an int, and
  // the minus sign would only be applied afterwards.
  EXPECT_TRUE(prefs->SetInt("i", -2147483647 - 1));
  EXPECT_TRUE(prefs->SetFloat("f", 0.1f));
  EXPECT_EQ(prefs->GetInt("i"), -2147483647 - 1);
  EXPECT_EQ(prefs->GetFloat("f"), 0.1f);
}

// A read of another type gives the caller's default, converts nothing and leaves the stored value
// alone: the text "12" is not read as the number 12, and "count" is still present after being
// asked for as a float and as a string.
TEST_P(PreferencesTest, MissingOrOtherTypeReadsAsDefault) {
  prefs->SetInt("count", 7);
  prefs->SetFloat("volume", 0.5f);
  prefs->SetString("name", "12");
  EXPECT_EQ(prefs->GetFloat("count", -1), -1);
  EXPECT_EQ(prefs->GetString("count", "d"), "d");
  EXPECT_EQ(prefs->GetInt("volume", -1), -1);
  EXPECT_EQ(prefs->GetInt("name", -1), -1);
  EXPECT_EQ(prefs->GetInt("absent", 42), 42);
  EXPECT_TRUE(prefs->HasKey("count"));
  EXPECT_FALSE(prefs->HasKey("absent"));
  EXPECT_TRUE(prefs->DeleteKey("count"));
  // Deleting an absent key succeeds too: the result says whether the change went through, not
  // whether there was anything to delete.
  EXPECT_TRUE(prefs->DeleteKey("absent"));
  EXPECT_FALSE(prefs->HasKey("count"));
  EXPECT_EQ(prefs->GetInt("count", 3), 3);
  // Overwriting with another type replaces the value.
  prefs->SetString("volume", "loud");
  // The key held 0.5 before. Had the float stayed beside the new string, this read would give 0.5
  // instead of the default.
  EXPECT_EQ(prefs->GetFloat("volume", -1), -1);
  EXPECT_EQ(prefs->GetString("volume"), "loud");
}

// A write's detail is the key, a space and the value. Newlines and backslashes are escaped so that
// one write stays one line: the note's line break becomes a backslash and an n, and its last
// backslash is doubled. Only the trace hides the password; the store returns it whole.
TEST_P(PreferencesTest, WritesAreTracedWithThePasswordHidden) {
  prefs->SetInt("Stars", 3);
  prefs->SetFloat("Volume", 0.25f);
  prefs->SetString("Name", "Mia");
  prefs->SetString("Password", "enc:v1:secret");
  prefs->SetString("Note", "two\nlines\\");
  EXPECT_EQ(Details(trace, "pref"),
            (std::vector<std::string>{"Stars 3", "Volume 0.25", "Name Mia", "Password <protected>",
                                      "Note two\\nlines\\\\"}));
  EXPECT_EQ(prefs->GetString("Password"), "enc:v1:secret");
}

INSTANTIATE_TEST_SUITE_P(Stores, PreferencesTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Sqlite" : "Memory"; });

// The key "Gone" is set and deleted in the first session, so the reopened store shows that
// deletions reach the disk as well as values.
TEST(SqlitePreferencesTest, ValuesSurviveReopening) {
  TempDir dir;
  {
    SqlitePreferences prefs(dir.path());
    prefs.SetInt("Stars", 5);
    prefs.SetString("Name", "Größe 🦊");
    prefs.SetFloat("Volume", 0.75f);
    prefs.SetInt("Gone", 1);
    prefs.DeleteKey("Gone");
  }
  SqlitePreferences again(dir.path());
  EXPECT_EQ(again.GetInt("Stars"), 5);
  EXPECT_EQ(again.GetString("Name"), "Größe 🦊");
  EXPECT_EQ(again.GetFloat("Volume"), 0.75f);
  EXPECT_FALSE(again.HasKey("Gone"));
}

TEST(SqlitePreferencesTest, CommittedValueIsVisibleToAnotherConnectionAtOnce) {
  // A second connection sees a set the moment it returns: nothing waits in a transaction.
  TempDir dir;
  SqlitePreferences writer(dir.path());
  writer.SetInt("Stars", 1);
  // The reader opens between the two writes. If it kept the values it found on opening, it would
  // answer 1 below instead of 2.
  SqlitePreferences reader(dir.path());
  writer.SetInt("Stars", 2);
  EXPECT_EQ(reader.GetInt("Stars"), 2);
  EXPECT_TRUE(fs::exists(dir.path() / "prefs.db-wal"));  // the write-ahead journal is in use
}

// Commits only reach the journal; the store's own thread brings them into the database file
// soon after, while the store stays open (the journal would otherwise grow for ever, and a
// power cut could take more than the last moments).
TEST(SqlitePreferencesTest, CommitsReachTheDatabaseFileWhileTheStoreIsOpen) {
  TempDir dir;
  fs::path copy = dir.path() / "copy";
  // A store is opened by its folder and the file name in it is fixed, so the copy needs a folder
  // of its own.
  fs::create_directories(copy);
  SqlitePreferences prefs(dir.path() / "data");
  for (int i = 1; i <= 50; ++i) ASSERT_TRUE(prefs.SetInt("Stars", i));
  ASSERT_TRUE(prefs.SetString("Name", "Mia"));
  int stars = 0;
  // The checkpoint runs at a moment the test cannot choose, so it polls: at most 100 rounds with
  // 50 ms of sleep, about five seconds, ending as soon as the copy shows the last value written.
  for (int tries = 0; tries < 100 && stars != 50; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The database file alone, without its journal: what a checkpoint has brought there.
    fs::copy_file(prefs.File(), copy / "prefs.db", fs::copy_options::overwrite_existing);
    // This store is closed at the end of each round, before the next copy overwrites its file.
    SqlitePreferences alone(copy);
    stars = alone.GetInt("Stars");
    if (stars == 50) {
      EXPECT_EQ(alone.GetString("Name"), "Mia");
    }
  }
  EXPECT_EQ(stars, 50);
}

TEST(SqlitePreferencesTest, UnreadableFileIsMovedAsideAndKept) {
  const std::vector<std::string> contents = {
      "this is not a database, just some text that a crash or a copy left behind",
      std::string(4096, '\x5a'),
  };
  for (const auto& content : contents) {
    TempDir dir;
    fs::path file = dir.path() / SqlitePreferences::kFileName;
    // The unnamed stream is closed at the end of this statement, so the content is in the file
    // before the store opens it.
    std::ofstream(file, std::ios::binary) << content;
    std::vector<std::string> logged;
    SqlitePreferences prefs(dir.path(), [&](std::string line) { logged.push_back(line); });
    EXPECT_TRUE(prefs.SetInt("Stars", 1));
    EXPECT_EQ(prefs.GetInt("Stars"), 1);
    // An assertion that ends the test, since the first line is read by index below. The same goes
    // for the list of files moved aside.
    ASSERT_EQ(logged.size(), 1u);

    std::vector<fs::path> aside;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
      // Matched by its beginning only, as the rest of the name is not known here. The full path
      // found this way must then appear in the log line.
      if (entry.path().filename().string().starts_with("prefs.db.corrupt-")) {
        aside.push_back(entry.path());
      }
    }
    ASSERT_EQ(aside.size(), 1u);
    std::ifstream in(aside[0], std::ios::binary);
    std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, content);
    EXPECT_NE(logged[0].find(aside[0].string()), std::string::npos) << logged[0];
  }
}

// Looks at the path itself and does not follow a link. The mask drops the file type and keeps the
// permission, set-id and sticky bits, so a result can be compared with 0600 directly.
mode_t ModeOf(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

TEST(SqlitePreferencesTest, TheFolderAndItsFilesAreTheUsersOnly) {
  TempDir dir;
  // Neither level exists yet, so the store has to create the parent as well as the folder itself.
  fs::path data = dir.path() / "parent/data";
  {
    SqlitePreferences prefs(data);
    prefs.SetInt("Stars", 1);
    EXPECT_EQ(ModeOf(data), 0700u);
    EXPECT_EQ(ModeOf(data / "prefs.db"), 0600u);
    // Checked while the store is open, because SQLite normally removes the write-ahead file when
    // the last connection closes.
    EXPECT_EQ(ModeOf(data / "prefs.db-wal"), 0600u);
  }
  // A store copied in by hand with a wider mode is narrowed.
  ::chmod((data / "prefs.db").c_str(), 0644);
  SqlitePreferences again(data);
  // Nothing has been written since the reopening, so it is the opening itself that narrows the
  // mode.
  EXPECT_EQ(ModeOf(data / "prefs.db"), 0600u);
  EXPECT_EQ(again.GetInt("Stars"), 1);
}

// What stands where the store should be and is not a readable store of ours: moved aside with
// one line, and every value that can still be read is in the fresh store.
TEST(SqlitePreferencesTest, ForeignOrDamagedStoresAreMovedAsideKeepingWhatCanBeRead) {
  // Needs the sqlite3 command line program. The path stands in single quotes and the statements in
  // double quotes, so neither may contain its own kind. A failed assertion in here returns from
  // the lambda only, not from the test.
  auto sql = [](const fs::path& file, const char* statements) {
    std::string command = "sqlite3 '" + file.string() + "' \"" + statements + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  };
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    int kept;  // values readable afterwards, at least, of the 100 a damaged store held
  };
  const Case cases[] = {
      {"a named pipe", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, 0},
      {"another program's table",
       [&](const fs::path& f) { sql(f, "CREATE TABLE contacts (name TEXT, phone TEXT);"); }, 0},
      {"a prefs table of another shape",
       [&](const fs::path& f) { sql(f, "CREATE TABLE prefs (name TEXT, v INT);"); }, 0},
      {"a damaged page",
       [](const fs::path& f) {
         {
           // The store takes the folder, not the file. The inner block closes it before the damage
           // is done, so SQLite has moved the journal's content into the database file by then.
           SqlitePreferences prefs(f.parent_path());
           // A hundred values of 500 bytes are about 50,000 bytes, a dozen or more pages of 4096,
           // so losing one page still leaves most of the keys.
           for (int i = 0; i < 100; ++i)
             prefs.SetString("k" + std::to_string(i), std::string(500, 'a' + i % 26));
         }
         // One page in the middle of the file gets a header no page has.
         std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
         // The integer divisions round down to the start of a page: a file of 15 pages has 61440
         // bytes, which gives 15, then 7, then offset 28672.
         io.seekp(static_cast<std::streamoff>(fs::file_size(f) / 4096 / 2 * 4096));
         io << std::string(16, '\xff');
       },
       60},
  };
  for (const auto& c : cases) {
    TempDir dir;
    fs::path file = dir.path() / SqlitePreferences::kFileName;
    c.make(file);
    std::vector<std::string> logged;
    SqlitePreferences prefs(dir.path(), [&](std::string line) { logged.push_back(line); });
    ASSERT_EQ(logged.size(), 1u) << c.name;
    EXPECT_NE(logged[0].find("moved it to"), std::string::npos) << logged[0];
    int kept = 0;
    // Each key found adds one. The cases that never held these keys expect at least 0, so the
    // count matters only for the damaged store.
    for (int i = 0; i < 100; ++i) kept += prefs.HasKey("k" + std::to_string(i));
    EXPECT_GE(kept, c.kept) << c.name << ": " << logged[0];
    EXPECT_TRUE(prefs.SetInt("Stars", 1)) << c.name;
    EXPECT_EQ(prefs.GetInt("Stars"), 1) << c.name;
  }
}

// A regular file, or a path below one, can never become the data folder, so the constructor throws
// and names the path. A disk that merely refuses writes is treated differently: there the store
// opens and holds its changes in memory.
TEST(SqlitePreferencesTest, ADataPathThatIsNoFolderIsAClearError) {
  TempDir dir;
  fs::path notAFolder = dir.path() / "file";
  std::ofstream(notAFolder) << "x";
  for (const fs::path& path : {notAFolder, notAFolder / "data"}) {
    try {
      SqlitePreferences prefs(path);
      // Reached only if the constructor did not throw. An exception of another type is not caught
      // here and fails the test through the framework.
      ADD_FAILURE() << path << " opened";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
    }
  }
}

// A write that is held returns false, yet the next read sees it: false means not on disk yet, not
// lost. The values go from Stars 3, Ada and a volume to Stars 4, Bo and no volume, and the store
// opened at the end must find the second set.
TEST(SqlitePreferencesTest, AStoreThatCannotBeWrittenIsReadAndHoldsChangesUntilItCan) {
  for (const auto& refusal : refused_disk::Refusals()) {
    SCOPED_TRACE(refusal.name);
    TempDir dir;
    fs::path data = dir.path() / "data";
    {
      SqlitePreferences prefs(data);
      prefs.SetInt("Stars", 3);
      prefs.SetString("UserName", "Ada");
      prefs.SetFloat("Volume", 0.5f);
    }
    refused_disk::GiveAway(dir.path());
    std::string before = ReadBytes(data / SqlitePreferences::kFileName);
    std::string wrong =
        refused_disk::InChildLogged([&](std::string& wrong, refused_disk::Log& logged) {
          // Refused before the store is opened, so the opening itself meets the disk's refusal and
          // the single log line is there before any write.
          refusal.refuse(data);
          SqlitePreferences prefs(data, refused_disk::KeepIn(logged));
          CHILD_EXPECT(prefs.GetInt("Stars") == 3);
          CHILD_EXPECT(prefs.GetString("UserName") == "Ada");
          CHILD_EXPECT(logged.size() == 1);
          CHILD_EXPECT(!logged.empty() && logged[0].find("kept in memory") != std::string::npos &&
                       logged[0].find(data.string()) != std::string::npos);
          // Held, read back, and logged no further.
          CHILD_EXPECT(!prefs.SetInt("Stars", 4));
          // The old volume is still in the file, so a held deletion has to hide a stored value,
          // not just drop one from memory.
          CHILD_EXPECT(!prefs.DeleteKey("Volume"));
          CHILD_EXPECT(!prefs.SetString("UserName", "Bo"));
          CHILD_EXPECT(prefs.GetInt("Stars") == 4);
          CHILD_EXPECT(!prefs.HasKey("Volume"));
          CHILD_EXPECT(prefs.GetString("UserName") == "Bo");
          CHILD_EXPECT(logged.size() == 1);
          CHILD_EXPECT(ReadBytes(data / SqlitePreferences::kFileName) == before);
          // The next write once the disk takes it stores what was held too.
          refusal.allow(data);
          CHILD_EXPECT(prefs.SetInt("Level", 7));
          CHILD_EXPECT(prefs.GetInt("Stars") == 4);
        });
    // Failures inside the lambda show up in the returned text, so it is searched for their marks
    // and printed whole when one is found.
    EXPECT_EQ(wrong.find('['), std::string::npos) << wrong;
    EXPECT_EQ(wrong.find("threw"), std::string::npos) << wrong;
    SqlitePreferences reopened(data);
    EXPECT_EQ(reopened.GetInt("Stars"), 4);
    EXPECT_EQ(reopened.GetInt("Level"), 7);
    EXPECT_EQ(reopened.GetString("UserName"), "Bo");
    EXPECT_FALSE(reopened.HasKey("Volume"));
  }
}

// The refusal is placed on the parent while the data folder does not exist, so there is nothing to
// read and the store begins empty.
TEST(SqlitePreferencesTest, AFolderThatCannotBeMadeStartsEmptyAndHoldsChanges) {
  for (const auto& refusal : refused_disk::Refusals()) {
    SCOPED_TRACE(refusal.name);
    TempDir dir;
    fs::path parent = dir.path() / "home";
    fs::create_directory(parent);
    refused_disk::GiveAway(dir.path());
    fs::path data = parent / "data";
    std::string wrong =
        refused_disk::InChildLogged([&](std::string& wrong, refused_disk::Log& logged) {
          refusal.refuse(parent);
          SqlitePreferences prefs(data, refused_disk::KeepIn(logged));
          CHILD_EXPECT(!prefs.HasKey("Stars"));
          CHILD_EXPECT(!prefs.SetInt("Stars", 2));
          CHILD_EXPECT(prefs.GetInt("Stars") == 2);
          CHILD_EXPECT(logged.size() == 1);
          refusal.allow(parent);
          // This first accepted write has to create the folder and the database and also store the
          // held Stars, which is why the reopened store finds both keys.
          CHILD_EXPECT(prefs.SetInt("Level", 1));
        });
    EXPECT_EQ(wrong.find('['), std::string::npos) << wrong;
    EXPECT_EQ(wrong.find("threw"), std::string::npos) << wrong;
    SqlitePreferences reopened(data);
    EXPECT_EQ(reopened.GetInt("Stars"), 2);
    EXPECT_EQ(reopened.GetInt("Level"), 1);
  }
}

}  // namespace
}  // namespace device
