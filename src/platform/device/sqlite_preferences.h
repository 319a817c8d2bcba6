// The preference store on disk: one SQLite database in the data folder, every write committed
// before the setter returns and brought to the disk by a thread of its own, so no frame waits
// for the disk. An unreadable file is moved aside, never lost; what it still holds is kept.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/device/preferences.h"

namespace device {

// Main thread only (its checkpoints run on a thread of the store's own). Construction is the edge
// where I/O errors surface: it throws std::runtime_error with one line when the data folder cannot
// be created or written; later write failures are logged and reported by the setters' result
// instead.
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

  void Log(std::string line) const;
  void MoveAside(const std::string& reason, size_t kept);

  std::filesystem::path file_;
  Logger log_;
  std::unique_ptr<Connection> db_;
  std::unique_ptr<Checkpointer> checkpointer_;  // after db_: stopped before it closes
};

}  // namespace device
