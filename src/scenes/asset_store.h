// The assets one scene file names (sprites, clips...), read once on the loading thread (a
// sprite only opened: the renderer decodes it when it is drawn) and kept by their path under the
// assets folder; the app's index of loaded stores finds them by name for scenario arguments.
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

  // Asks for relPath once per kind: a path outside the folder or a file that is not there is
  // refused at once (the reason returned); the decoding waits for DecodeRequested. `where`
  // says who asked, for a decoding error.
  std::optional<std::string> Request(std::type_index kind, const Loader& loader,
                                     const std::string& relPath, const std::string& where);
  // Decodes what was asked for on a few threads at once. The first failure in the order of
  // asking, as (where, reason), if any.
  std::optional<std::pair<std::string, std::string>> DecodeRequested();
  std::shared_ptr<const void> Get(std::type_index kind, const std::string& relPath) const;
  // By file name without its extension ("sounds/click.wav" is "click").
  std::shared_ptr<const void> FindByName(std::type_index kind, std::string_view name) const;

 private:
  struct Job {
    std::pair<std::type_index, std::string> key;
    Loader loader;
    std::string where;
    std::shared_ptr<const void> asset;
    std::string error;
  };
  std::filesystem::path root_;
  std::map<std::pair<std::type_index, std::string>, std::shared_ptr<const void>> assets_;
  std::vector<Job> requested_;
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
