// Scenes as JSON files: parsed, checked against the registry and their assets decoded on the
// loading thread; built into the world on the main one. Every problem is reported as
// "FILE: /json/pointer: reason".
//
//   {"objects": [{"name": "Phone", "active": true, "survive": false,
//                 "components": [{"type": "Image", "color": "#ffcc00"}],
//                 "children": [...]}]}
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/scene_source.h"
#include "scenes/registry.h"

namespace scenes {

// Thrown by Prepare; what() is the one-line message.
class SceneError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SceneFileSource : public engine::SceneSource {
 public:
  // files: scene index -> its files, relative to assetsRoot ("scenes/boot.json"). A scene of
  // several files (one per subsystem or screen) builds them in order into one tree, and a
  // reference may name an object of any of its files. Besides "objects", a file may say
  //   "parent": "/Phone/Screen"  its objects become children of an earlier file's object;
  //   "extend": [{"object": "/Phone", "type": "T", "field": ...}]  sets fields of a component
  //             that an object of the scene has already.
  SceneFileSource(const Registry& registry, std::filesystem::path assetsRoot,
                  std::map<int, std::vector<std::string>> files);

  std::unique_ptr<engine::PreparedScene> Prepare(
      int sceneIndex, const std::function<void(float)>& progress) override;

  // Parses and checks a file without a world (the app's start-up check, tests).
  std::unique_ptr<engine::PreparedScene> PrepareFile(const std::string& relPath,
                                                     const std::function<void(float)>& progress);

 private:
  std::unique_ptr<engine::PreparedScene> PrepareFiles(const std::vector<std::string>& relPaths,
                                                      const std::function<void(float)>& progress);

  const Registry& registry_;
  std::filesystem::path root_;
  std::map<int, std::vector<std::string>> files_;
};

}  // namespace scenes
