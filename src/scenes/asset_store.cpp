/*
 * Collects the files a scene names in two phases: Request checks and queues them one by one, then
 * DecodeRequested decodes the queue in parallel and files the results by kind and path. Request
 * leaves a null placeholder in assets_ until then, so Get gives null for a file still waiting as
 * well as for one that failed or was not asked for. The index keeps several filled stores and asks
 * the newest first.
 */
#include "scenes/asset_store.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace scenes {

std::optional<std::string> AssetStore::Request(std::type_index kind, const Loader& loader,
                                               const std::string& relPath,
                                               const std::string& where) {
  auto key = std::make_pair(kind, relPath);
  // A repeated request queues no second job, even before decoding, so a decoding failure names the
  // first asker.
  if (assets_.contains(key)) return std::nullopt;
  std::filesystem::path rel(relPath);
  if (rel.is_absolute() || relPath.find("..") != std::string::npos) {
    return "asset path '" + relPath + "' must stay inside the assets folder";
  }
  std::error_code ec;
  if (!std::filesystem::is_regular_file(root_ / rel, ec)) {
    return "cannot read asset '" + relPath + "': no such file";
  }
  assets_[key] = nullptr;  // decoded by DecodeRequested
  requested_.push_back(Job{key, loader, where, nullptr, {}});
  return std::nullopt;
}

std::optional<std::pair<std::string, std::string>> AssetStore::DecodeRequested() {
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i; (i = next++) < requested_.size();) {
      Job& job = requested_[i];
      job.asset = job.loader(root_ / job.key.second, job.error);
    }
  };
  // At most eight threads, the caller included: 20 files on 4 cores start 3 extra threads, one
  // file starts none.
  size_t threads = std::min<size_t>(requested_.size(), 8);
  threads = std::min<size_t>(threads, std::max(1u, std::thread::hardware_concurrency()));
  std::vector<std::thread> pool;
  for (size_t t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (auto& thread : pool) thread.join();
  std::optional<std::pair<std::string, std::string>> failure;
  // Results are stored after the joins, so the map needs no lock.
  for (Job& job : requested_) {
    if (!job.asset && !failure) {
      failure.emplace(job.where, "cannot read asset '" + job.key.second +
                                     "': " + (job.error.empty() ? "unknown" : job.error));
    }
    assets_[job.key] = std::move(job.asset);
  }
  requested_.clear();
  return failure;
}

std::shared_ptr<const void> AssetStore::Get(std::type_index kind,
                                            const std::string& relPath) const {
  auto it = assets_.find({kind, relPath});
  return it == assets_.end() ? nullptr : it->second;
}

std::shared_ptr<const void> AssetStore::FindByName(std::type_index kind,
                                                   std::string_view name) const {
  // The map is ordered by path within a kind, so "a/click.wav" wins over "b/click.wav".
  for (auto& [key, asset] : assets_) {
    if (key.first == kind && std::filesystem::path(key.second).stem() == name) return asset;
  }
  return nullptr;
}

void AssetIndex::Forget(int sceneIndex) {
  std::erase_if(stores_, [&](const auto& s) { return s.first == sceneIndex; });
}

void AssetIndex::Add(int sceneIndex, std::shared_ptr<const AssetStore> store) {
  stores_.insert(stores_.begin(), {sceneIndex, std::move(store)});
}

std::shared_ptr<const void> AssetIndex::FindByName(std::type_index kind,
                                                   std::string_view name) const {
  for (auto& [index, store] : stores_) {
    if (auto asset = store->FindByName(kind, name)) return asset;
  }
  return nullptr;
}

}  // namespace scenes
