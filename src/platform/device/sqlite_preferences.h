// The preference store on disk: one SQLite database in the data folder, every write committed
// before the setter returns and brought to the disk by a thread of its own, so no frame waits
// for the disk. An unreadable file is moved aside, never lost; what it still holds is kept.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/device/preferences.h"

namespace device {

// Main thread only (its checkpoints run on a thread of the store's own). A data path that is
// not a folder throws std::runtime_error with one line. A disk that cannot take writes (full,
// read-only) never stops the app: what the store holds is read if it can be, changes are kept in
// memory (one line in the log says so) and stored with the first write the disk takes again;
// until then the setters return false.
class SqlitePreferences final : public Preferences {
 public:
  using Logger = std::function<void(std::string)>;
  static constexpr const char* kFileName = "prefs.db";

  explicit SqlitePreferences(const std::filesystem::path& dataDir, Logger log = {},
                             engine::Trace* trace = nullptr);
  ~SqlitePreferences() override;

  const std::filesystem::path& File() const { return file_; }

 protected:
  std::optional<PreferenceValue> Load(std::string_view key) const override;
  bool Store(std::string_view key, const PreferenceValue& value) override;
  bool Erase(std::string_view key) override;

 private:
  struct Connection;
  class Checkpointer;

  // Changes not yet on the disk; nullopt marks a deleted key.
  using Held = std::map<std::string, std::optional<PreferenceValue>, std::less<>>;

  void Log(std::string line) const;
  // Opens (or makes) the folder and the database; the reason it could not, else empty.
  std::string Open();
  void MoveAside(const std::string& reason, size_t kept);
  // From now on changes wait in held_; `reason` is logged once.
  void Hold(const std::string& reason);
  // Stores what is held, opening the database first if needed: true once nothing is held.
  bool Flush();
  // A write or (nullopt) a deletion: stored, held, or failed and logged.
  bool Change(std::string_view key, const std::optional<PreferenceValue>& value);
  // The statement's result code (SQLITE_DONE: done).
  int Write(std::string_view key, const std::optional<PreferenceValue>& value);

  std::filesystem::path file_;
  Logger log_;
  std::unique_ptr<Connection> db_;              // null while the database cannot be opened
  std::unique_ptr<Checkpointer> checkpointer_;  // after db_: stopped before it closes
  bool holding_ = false;
  Held held_;
  // What the file held when it could not be opened for writing.
  std::map<std::string, PreferenceValue, std::less<>> read_;
};

}  // namespace device
