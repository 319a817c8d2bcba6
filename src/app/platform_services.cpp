/*
 * Builds what the app needs from the device and offers it to the world: log, store, keys, culture,
 * random numbers, the grown-up gate, and one service for each kind in the table, simulated or
 * real. Open makes them in order of need and returns an error text, empty on success. After that
 * come the first-frame hooks, Close and Detach, and the destructor drops what is left. Services
 * may also bring scenario commands, which land in the host's handlers beside the two added here.
 */
#include "app/platform_services.h"

#include <cmath>
#include <sstream>

#include "app/culture_fonts.h"
#include "app/grown_up_gate.h"
#include "app/service_kinds.h"
#include "platform/device/culture.h"
#include "platform/device/device_log.h"
#include "platform/device/memory_preferences.h"
#include "platform/device/random.h"
#include "platform/device/secure_key_store.h"
#include "platform/device/sqlite_preferences.h"
#include "platform/engine/world.h"
#include "platform/render/font_set.h"

namespace app {

PlatformServices::PlatformServices(engine::World& world, const Options& options, RunnerHost& host)
    : world_(world), options_(options), host_(host) {}

// Drops the services last made first, instead of leaving the order to the container. This runs
// before the members are destroyed, so the log, store and keys still exist while the services go.
PlatformServices::~PlatformServices() {
  while (!made_.empty()) made_.pop_back();
}

// Goes backwards through the services: each one's hook runs before it is dropped, and those not
// marked goesAtDetach stay until the destructor. The gate goes after them, as their makers were
// given it through the context.
void PlatformServices::Detach() {
  for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
    MadeService& made = **it;
    if (made.detach) made.detach();
    if (made.goesAtDetach) made.Drop();
  }
  gate_.reset();
}

bool PlatformServices::Simulated(const std::string& kind) const {
  return options_.headless || options_.sim.contains(kind);
}

std::string PlatformServices::Open() {
  // The log comes first because opening the store and choosing the culture may already write to
  // it.
  log_ = std::make_unique<device::DeviceLog>(world_.trace(), !options_.headless);
  world_.services().Provide(log_.get());
  if (auto error = OpenDevice(); !error.empty()) return error;
  // A headless run draws from the given seed, so it repeats; a window gets different sums at the
  // gate each time.
  random_ = std::make_unique<device::Random>(options_.headless ? device::Random(options_.seed)
                                                               : device::Random::FromEntropy());
  world_.services().Provide(random_.get());
  gate_ = std::make_unique<GrownUpGate>(world_, *random_);
  context_ =
      std::make_unique<ServiceContext>(ServiceContext{world_, options_, host_, *log_, *gate_});
  for (const ServiceKind& kind : ServiceKinds()) {
    auto made = std::make_unique<MadeService>();
    auto make = Simulated(std::string(kind.name)) ? kind.simulated : kind.desktop;
    // On an error the half-made service is dropped here and never enters made_; the ones before it
    // stay there for the destructor.
    if (auto error = make(*context_, *made); !error.empty()) return error;
    for (auto& [name, handler] : made->commands) host_.handlers[name] = std::move(handler);
    made_.push_back(std::move(made));
  }
  // Added last, so these two replace any service command of the same name.
  AddHandlers();
  return "";
}

void PlatformServices::OpenSoundCard() {
  if (firstFrameDone_) return;
  // Set before the hooks run, so each runs once however often this is called.
  firstFrameDone_ = true;
  for (auto& made : made_) {
    if (made->firstFrame) made->firstFrame();
  }
}

