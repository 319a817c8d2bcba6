#include "scenes/scene_file.h"

#include <fstream>
#include <sstream>

#include "platform/engine/world.h"

namespace scenes {

namespace {

std::string Escape(const std::string& key) {
  std::string out;
  for (char c : key) {
    if (c == '~')
      out += "~0";
    else if (c == '/')
      out += "~1";
    else
      out += c;
  }
  return out;
}

std::string LineAndColumn(const std::string& text, size_t byte) {
  size_t line = 1, column = 1;
  for (size_t i = 0; i < byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

class Checker {
 public:
  Checker(const std::string& file, PrepareContext& ctx) : file_(file), ctx_(ctx) {}

  [[noreturn]] void Throw(const std::string& where, const std::string& what) const {
    throw SceneError(file_ + ": " + (where.empty() ? "/" : where) + ": " + what);
  }

  // First pass: the tree's shape and every object's path and component types.
  void Collect(const Json& list, const std::string& where, const std::string& parentPath,
               bool roots, size_t& count) {
    if (!list.is_array()) Throw(where, "expected a list of objects");
    for (size_t i = 0; i < list.size(); ++i) {
      const Json& o = list[i];
      std::string at = where + "/" + std::to_string(i);
      if (!o.is_object()) Throw(at, "expected an object {\"name\": ...}");
      for (auto& [key, v] : o.items()) {
        if (key != "name" && key != "active" && key != "components" && key != "children" &&
            key != "survive") {
          Throw(at + "/" + Escape(key), "unknown key of an object");
        }
      }
      if (!o.contains("name") || !o["name"].is_string() || o["name"].get<std::string>().empty()) {
        Throw(at + "/name", "expected a non-empty name");
      }
      const auto& name = o["name"].get_ref<const std::string&>();
      if (name.find('/') != std::string::npos) Throw(at + "/name", "a name cannot contain '/'");
      if (o.contains("active") && !o["active"].is_boolean()) {
        Throw(at + "/active", "expected true or false");
      }
      if (o.contains("survive") && (!o["survive"].is_boolean() || !roots)) {
        Throw(at + "/survive", roots ? "expected true or false" : "only a root object can survive");
      }
      std::string path = parentPath + "/" + name;
      if (!ctx_.objectPaths.insert(path).second)
        Throw(at + "/name", "duplicate object path " + path);
      auto& types = ctx_.typesAt[path];
      if (o.contains("components")) {
        const Json& components = o["components"];
        if (!components.is_array()) Throw(at + "/components", "expected a list of components");
        for (size_t c = 0; c < components.size(); ++c) {
          std::string cat = at + "/components/" + std::to_string(c);
          const Json& comp = components[c];
          if (!comp.is_object() || !comp.contains("type") || !comp["type"].is_string()) {
            Throw(cat, "expected {\"type\": \"ComponentType\", ...}");
          }
          const auto& type = comp["type"].get_ref<const std::string&>();
          if (!ctx_.registry.FindComponent(type)) {
            Throw(cat + "/type", "unknown component type '" + type + "'");
          }
          types.push_back(type);
        }
      }
      ++count;
      if (o.contains("children")) Collect(o["children"], at + "/children", path, false, count);
    }
  }

  // Second pass: every field's value, references and assets included.
  void CheckFields(const Json& list, const std::string& where, size_t& done, size_t total,
                   const std::function<void(float)>& progress) {
    for (size_t i = 0; i < list.size(); ++i) {
      const Json& o = list[i];
      std::string at = where + "/" + std::to_string(i);
      if (o.contains("components")) {
        for (size_t c = 0; c < o["components"].size(); ++c) {
          const Json& comp = o["components"][c];
          std::string cat = at + "/components/" + std::to_string(c);
          const ComponentType* type = ctx_.registry.FindComponent(comp["type"].get<std::string>());
          for (auto& [key, value] : comp.items()) {
            if (key == "type") continue;
            auto field = type->fields.find(key);
            if (field == type->fields.end()) {
              Throw(cat + "/" + Escape(key), "unknown field '" + key + "' of " + type->name);
            }
            ctx_.where = cat + "/" + Escape(key);
            if (auto problem = field->second.type->check(value, ctx_)) {
              Throw(cat + "/" + Escape(key) + problem->where, problem->what);
            }
          }
        }
      }
      progress(0.2f + 0.3f * float(++done) / float(total ? total : 1));
      if (o.contains("children"))
        CheckFields(o["children"], at + "/children", done, total, progress);
    }
  }

 private:
  const std::string& file_;
  PrepareContext& ctx_;
};

class PreparedFile : public engine::PreparedScene {
 public:
  PreparedFile(const Registry& registry, Json doc, std::shared_ptr<AssetStore> assets)
      : registry_(registry), doc_(std::move(doc)), assets_(std::move(assets)) {}

  void Build(engine::World& world, int sceneIndex) override {
    BuildContext ctx{world, *assets_, {}};
    std::vector<std::pair<engine::Component*, const Json*>> pending;
    std::function<void(const Json&, engine::GameObject*, const std::string&)> create =
        [&](const Json& list, engine::GameObject* parent, const std::string& parentPath) {
          for (auto& o : list) {
            auto name = o["name"].get<std::string>();
            bool active = o.value("active", true);
            engine::GameObject& object =
                parent ? parent->AddChild(name, active) : world.CreateRoot(name, active);
            if (!parent && o.value("survive", false)) object.SurviveSceneChange();
            std::string path = parentPath + "/" + name;
            ctx.objects[path] = &object;
            if (o.contains("components")) {
              for (auto& comp : o["components"]) {
                const ComponentType* type =
                    registry_.FindComponent(comp["type"].get<std::string>());
                pending.emplace_back(&type->add(object), &comp);
              }
            }
            if (o.contains("children")) create(o["children"], &object, path);
          }
        };
    create(doc_["objects"], nullptr, "");
    // Fields after every object exists, so references resolve.
    for (auto& [component, json] : pending) {
      const ComponentType* type = registry_.FindComponent((*json)["type"].get<std::string>());
      for (auto& [key, value] : json->items()) {
        if (key == "type") continue;
        auto& field = type->fields.at(key);
        std::any made = field.type->make(value, ctx);
        field.set(*component, made);
      }
    }
    if (!world.services().Find<AssetIndex>()) world.services().Own(std::make_shared<AssetIndex>());
    world.services().Get<AssetIndex>().Add(sceneIndex, assets_);
  }

 private:
  const Registry& registry_;
  Json doc_;
  std::shared_ptr<AssetStore> assets_;
};

}  // namespace

// The files of one scene, built one after the other.
class PreparedFiles : public engine::PreparedScene {
 public:
  explicit PreparedFiles(std::vector<std::unique_ptr<engine::PreparedScene>> parts)
      : parts_(std::move(parts)) {}
  void Build(engine::World& world, int sceneIndex) override {
    if (auto* index = world.services().Find<AssetIndex>()) index->Forget(sceneIndex);
    for (auto& part : parts_) part->Build(world, sceneIndex);
  }

 private:
  std::vector<std::unique_ptr<engine::PreparedScene>> parts_;
};

SceneFileSource::SceneFileSource(const Registry& registry, std::filesystem::path assetsRoot,
                                 std::map<int, std::vector<std::string>> files)
    : registry_(registry), root_(std::move(assetsRoot)), files_(std::move(files)) {}

std::unique_ptr<engine::PreparedScene> SceneFileSource::Prepare(
    int sceneIndex, const std::function<void(float)>& progress) {
  auto it = files_.find(sceneIndex);
  if (it == files_.end())
    throw SceneError("scene " + std::to_string(sceneIndex) + ": no such scene");
  std::vector<std::unique_ptr<engine::PreparedScene>> parts;
  const auto& files = it->second;
  for (size_t i = 0; i < files.size(); ++i) {
    parts.push_back(
        PrepareFile(files[i], [&](float f) { progress((float(i) + f) / float(files.size())); }));
  }
  return std::make_unique<PreparedFiles>(std::move(parts));
}

std::unique_ptr<engine::PreparedScene> SceneFileSource::PrepareFile(
    const std::string& relPath, const std::function<void(float)>& progress) {
  std::string file = (root_ / relPath).string();
  std::ifstream in(file, std::ios::binary);
  if (!in) throw SceneError(file + ": cannot read the scene file");
  std::stringstream buffer;
  buffer << in.rdbuf();
  std::string text = buffer.str();
  Json doc;
  try {
    doc = Json::parse(text);
  } catch (const Json::parse_error& e) {
    std::string what = e.what();
    auto colon = what.find("error:");
    throw SceneError(file + ": /: malformed JSON at " +
                     LineAndColumn(text, e.byte ? e.byte - 1 : 0) +
                     (colon == std::string::npos ? "" : ":" + what.substr(colon + 6)));
  }
  progress(0.2f);
  auto assets = std::make_shared<AssetStore>(root_);
  PrepareContext ctx{registry_, *assets, {}, {}, {}};
  Checker checker(file, ctx);
  if (!doc.is_object() || !doc.contains("objects")) {
    checker.Throw("", "expected {\"objects\": [...]}");
  }
  for (auto& [key, v] : doc.items()) {
    if (key != "objects") checker.Throw("/" + Escape(key), "unknown key of a scene file");
  }
  size_t count = 0;
  checker.Collect(doc["objects"], "/objects", "", true, count);
  size_t done = 0;
  checker.CheckFields(doc["objects"], "/objects", done, count, progress);
  if (auto failure = assets->DecodeRequested()) checker.Throw(failure->first, failure->second);
  progress(1.0f);
  return std::make_unique<PreparedFile>(registry_, std::move(doc), std::move(assets));
}

}  // namespace scenes
