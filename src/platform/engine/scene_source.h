// How the world gets scenes without knowing their format: a source prepares a scene on a
// worker thread (parse, decode assets) and the prepared scene builds its objects on the main one.
#pragma once

#include <functional>
#include <memory>

namespace engine {

class World;

class PreparedScene {
 public:
  virtual ~PreparedScene() = default;
  // Main thread: builds the scene's root objects into the world (inside a World::Build).
  virtual void Build(World& world, int sceneIndex) = 0;
};

class SceneSource {
 public:
  virtual ~SceneSource() = default;
  // Worker thread: reports progress from 0 to 1. Throws std::runtime_error on bad input.
  virtual std::unique_ptr<PreparedScene> Prepare(int sceneIndex,
                                                 const std::function<void(float)>& progress) = 0;
};

}  // namespace engine
