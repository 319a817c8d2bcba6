/*
 * Keeps the user's permission answers in a text file, one "NAME word" line each, and asks through
 * a prompt when no grant is stored. The constructor reads the file into states_. Ask then either
 * delivers an answer at once or opens the prompt, whose choice goes through Choose to be stored,
 * saved and delivered. File trouble is logged and never stops the service.
 */
#include "platform/device/desktop_permission_service.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>

namespace device {

namespace {

// The last word is an earlier version's permanent refusal, read as a refusal.
const char* StateWord(int state) {
  // Indexed by the number of a State, so the order must match the enumerators; the constructor
  // casts the index back.
  static const char* kWords[] = {"granted", "refused", "never"};
  return kWords[state];
}
constexpr int kStateWords = 3;
constexpr int kStates = 2;

}  // namespace

DesktopPermissionService::DesktopPermissionService(const std::filesystem::path& dataDir, Logger log,
                                                   engine::Trace* trace)
    : PermissionService(trace), file_(dataDir / kFileName), log_(std::move(log)) {
  std::string text;
  if (!ReadAnswers(text)) return;
  std::istringstream in(text);
  std::string line;
  int number = 0, bad = 0, firstBad = 0;
  while (std::getline(in, line)) {
    ++number;
    if (line.empty()) continue;
    std::istringstream words(line);
    std::string name, word, extra;
    words >> name >> word;
    bool known = false;
    for (int s = 0; s < kStateWords; ++s) {
      // A third word makes the line bad. "camera never" matches at index 2, which is not below
      // kStates, so it is stored as Refused; a later line for the same name replaces an earlier
      // one.
      if (word == StateWord(s) && ValidName(name) && !(words >> extra)) {
        known = true;
        states_[name] = s < kStates ? static_cast<State>(s) : State::Refused;
      }
    }
    if (!known && bad++ == 0) firstBad = number;
  }
  // One line for the file, however many of its lines are wrong.
  if (bad > 0) {
    Log(file_.string() + ":" + std::to_string(firstBad) + ": " + std::to_string(bad) +
        " line(s) not permission answers, ignored (expected NAME granted|refused)");
  }
}

bool DesktopPermissionService::ReadAnswers(std::string& text) const {
  // Without blocking, and only from a regular file: a pipe there would hold up the start.
  int fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno != ENOENT) Log("cannot read " + file_.string() + ": " + std::strerror(errno));
    return false;
  }
  struct stat st {};
  bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  // A file that is too large is dropped whole, not cut, so no answer is taken from a partial line.
  if (!regular || st.st_size > kMaxFileSize) {
    ::close(fd);
    Log(file_.string() + (regular ? " is too large" : " is not a regular file") +
        "; every permission is asked again");
    return false;
  }
  char buffer[4096];
  ssize_t n;
  // The size is checked again while reading, as the file may grow after fstat; this bounds the
  // text to about one buffer over the limit.
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0 && text.size() <= kMaxFileSize)
    text.append(buffer, static_cast<size_t>(n));
  ::close(fd);
  return true;
}

// Whitespace in a name would split it into extra words when the file is read back. Bytes above
// 0x7F pass, so UTF-8 names are accepted.
bool DesktopPermissionService::ValidName(const std::string& name) {
  if (name.empty() || name.size() > 200) return false;
  for (unsigned char c : name) {
    if (c <= ' ' || c == 0x7F) return false;
  }
  return true;
}

void DesktopPermissionService::Log(const std::string& line) const {
  if (log_) log_(line);
}

// A stored refusal gives ShouldAsk, just like no answer at all: the next request opens the prompt
// again.
PermissionAnswer DesktopPermissionService::Answer(const std::string& name) {
  auto it = states_.find(name);
  if (it == states_.end()) return PermissionAnswer::ShouldAsk;
  switch (it->second) {
    case State::Granted:
      return PermissionAnswer::Granted;
    case State::Refused:
      return PermissionAnswer::ShouldAsk;
  }
  return PermissionAnswer::Denied;
}

void DesktopPermissionService::Ask(const std::string& name) {
  if (!ValidName(name)) {
    Log("permission request for a malformed name refused: '" + name + "'");
    Deliver(name, PermissionAnswer::Denied);
    return;
  }
  PermissionAnswer now = Answer(name);
  // Allowed (or no one to ask): the user is not bothered.
  if (now != PermissionAnswer::ShouldAsk || !prompt_) {
    Deliver(name, now);
    return;
  }
  // The name is entered before the prompt runs, so a prompt that answers immediately still finds
  // it there to erase.
  if (!asking_.insert(name).second) return;  // the open dialog answers this request too
  // The dialog may outlive this service: the callback checks the weak pointer before it touches
  // `this`.
  std::weak_ptr<int> life = life_;
  prompt_(name, [this, life, name](PermissionChoice choice) {
    if (life.lock()) Choose(name, choice);
  });
}

// The name leaves asking_ before delivery, so a listener that asks again at once can open a new
// dialog. After a refusal the delivered answer is ShouldAsk, not Denied.
void DesktopPermissionService::Choose(const std::string& name, PermissionChoice choice) {
  asking_.erase(name);
  states_[name] = choice == PermissionChoice::Allow ? State::Granted : State::Refused;
  Save();
  Deliver(name, Answer(name));
}

void DesktopPermissionService::Save() {
  std::string text;
  for (auto& [name, state] : states_) {
    text += name + " " + StateWord(static_cast<int>(state)) + "\n";
  }
  // Written beside the file and renamed over it, so a crash leaves the old or the new answers.
  std::filesystem::path temp = file_;
  temp += ".tmp";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0600);
  bool ok = fd >= 0;
  if (ok) {
    // A short write counts as failure. In the next two lines the call stands before "&& ok", so
    // the descriptor is closed even after an error.
    ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
  }
  // The rename comes after fsync, so the new name never points at data that has not reached the
  // disk.
  if (ok) ok = std::rename(temp.c_str(), file_.c_str()) == 0;
  if (!ok) {
    Log("cannot save permission answers to " + file_.string() + ": " + std::strerror(errno) +
        " (kept for this run)");
    std::error_code ignored;
    std::filesystem::remove(temp, ignored);
  }
}

}  // namespace device
