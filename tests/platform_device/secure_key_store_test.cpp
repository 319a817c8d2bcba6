// The device key and the protected form of secrets: file modes, round trips, and every way a
// stored value can be unusable (altered, another device's key, a legacy plain value).
#include "platform/device/secure_key_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../support/refused_disk.h"
#include "../support/temp_dir.h"

namespace device {
namespace {

namespace fs = std::filesystem;

mode_t ModeOf(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SecureKeyStoreTest, KeyLivesInAPrivateFileAndIsReusedOnReopen) {
  TempDir dir;
  fs::path keys = dir.path() / "keys";
  mode_t oldMask = ::umask(0);  // the widest umask must not widen the modes
  std::string text;
  {
    SecureKeyStore store(keys);
    text = store.Protect("hunter2");
  }
  ::umask(oldMask);
  EXPECT_EQ(ModeOf(keys), 0700u);
  EXPECT_EQ(ModeOf(keys / SecureKeyStore::kKeyFileName), 0600u);
  EXPECT_EQ(fs::file_size(keys / SecureKeyStore::kKeyFileName), SecureKeyStore::kKeySize);

  // An existing folder or key left too open is narrowed, and the key is still the same.
  fs::permissions(keys, fs::perms::all);
  fs::permissions(keys / SecureKeyStore::kKeyFileName, fs::perms::all);
  SecureKeyStore again(keys);
  EXPECT_EQ(ModeOf(keys), 0700u);
  EXPECT_EQ(ModeOf(keys / SecureKeyStore::kKeyFileName), 0600u);
  EXPECT_EQ(again.Unprotect(text), "hunter2");
}

TEST(SecureKeyStoreTest, ProtectRoundTripsWithAFreshNonceEachTime) {
  TempDir dir;
  SecureKeyStore store(dir.path() / "keys");
  for (const std::string& plain :
       {std::string(), std::string("1234"), std::string("pässwörd 🦊"),
        std::string("nul\0byte", 8), std::string(1000, 'p')}) {
    std::string a = store.Protect(plain);
    std::string b = store.Protect(plain);
    EXPECT_TRUE(a.starts_with("enc:v1:")) << a;
    EXPECT_NE(a, b);
    EXPECT_TRUE(SecureKeyStore::IsProtected(a));
    if (plain.size() >= 4) {
      EXPECT_EQ(a.find(plain), std::string::npos);
    }
    EXPECT_EQ(store.Unprotect(a), plain);
    EXPECT_EQ(store.Unprotect(b), plain);
  }
}

TEST(SecureKeyStoreTest, AlteredTextOrAnotherKeyFails) {
  TempDir dir;
  SecureKeyStore store(dir.path() / "keys");
  std::string good = store.Protect("1234");
  std::string body = good.substr(SecureKeyStore::kProtectedPrefix.size());

  std::vector<std::string> bad = {
      "enc:v1:",
      "enc:v1:!!!not base64!!!",
      "enc:v1:" + body.substr(0, body.size() - 4),
      "enc:v1:" + body + "AAAA",
      "enc:v2:" + body,
  };
  // Every single character changed in turn.
  for (size_t i = SecureKeyStore::kProtectedPrefix.size(); i < good.size(); ++i) {
    std::string flipped = good;
    flipped[i] = flipped[i] == 'A' ? 'B' : 'A';
    bad.push_back(flipped);
  }
  for (const auto& text : bad) EXPECT_EQ(store.Unprotect(text), std::nullopt) << text;

  // The key file lost: a new key is made, and the old value no longer opens.
  fs::remove(dir.path() / "keys" / SecureKeyStore::kKeyFileName);
  SecureKeyStore fresh(dir.path() / "keys");
  EXPECT_EQ(fresh.Unprotect(good), std::nullopt);
  EXPECT_EQ(SecureKeyStore::InMemory().Unprotect(good), std::nullopt);
}

TEST(SecureKeyStoreTest, LegacyPlainValueIsToldApart) {
  for (const char* plain : {"1234", "", "enc", "enc:v0:abc", "ENC:V1:abc"}) {
    EXPECT_FALSE(SecureKeyStore::IsProtected(plain)) << plain;
  }
  EXPECT_EQ(SecureKeyStore::InMemory().Unprotect("1234"), std::nullopt);
}

TEST(SecureKeyStoreTest, TruncatedKeyFileIsMovedAsideAndReplaced) {
  TempDir dir;
  fs::path keys = dir.path() / "keys";
  fs::create_directory(keys);
  std::ofstream(keys / SecureKeyStore::kKeyFileName, std::ios::binary) << "short";
  std::vector<std::string> logged;
  SecureKeyStore store(keys, [&](std::string line) { logged.push_back(std::move(line)); });
  EXPECT_EQ(fs::file_size(keys / SecureKeyStore::kKeyFileName), SecureKeyStore::kKeySize);
  ASSERT_EQ(logged.size(), 1u);
  int kept = 0;
  for (const auto& entry : fs::directory_iterator(keys)) {
    if (entry.path().filename().string().starts_with("device.key.corrupt-")) {
      EXPECT_EQ(ReadAll(entry.path()), "short");
      ++kept;
    }
  }
  EXPECT_EQ(kept, 1);
  // The log line says what happened, never the key.
  EXPECT_NE(logged[0].find("moved"), std::string::npos) << logged[0];
}

TEST(SecureKeyStoreTest, APipeWhereTheKeyShouldBeDoesNotBlockAndIsMovedAside) {
  TempDir dir;
  fs::path keys = dir.path() / "keys";
  fs::create_directory(keys);
  ASSERT_EQ(::mkfifo((keys / SecureKeyStore::kKeyFileName).c_str(), 0600), 0);
  std::vector<std::string> logged;
  SecureKeyStore store(keys, [&](std::string line) { logged.push_back(std::move(line)); });
  EXPECT_TRUE(fs::is_regular_file(keys / SecureKeyStore::kKeyFileName));
  EXPECT_EQ(logged.size(), 1u);
}

TEST(SecureKeyStoreTest, ADiskThatRefusesTheKeyDoesNotStopTheStart) {
  for (const auto& refusal : refused_disk::Refusals()) {
    SCOPED_TRACE(refusal.name);
    TempDir dir;
    fs::path data = dir.path() / "data";
    fs::create_directory(data);
    // One store whose key is already there, one that has none yet.
    fs::path stored = data / "stored";
    std::string text = SecureKeyStore(stored).Protect("hunter2");
    std::string key = ReadAll(stored / SecureKeyStore::kKeyFileName);
    refused_disk::GiveAway(dir.path());
    std::string wrong =
        refused_disk::InChildLogged([&](std::string& wrong, refused_disk::Log& logged) {
          refusal.refuse(data);
          auto log = refused_disk::KeepIn(logged);
          SecureKeyStore existing(stored, log);
          CHILD_EXPECT(existing.Unprotect(text) == "hunter2");
          CHILD_EXPECT(logged.empty());
          // Its 32 bytes still fit on the nearly full disk; the read-only folder takes none.
          SecureKeyStore fresh(data / "fresh", log);
          CHILD_EXPECT(logged.size() == (fs::exists(data / "fresh") ? 0u : 1u));
          std::string mine = fresh.Protect("1234");
          CHILD_EXPECT(fresh.Unprotect(mine) == "1234");
          // The session's key is the one stored once the disk takes it: what it protected stays
          // readable after a restart.
          refusal.allow(data);
          fresh.Protect("again");
          CHILD_EXPECT(SecureKeyStore(data / "fresh").Unprotect(mine) == "1234");
        });
    EXPECT_EQ(wrong.find('['), std::string::npos) << wrong;
    EXPECT_EQ(wrong.find("threw"), std::string::npos) << wrong;
    EXPECT_EQ(ReadAll(stored / SecureKeyStore::kKeyFileName), key);
  }
}

}  // namespace
}  // namespace device
