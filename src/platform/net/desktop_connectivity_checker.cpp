#include "platform/net/desktop_connectivity_checker.h"

#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <system_error>

#include "platform/engine/world.h"
#include "platform/net/httplib_abi.h"

namespace net {

namespace {

enum class Outcome { Connected, WalledGarden, Unreachable, TimedOut };

// `status` is the answer's status code, 0 when none came.
Outcome Classify(int status, httplib::Error error, bool pastLimit) {
  if (status != 0) return status == 204 ? Outcome::Connected : Outcome::WalledGarden;
  // This version reports a read that timed out as a plain read error: the clock tells them
  // apart.
  if (error == httplib::Error::ConnectionTimeout || pastLimit) return Outcome::TimedOut;
  return Outcome::Unreachable;
}

}  // namespace

// One probe, shared by the checker and its worker.
struct DesktopConnectivityChecker::Job {
  ProbeUrl url;
  double limitSeconds = 0;

  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;
  bool cancelled = false;
  // A duplicate of the probe's socket, owned by the job: shutting it down from the main thread
  // ends a hanging read at once and never blocks, and since the job owns this descriptor it
  // cannot have been reused for something else. (The client's own stop() may wait for a
  // connect under its lock, which a frame must never do.)
  int socketCopy = -1;

  void Cancel() {
    std::lock_guard lock(mutex);
    cancelled = true;
    if (socketCopy >= 0) ::shutdown(socketCopy, SHUT_RDWR);
  }
  bool Done() {
    std::lock_guard lock(mutex);
    return done;
  }
  void AdoptSocket(int sock) {
    std::lock_guard lock(mutex);
    if (socketCopy >= 0) ::close(socketCopy);  // an earlier address of the same name failed
    socketCopy = ::dup(sock);
    if (cancelled) ::shutdown(sock, SHUT_RDWR);
  }
  void DropSocket() {
    std::lock_guard lock(mutex);
    if (socketCopy >= 0) ::close(socketCopy);
    socketCopy = -1;
  }
};

namespace {

void SetTimeouts(httplib::Client& client, double seconds) {
  auto sec = static_cast<time_t>(seconds);
  auto usec = static_cast<time_t>((seconds - static_cast<double>(sec)) * 1e6);
  client.set_connection_timeout(sec, usec);
  client.set_read_timeout(sec, usec);
  client.set_write_timeout(sec, usec);
}

}  // namespace

DesktopConnectivityChecker::DesktopConnectivityChecker(engine::World& world,
                                                       CheckerSettings settings)
    : ConnectivityChecker(world, settings), poster_(world.queue().poster()) {}

DesktopConnectivityChecker::~DesktopConnectivityChecker() {
  if (job_) job_->Cancel();
  if (!worker_.joinable()) return;
  bool done = false;
  {
    std::unique_lock lock(job_->mutex);
    done = job_->ended.wait_for(lock, kShutdownWait, [&] { return job_->done; });
  }
  // A worker stuck in a name lookup cannot be interrupted; it owns what it still uses.
  if (done) {
    worker_.join();
  } else {
    worker_.detach();
  }
}

double DesktopConnectivityChecker::Now() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - epoch_).count();
}

bool DesktopConnectivityChecker::ReadyForCheck() const {
  return !job_ || job_->Done();
}

void DesktopConnectivityChecker::AbandonProbe() {
  if (job_) job_->Cancel();
}

void DesktopConnectivityChecker::BeginProbe(uint64_t id) {
  // Run only through posts bound to this checker: the queue drops them once it has gone.
  auto deliver = [this, id](Outcome outcome) {
    switch (outcome) {
      case Outcome::Connected:
        FinishCheck(id, NetStatus::Connected);
        break;
      case Outcome::WalledGarden:
        FinishCheck(id, NetStatus::WalledGarden);
        break;
      case Outcome::Unreachable:
        FinishCheck(id, NetStatus::NoDnsConnection);
        break;
      case Outcome::TimedOut:
        TimeOutCheck(id);
        break;
    }
  };
  if (!Probe()) {
    if (!warnedNoProbe_) {
      world().trace().Write("log", "connectivity checker: no probe URL set, nothing to reach");
      warnedNoProbe_ = true;
    }
    world().queue().Post(*this, [deliver] { deliver(Outcome::Unreachable); });
    return;
  }

  if (worker_.joinable()) worker_.join();  // ReadyForCheck() said it has ended
  auto job = std::make_shared<Job>();
  job->url = *Probe();
  job->limitSeconds = Settings().timeoutSeconds;
  auto run = [job, poster = poster_, target = engine::WeakTarget(*this), deliver] {
    auto started = std::chrono::steady_clock::now();
    Outcome outcome = Outcome::Unreachable;
    {
      httplib::Client client(job->url.host, job->url.port);
      SetTimeouts(client, job->limitSeconds);
      client.set_keep_alive(false);
      client.set_follow_location(false);  // a portal's redirect is the answer we look for
      client.set_socket_options([job](socket_t sock) { job->AdoptSocket(sock); });
      // The status line decides; the body is never read, so a portal's page (or a hostile
      // endless one) costs nothing.
      int status = 0;
      auto result = client.Get(
          job->url.target,
          [&status](const httplib::Response& answer) {
            status = answer.status;
            return false;
          },
          [](const char*, size_t) { return false; });
      // An answer without a body (the 204 itself) never reaches the handler.
      if (status == 0 && result) status = result->status;
      job->DropSocket();
      std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
      outcome = Classify(status, result.error(), took.count() >= job->limitSeconds);
    }
    bool cancelled = false;
    {
      std::lock_guard lock(job->mutex);
      cancelled = job->cancelled;
    }
    if (!cancelled) poster.Post(target, [deliver, outcome] { deliver(outcome); });
    {
      std::lock_guard lock(job->mutex);
      job->done = true;
    }
    job->ended.notify_all();
  };
  try {
    worker_ = std::thread(run);
  } catch (const std::system_error& e) {
    world().trace().Write("log",
                          std::string("connectivity checker: no worker thread: ") + e.what());
    world().queue().Post(*this, [deliver] { deliver(Outcome::Unreachable); });
    return;
  }
  job_ = std::move(job);
}

}  // namespace net
