#include "scenes/asset_store.h"

#include <algorithm>

namespace scenes {

std::optional<std::string> AssetStore::Load(std::type_index kind, const Loader& loader,
                                            const std::string& relPath) {
  auto key = std::make_pair(kind, relPath);
  if (assets_.contains(key)) return std::nullopt;
  std::filesystem::path rel(relPath);
  if (rel.is_absolute() || relPath.find("..") != std::string::npos) {
    return "asset path '" + relPath + "' must stay inside the assets folder";
  }
  std::string error;
  auto asset = loader(root_ / rel, error);
  if (!asset) return "cannot read asset '" + relPath + "': " + (error.empty() ? "unknown" : error);
  assets_[key] = std::move(asset);
  return std::nullopt;
}

std::shared_ptr<const void> AssetStore::Get(std::type_index kind,
                                            const std::string& relPath) const {
  auto it = assets_.find({kind, relPath});
  return it == assets_.end() ? nullptr : it->second;
}

std::shared_ptr<const void> AssetStore::FindByName(std::type_index kind,
                                                   std::string_view name) const {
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
