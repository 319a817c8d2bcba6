// How a scene file's JSON values become C++ values: each type a scene may name has a value
// type that checks JSON on the loading thread, makes the value on the main thread, and, for
// scenario commands, parses it from text.
#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace scenes {

using Json = nlohmann::json;
class AssetStore;
class Registry;

// What is wrong with a value, and where below it (a JSON pointer suffix, may be empty).
struct Problem {
  std::string where;
  std::string what;
};
using Check = std::optional<Problem>;

inline Check Fail(std::string what) {
  return Problem{"", std::move(what)};
}
inline Check Below(const std::string& step, Check inner) {
  if (inner) inner->where = "/" + step + inner->where;
  return inner;
}

// Limits a field may add to its type's own check: a number from min to max; a text of at
// most `bytes` bytes.
std::function<Check(const Json&)> Within(double min, double max);
std::function<Check(const Json&)> MaxLength(size_t bytes);

// Worker thread: what the file declares, for checking references, and the assets it needs.
struct PrepareContext {
  const Registry& registry;
  AssetStore& assets;
  std::set<std::string> objectPaths;                        // "/Root/Child"
  std::map<std::string, std::vector<std::string>> typesAt;  // path -> component type names
  std::string where;  // JSON pointer of the field being checked
};

// Main thread: the objects just built, by path.
struct BuildContext {
  engine::World& world;
  const AssetStore& assets;
  std::map<std::string, engine::GameObject*> objects;
};

// Main thread, while the app runs: what a scenario's text argument may name.
struct RuntimeContext {
  engine::World& world;
  const Registry& registry;
  // A scenario's NAME: an absolute path; CLASS.FIELD; a field name of a live system
  // component (the object it refers to, or the object of the component it refers to); else an
  // object's name. A field name that two live components have finds nothing and, given error,
  // says so naming both.
  engine::GameObject* FindObject(std::string_view name, std::string* error = nullptr) const;
};

struct ValueType {
  std::string name;  // for messages: "number", "object path", "Tween"...
  std::function<Check(const Json&, PrepareContext&)> check;
  std::function<std::any(const Json&, BuildContext&)> make;
  // Empty when the type cannot be written as a scenario argument.
  std::function<std::optional<std::any>(std::string_view, const RuntimeContext&,
                                        std::string& error)>
      parse;
};

}  // namespace scenes
