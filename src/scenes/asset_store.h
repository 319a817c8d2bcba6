// The assets one scene file names (sprites, clips...), decoded once on the loading thread and
// kept by their path under the assets folder; the app's index of loaded stores finds them by
// name for scenario arguments.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace scenes {

class AssetStore {
 public:
  // Decodes the file or says why it cannot (error set, null returned).
  using Loader =
      std::function<std::shared_ptr<const void>(const std::filesystem::path&, std::string& error)>;

  explicit AssetStore(std::filesystem::path root) : root_(std::move(root)) {}

  // Loads relPath once per kind; the reason it failed otherwise.
  std::optional<std::string> Load(std::type_index kind, const Loader& loader,
                                  const std::string& relPath);
  std::shared_ptr<const void> Get(std::type_index kind, const std::string& relPath) const;
  // By file name without its extension ("sounds/click.wav" is "click").
  std::shared_ptr<const void> FindByName(std::type_index kind, std::string_view name) const;

 private:
  std::filesystem::path root_;
  std::map<std::pair<std::type_index, std::string>, std::shared_ptr<const void>> assets_;
};

// Every loaded scene's assets, newest first; a world service.
class AssetIndex {
 public:
  void Add(int sceneIndex, std::shared_ptr<const AssetStore> store);
  // A scene loaded again drops what its last load added.
  void Forget(int sceneIndex);
  std::shared_ptr<const void> FindByName(std::type_index kind, std::string_view name) const;

 private:
  std::vector<std::pair<int, std::shared_ptr<const AssetStore>>> stores_;
};

}  // namespace scenes
