// The settings page through the real phone scene, headless: the data/settings_*.scn files, and
// what the page leaves on disk with --data-dir: values kept across runs, the password never in
// the clear, the key file private, a legacy plain password, a tampered one, wrong-typed values.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/device/secure_key_store.h"
#include "platform/device/sqlite_preferences.h"
#include "tinyphone_run.h"

namespace {

namespace fs = std::filesystem;

using Outcome = tinyphone_test::AppRun;
using tinyphone_test::ReadFile;

// Drives the app with scenario scripts and judges it by its exit code, its captured output and the
// files it leaves behind. The parameterised suite runs stored scripts as they stand, while the
// SettingsOnDisk tests build theirs as strings. Runs within one such test share a data folder, so
// a later run reads what an earlier one stored. Some tests also open the preferences themselves,
// before or between runs, to plant or alter a value.
Outcome RunTinyphone(const fs::path& scenario, const std::string& extra = "") {
  return tinyphone_test::RunTinyphone("--headless --scenario " + scenario.string() + " " + extra);
}

class SettingsScenario : public ::testing::TestWithParam<const char*> {};

TEST_P(SettingsScenario, Holds) {
  Outcome run = RunTinyphone(fs::path(TINYPHONE_SOURCE_DIR) / "tests/scenarios/data" / GetParam());
  EXPECT_EQ(run.code, 0) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Settings, SettingsScenario,
                         ::testing::Values("settings_open_close.scn", "settings_permissions.scn",
                                           "settings_values.scn"),
                         [](const auto& info) {
                           // GoogleTest takes only letters, digits and underscores in a test name,
                           // so the extension goes and other characters become underscores:
                           // settings_values.scn gives settings_values.
                           std::string name = fs::path(info.param).stem().string();
                           for (char& c : name)
                             c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

// A scenario written for one test, run against a data folder of the test's own.
class SettingsOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's folders. Ids
    // are reused, so leftovers under the same name are cleared first.
    dir_ = fs::temp_directory_path() / ("tp_settings_disk_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // Only named here, not created: whoever opens the preferences first starts from nothing.
    data_ = dir_ / "data";
  }
  void TearDown() override { fs::remove_all(dir_); }

  Outcome RunWithData(const std::string& text) {
    fs::path file = dir_ / "s.scn";
    // The temporary stream closes at the end of this statement, so the script is fully written
    // before the app reads it. A second call in the same test overwrites the script but keeps
    // data_.
    std::ofstream(file) << text;
    return RunTinyphone(file, "--data-dir " + data_.string());
  }
  // Opens the page and waits for it.
  static std::string Open() {
    // The text ends in a newline, so callers can append their own commands directly.
    return "wait 6.5\ncall MainMenuController.ShowSettingPanel\nad close\nwait 1\n";
  }

  fs::path dir_;
  fs::path data_;
};

TEST_F(SettingsOnDisk, ASecondRunShowsWhatTheFirstStoredAndThePasswordIsNeverInTheClear) {
  // The space and the single quotes have to survive the script, the store and the page. The
  // scripts wrap the value in double quotes, so it must not contain one.
  const std::string password = "Tr0ub4dor&3 'x'";
  Outcome first = RunWithData(Open() + "call MainMenuController.SetUserName \"Mia\"\n" +
                              "call MainMenuController.SetPassword \"" + password + "\"\n" +
                              "call MainMenuController.SetScreenLock\n" +
                              "call MainMenuController.SetVolume 0.5\n" +
                              "call MainMenuController.SetVideoQuality 1\n");
  ASSERT_EQ(first.code, 0) << first.err;
  EXPECT_EQ(first.out.find(password), std::string::npos) << "the password reached the trace";

  // SetScreenLock takes no value: on a fresh folder one call turns the lock on, hence green and a
  // stored 1 here.
  Outcome second = RunWithData(Open() + "expect text inputName \"Mia\"\n" +
                               "expect text inputPassword \"" + password + "\"\n" +
                               "expect color btnScreenLock green\n" + "expect pref Volume 0.5\n" +
                               "expect pref VideoQuality 1\n" + "expect pref ScreenLock 1\n");
  EXPECT_EQ(second.code, 0) << second.err;

  // The search covers data_ and not dir_, because s.scn beside it holds the password in plain
  // text. Looking for the leading letters alone still finds a copy whose quotes or symbols were
  // escaped.
  for (const auto& entry : fs::recursive_directory_iterator(data_)) {
    if (!entry.is_regular_file()) continue;
    EXPECT_EQ(ReadFile(entry.path()).find("Tr0ub4dor"), std::string::npos)
        << "plain password in " << entry.path();
  }
  fs::path key = data_ / "keys" / device::SecureKeyStore::kKeyFileName;
  ASSERT_TRUE(fs::exists(key));
  // The mask drops special bits such as set-uid and leaves the nine access bits, which must be
  // exactly 0600 for the key file and 0700 for its folder.
  EXPECT_EQ(fs::status(key).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(fs::status(key.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST_F(SettingsOnDisk, LegacyPlainPasswordReadsUntilReplacedAndATamperedOneShowsEmpty) {
  {
    // Writing through the preferences directly skips the sealing that the page's SetPassword leads
    // to. The block closes the store before the app opens it.
    device::SqlitePreferences prefs(data_);
    prefs.SetString("Password", "old plain");
  }
  // The last check passes on the readable text although the store then holds the sealed form, so
  // "expect pref" sees the password after decryption.
  Outcome legacy = RunWithData(Open() + "expect text inputPassword \"old plain\"\n" +
                               "call MainMenuController.SetPassword \"new one\"\n" +
                               "expect pref Password \"new one\"\n");
  ASSERT_EQ(legacy.code, 0) << legacy.err;
  {
    device::SqlitePreferences prefs(data_);
    // GetString hands back the text as stored, still sealed, which is what lets the test check and
    // alter it.
    std::string stored = prefs.GetString("Password");
    EXPECT_TRUE(device::SecureKeyStore::IsProtected(stored)) << stored;
    // One character of the sealed text changed: it no longer opens.
    stored[stored.size() - 3] = stored[stored.size() - 3] == 'A' ? 'B' : 'A';
    prefs.SetString("Password", stored);
  }
  Outcome tampered = RunWithData(Open() + "expect text inputPassword \"\"\n" +
                                 "expect trace \"stored password cannot be decrypted\"\n");
  EXPECT_EQ(tampered.code, 0) << tampered.err;
  EXPECT_EQ(tampered.out.find("new one"), std::string::npos);
}

TEST_F(SettingsOnDisk, ValuesOfTheWrongTypeReadAsTheKeysDefaults) {
  {
    device::SqlitePreferences prefs(data_);
    prefs.SetString("Volume", "loud");
    prefs.SetString("ScreenLock", "on");
    // The key normally holds whole numbers such as 1. A stored 1.5 must give the default 2 below,
    // not be cut down to 1.
    prefs.SetFloat("VideoQuality", 1.5f);
    prefs.SetInt("UserName", 42);
  }
  Outcome run =
      RunWithData(Open() + "expect color btnScreenLock white\n" + "expect text inputName \"\"\n" +
                  // The page shows volume 1 and stores it through the slider.
                  "expect pref Volume 1\n" + "expect pref VideoQuality 2\n");
  EXPECT_EQ(run.code, 0) << run.err;
}

}  // namespace