std::string PlatformServices::OpenDevice() {
  auto logger = [this](std::string line) { log_->Write(line); };
  engine::Trace* trace = &world_.trace();
  // A headless run without a data folder keeps its store in memory, so runs repeat exactly.
  try {
    // A headless run that does name a data folder uses the same stores on disk as the window.
    if (options_.headless && options_.dataDir.empty()) {
      preferences_ = std::make_unique<device::MemoryPreferences>(trace);
      keys_ = std::make_unique<device::SecureKeyStore>(device::SecureKeyStore::InMemory());
    } else {
      preferences_ = std::make_unique<device::SqlitePreferences>(options_.dataDir, logger, trace);
      keys_ = std::make_unique<device::SecureKeyStore>(
          std::filesystem::path(options_.dataDir) / "keys", logger);
    }
  } catch (const std::exception& e) {
    // A store that cannot be opened throws; here that becomes the error text Open returns.
    return std::string("data folder: ") + e.what();
  }
  world_.services().Provide<device::Preferences>(preferences_.get());
  world_.services().Provide(keys_.get());

  // Stays empty only for a window without --culture, which leaves the choice to ResolveName.
  // Headless runs are pinned to en-US so the machine's locale cannot change their results.
  std::optional<std::string> explicitCulture;
  if (!options_.culture.empty())
    explicitCulture = options_.culture;
  else if (options_.headless)
    explicitCulture = "en-US";
  if (auto error = SetCulture(device::Culture::ResolveName(explicitCulture, logger));
      !error.empty()) {
    return "--culture: " + error;
  }
  return "";
}

std::string PlatformServices::SetCulture(const std::string& name) {
  // Built aside first: a name that fails leaves the present culture in use.
  std::unique_ptr<device::Culture> culture;
  try {
    culture = std::make_unique<device::Culture>(name);
  } catch (const std::exception& e) {
    return e.what();
  }
  constexpr const char* kFallback = "en-US";
  // Made on the first call and kept for later culture changes.
  if (!fonts_) fonts_ = std::make_unique<render::FontSet>();
  // The fallback itself is not tested, as there is nothing further to fall back on.
  if (culture->Name() != kFallback && !fonts_->Covers(DateAndTimeSample(*culture))) {
    log_->Write("culture " + culture->Name() +
                ": no installed font has the characters of its dates and times; the status "
                "bar shows them as " +
                kFallback + " does");
    culture = std::make_unique<device::Culture>(kFallback);
  }
  culture_ = std::move(culture);
  // Must follow at once: the assignment above has destroyed the culture provided before.
  world_.services().Provide(culture_.get());
  return "";
}

// Runs the hooks in the order the services were made and stops at the first error, leaving the
// later ones uncalled.
std::string PlatformServices::Close() {
  for (auto& made : made_) {
    if (!made->close) continue;
    if (auto error = made->close(); !error.empty()) return error;
  }
  return "";
}

void PlatformServices::AddHandlers() {
  auto& h = host_.handlers;
  h["culture"] = [this](const Command& c) {
    auto error = SetCulture(c.args[0]);
    return error.empty() ? StepResult::Pass() : StepResult::Break(error);
  };
  h["expect pref"] = [this](const Command& c) {
    const std::string& key = c.args[1];
    const std::string& want = c.args[2];
    auto value = preferences_->Find(key);
    std::string found = "missing";
    bool same = false;
    if (value) {
      if (auto* i = std::get_if<int>(&*value)) {
        found = std::to_string(*i);
        // Compared as text, so "07" does not match a stored 7.
        same = found == want;
      } else if (auto* f = std::get_if<float>(&*value)) {
        std::ostringstream out;
        out << *f;
        found = out.str();
        char* end = nullptr;
        double w = std::strtod(want.c_str(), &end);
        // The whole word must be a number and may differ by 0.0001: a stored 0.50005 passes for
        // 0.5, 0.5002 does not. The printed form serves only the message.
        same = !want.empty() && *end == '\0' && std::abs(w - *f) <= 1e-4;
      } else {
        found = std::get<std::string>(*value);
        // Protected values are compared decrypted, so a scenario names the plain text.
        if (key == device::Preferences::kProtectedKey && keys_->IsProtected(found)) {
          found = keys_->Unprotect(found).value_or("<undecryptable>");
        }
        same = found == want;
      }
    } else {
      // The word "missing" expects that the key is not stored.
      same = want == "missing";
    }
    if (same) return StepResult::Pass();
    // Keeps the decrypted value out of the failure message; a key that is absent still reads
    // "missing".
    if (key == device::Preferences::kProtectedKey && value) found = "another value";
    return StepResult::Fail("expected pref " + key + " " + want + ", found " + found);
  };
}

}  // namespace app
