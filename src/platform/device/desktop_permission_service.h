// The permission service of the desktop app: the user answers in a dialog the app shows, and
// the answers are kept in a small file of their own in the data folder, apart from preferences.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/device/permission_service.h"

namespace device {

// What the grown-up chose in the dialog.
enum class PermissionChoice { Allow, Refuse };

// A check answers from the stored choices: granted once allowed, should-ask before any answer
// and after a refusal, so a request after a refusal asks again. No refusal is for good: the one
// at the window may be a child, and only a file edit would undo it. Main thread only.
class DesktopPermissionService final : public PermissionService {
 public:
  using Logger = std::function<void(std::string)>;
  // Shows the question for `name`. Calls `answer` once, on the main thread, now or later.
  using Prompt =
      std::function<void(const std::string& name, std::function<void(PermissionChoice)> answer)>;
  static constexpr const char* kFileName = "permissions.txt";

  // A few names with their answers; a larger file is not ours.
  static constexpr long kMaxFileSize = 64 * 1024;

  // Reads dataDir/permissions.txt if there is one; unreadable lines are skipped with one log
  // line for the file, and a file that is no regular file or too large is left unread. A
  // "never" an earlier version wrote reads as a refusal.
  DesktopPermissionService(const std::filesystem::path& dataDir, Logger log = {},
                           engine::Trace* trace = nullptr);

  void SetPrompt(Prompt prompt) { prompt_ = std::move(prompt); }
  const std::filesystem::path& File() const { return file_; }

 protected:
  PermissionAnswer Answer(const std::string& name) override;
  void Ask(const std::string& name) override;

 private:
  enum class State { Granted, Refused };
  void Choose(const std::string& name, PermissionChoice choice);
  void Save();
  bool ReadAnswers(std::string& text) const;
  void Log(const std::string& line) const;
  static bool ValidName(const std::string& name);

  std::filesystem::path file_;
  Logger log_;
  Prompt prompt_;
  std::map<std::string, State> states_;
  std::set<std::string> asking_;  // a dialog is up for these: later requests join its answer
  // A dialog may answer after the service is gone (the app closing under it): then nothing.
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace device
