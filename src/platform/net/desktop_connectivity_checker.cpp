#include "platform/net/desktop_connectivity_checker.h"

#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <system_error>

#include "platform/engine/world.h"
#include "platform/net/http_probe.h"

namespace net {

namespace {

enum class Outcome { Connected, WalledGarden, Unreachable, TimedOut };

Outcome Classify(const TpProbeAnswer& answer, bool pastLimit) {
  if (answer.status != 0) return answer.status == 204 ? Outcome::Connected : Outcome::WalledGarden;
  // The HTTP library reports a read that timed out as a plain read error: the clock tells them
  // apart.
  if (answer.connectionTimedOut || pastLimit) return Outcome::TimedOut;
  return Outcome::Unreachable;
}

}  // namespace

// One probe, shared by the checker and its worker.
struct DesktopConnectivityChecker::Job {
  // Used only by posts bound to the checker, which the queue drops once it has gone.
  DesktopConnectivityChecker* checker = nullptr;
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

void DesktopConnectivityChecker::WarnNoProbeModule(const std::string& why) {
  if (warnedNoModule_) return;
  warnedNoModule_ = true;
  world().trace().Write("log", "connectivity checker: no HTTP probe (" + why + ")");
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
  job->checker = this;
  job->url = *Probe();
  job->limitSeconds = Settings().timeoutSeconds;
  auto run = [job, poster = poster_, target = engine::WeakTarget(*this), deliver] {
    auto started = std::chrono::steady_clock::now();
    Outcome outcome = Outcome::Unreachable;
    std::string why;
    if (TpHttpProbe probe = LoadHttpProbe(&why)) {
      TpProbeAnswer answer = probe(
          job->url.host.c_str(), job->url.port, job->url.target.c_str(), job->limitSeconds,
          [](void* context, int sock) { static_cast<Job*>(context)->AdoptSocket(sock); },
          job.get());
      job->DropSocket();
      std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
      outcome = Classify(answer, took.count() >= job->limitSeconds);
    } else {
      // Said once, on the main thread; every check then comes to "unreachable".
      poster.Post(target, [checker = job->checker, why] { checker->WarnNoProbeModule(why); });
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
