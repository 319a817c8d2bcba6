/*
 * Turns the JSON files of a scene into a tree of engine objects in two stages: PrepareFiles parses
 * and checks without touching a world, and PreparedFiles::Build creates the objects. Object paths
 * and component types of all files are collected before any field value is checked, so references
 * can cross files. Build relies on those checks and reports no problems of its own. A failed check
 * leaves as a SceneError naming the file and the JSON pointer. The parsed documents move into
 * PreparedFiles, because Build reads its values straight from them.
 */
#include "scenes/scene_file.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/engine/world.h"

namespace scenes {

namespace {

// Makes a key fit for a JSON pointer, where '/' separates the steps. Going character by character
// keeps the '~' of a fresh escape from being escaped again: "a/b~c" becomes "a~1b~0c".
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

// One Checker serves one file in one pass. It holds the file name and the context by reference, so
// both must outlive it. What Collect writes into the context is how the objects of one file become
// known to the checks of the next.
class Checker {
 public:
  Checker(const std::string& file, PrepareContext& ctx) : file_(file), ctx_(ctx) {}

  // Deeper than any screen needs, and shallow enough for the walks' recursion.
  static constexpr int kMaxDepth = 64;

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
      // The order of the tests matters: operator[] on a const Json needs the key to exist, so
      // contains() has to come first.
      if (!o.contains("name") || !o["name"].is_string() || o["name"].get<std::string>().empty()) {
        Throw(at + "/name", "expected a non-empty name");
      }
      const auto& name = o["name"].get_ref<const std::string&>();
      // Paths are names joined by '/', so a slash inside a name would make two different places in
      // the tree look alike.
      if (name.find('/') != std::string::npos) Throw(at + "/name", "a name cannot contain '/'");
      if (o.contains("active") && !o["active"].is_boolean()) {
        Throw(at + "/active", "expected true or false");
      }
      if (o.contains("survive") && (!o["survive"].is_boolean() || !roots)) {
        Throw(at + "/survive", roots ? "expected true or false" : "only a root object can survive");
      }
      std::string path = parentPath + "/" + name;
      // The set is shared by all files of the scene, so a path that an earlier file has taken is
      // refused too.
      if (!ctx_.objectPaths.insert(path).second)
        Throw(at + "/name", "duplicate object path " + path);
      // The entry is made even for an object without components. CheckExtends can then tell a
      // missing object from an object that lacks the component.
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
          // Checked before the name is stored, so typesAt holds registered types only and later
          // lookups of these names find one.
          if (!ctx_.registry.FindComponent(type)) {
            Throw(cat + "/type", "unknown component type '" + type + "'");
          }
          types.push_back(type);
        }
      }
      // Counts nested objects too, over all files; CheckFields divides by this total for its
      // progress.
      ++count;
      // Roots are at depth 0, so 64 nested levels of children pass and the 65th throws, even if
      // its list is empty.
      if (o.contains("children")) {
        // Every later walk recurses along the same tree: bounded here, before any of them.
        if (++depth_ > kMaxDepth) {
          Throw(at + "/children",
                "objects nested more than " + std::to_string(kMaxDepth) + " levels deep");
        }
        Collect(o["children"], at + "/children", path, false, count);
        --depth_;
      }
    }
  }

  // Second pass: every field's value, references and assets included.
  void CheckFields(const Json& list, const std::string& where, size_t& done, size_t total,
                   const std::function<void(float)>& progress) {
    // Shapes are not tested again: Collect must have accepted the same list first, or the indexing
    // below would rest on nothing.
    for (size_t i = 0; i < list.size(); ++i) {
      const Json& o = list[i];
      std::string at = where + "/" + std::to_string(i);
      if (o.contains("components")) {
        for (size_t c = 0; c < o["components"].size(); ++c) {
          const Json& comp = o["components"][c];
          std::string cat = at + "/components/" + std::to_string(c);
          CheckComponentFields(comp, cat, {"type"});
        }
      }
      // Covers the range from 0.2 to 0.5. With 4 objects in the scene, finishing the second
      // reports 0.2 + 0.3 * 2 / 4 = 0.35. The counter is passed by reference, so it keeps rising
      // across children and files.
      progress(0.2f + 0.3f * float(++done) / float(total ? total : 1));
      if (o.contains("children"))
        CheckFields(o["children"], at + "/children", done, total, progress);
    }
  }

  // An "extend" entry: fields set on a component that an object of this scene already has.
  void CheckExtends(const Json& list) {
    if (!list.is_array()) Throw("/extend", "expected a list of {\"object\": ..., \"type\": ...}");
    for (size_t i = 0; i < list.size(); ++i) {
      std::string at = "/extend/" + std::to_string(i);
      const Json& e = list[i];
      if (!e.is_object() || !e.contains("object") || !e["object"].is_string() ||
          !e.contains("type") || !e["type"].is_string()) {
        Throw(at, "expected {\"object\": \"/Path\", \"type\": \"ComponentType\", ...}");
      }
      const auto& path = e["object"].get_ref<const std::string&>();
      const auto& type = e["type"].get_ref<const std::string&>();
      // typesAt is filled by Collect, which PrepareFiles runs file by file, so an entry can name
      // an object of its own file or an earlier one, but not of a later one.
      auto types = ctx_.typesAt.find(path);
      if (types == ctx_.typesAt.end()) Throw(at + "/object", "no object at path '" + path + "'");
      if (std::find(types->second.begin(), types->second.end(), type) == types->second.end()) {
        Throw(at + "/type", "the object at '" + path + "' has no component " + type);
      }
    }
  }

  // Kept apart from CheckExtends because field values may refer to objects of later files, whose
  // paths are known only after the first pass over all files.
  void CheckExtendFields(const Json& list) {
    for (size_t i = 0; i < list.size(); ++i) {
      CheckComponentFields(list[i], "/extend/" + std::to_string(i), {"type", "object"});
    }
  }

 private:
  // Shared by components and "extend" entries; reserved lists the keys that are not fields and
  // differs between the two. The type must be known to the registry already, since the lookup
  // result is used without a test.
  void CheckComponentFields(const Json& comp, const std::string& cat,
                            std::initializer_list<const char*> reserved) {
    const ComponentType* type = ctx_.registry.FindComponent(comp["type"].get<std::string>());
    for (auto& [key, value] : comp.items()) {
      if (std::find(reserved.begin(), reserved.end(), key) != reserved.end()) continue;
      auto field = type->fields.find(key);
      if (field == type->fields.end()) {
        Throw(cat + "/" + Escape(key), "unknown field '" + key + "' of " + type->name);
      }
      // Set before check() runs, since the check receives this context and has no other word of
      // which field it is looking at.
      ctx_.where = cat + "/" + Escape(key);
      if (auto problem = field->second.type->check(value, ctx_)) {
        // The place a check reports is relative to its field, so it is appended to the field's own
        // pointer.
        Throw(cat + "/" + Escape(key) + problem->where, problem->what);
      }
    }
  }

  const std::string& file_;
  PrepareContext& ctx_;
  int depth_ = 0;  // levels of children below the roots Collect is in
};

// One file of a scene, parsed and checked.
struct ParsedFile {
  std::string file;  // as messages name it
  Json doc;
  std::string parent;  // where its objects go: "" for roots, else an earlier file's object
  std::shared_ptr<AssetStore> assets;
};

// The files of one scene, built in order into one tree: objects first, then every field, so a
// reference may name an object of any file.
class PreparedFiles : public engine::PreparedScene {
 public:
  PreparedFiles(const Registry& registry, std::vector<ParsedFile> files)
      : registry_(registry), files_(std::move(files)) {}

  // Works in three steps whose order matters: create all objects with their components, queue the
  // "extend" entries, then set the fields. Values are only queued during the first two, because a
  // field may refer to an object that is not created yet.
  void Build(engine::World& world, int sceneIndex) override {
    if (auto* index = world.services().Find<AssetIndex>()) index->Forget(sceneIndex);
    BuildContext ctx{world, *files_.front().assets, {}};
    // A component whose fields are still to be set. The json pointer leads into a document owned
    // by files_, so files_ must not change while entries wait.
    struct Pending {
      engine::Component* component;
      const Json* json;
      const AssetStore* assets;
    };
    std::vector<Pending> pending;
    // The store of the file being created; the lambda captures it by reference, so it has to be
    // set before each top-level call of create.
    const AssetStore* assets = nullptr;
    std::function<void(const Json&, engine::GameObject*, const std::string&)> create =
        [&](const Json& list, engine::GameObject* parent, const std::string& parentPath) {
          for (auto& o : list) {
            auto name = o["name"].get<std::string>();
            bool active = o.value("active", true);
            engine::GameObject& object =
                parent ? parent->AddChild(name, active) : world.CreateRoot(name, active);
            if (!parent && o.value("survive", false)) object.SurviveSceneChange();
            std::string path = parentPath + "/" + name;
            // Uses the same path form as Collect, so paths accepted there are found here by at().
            ctx.objects[path] = &object;
            if (o.contains("components")) {
              for (auto& comp : o["components"]) {
                const ComponentType* type =
                    registry_.FindComponent(comp["type"].get<std::string>());
                pending.push_back({&type->add(object), &comp, assets});
              }
            }
            if (o.contains("children")) create(o["children"], &object, path);
          }
        };
    for (auto& f : files_) {
      // The parent was checked to be an object of an earlier file, and files are created in order,
      // so it exists by now.
      engine::GameObject* parent = f.parent.empty() ? nullptr : ctx.objects.at(f.parent);
      assets = f.assets.get();
      create(f.doc["objects"], parent, f.parent);
    }
    // Queued after every component's own fields, so an "extend" value is set later and replaces
    // the component's own value for the same field. Between two files that extend the same field,
    // the later file's value stays.
    for (auto& f : files_) {
      if (!f.doc.contains("extend")) continue;
      for (auto& e : f.doc["extend"]) {
        engine::GameObject* object = ctx.objects.at(e["object"].get<std::string>());
        const ComponentType* type = registry_.FindComponent(e["type"].get<std::string>());
        // Only the first matching component is taken: if an object has two of the type, the entry
        // sets fields on the first.
        for (auto& c : object->components()) {
          if (type->isInstance(*c)) {
            pending.push_back({c.get(), &e, f.assets.get()});
            break;
          }
        }
      }
    }
    // Fields after every object exists, so references resolve.
    for (auto& p : pending) {
      // Each value is made with the assets of the file it was written in, even when the component
      // came from another file. The object map is lent by swapping, which avoids a copy per entry,
      // and must be swapped back for the next one.
      BuildContext fileCtx{world, *p.assets, {}};
      fileCtx.objects.swap(ctx.objects);
      const ComponentType* type = registry_.FindComponent((*p.json)["type"].get<std::string>());
      for (auto& [key, value] : p.json->items()) {
        if (key == "type" || key == "object") continue;
        auto& field = type->fields.at(key);
        std::any made = field.type->make(value, fileCtx);
        field.set(*p.component, made);
      }
      fileCtx.objects.swap(ctx.objects);
    }
    if (!world.services().Find<AssetIndex>()) world.services().Own(std::make_shared<AssetIndex>());
    for (auto& f : files_) world.services().Get<AssetIndex>().Add(sceneIndex, f.assets);
  }

 private:
  // Held by reference, so the registry must outlive the prepared scene, up to the end of Build.
  const Registry& registry_;
  std::vector<ParsedFile> files_;
};

// Where the parser is, as a JSON pointer: the library's own errors carry no place.
class PathTracker {
 public:
  // Fed by the parser's callback in document order. A start pushes a level, an end pops it, and
  // the finished container then counts as one element of the level around it.
  void Event(Json::parse_event_t event, const Json& parsed) {
    switch (event) {
      case Json::parse_event_t::object_start:
      case Json::parse_event_t::array_start:
        levels_.push_back({event == Json::parse_event_t::array_start, 0, {}});
        break;
      case Json::parse_event_t::key:
        levels_.back().key = parsed.get<std::string>();
        break;
      case Json::parse_event_t::object_end:
      case Json::parse_event_t::array_end:
        levels_.pop_back();
        Next();
        break;
      case Json::parse_event_t::value:
        Next();
        break;
    }
  }
  // After {"objects": [{}, {"x": with a number that does not fit, the levels hold "objects", index
  // 1 and "x", giving "/objects/1/x". A value that fails raises no event, so index and key still
  // point at it.
  std::string Pointer() const {
    std::string out;
    for (const Level& l : levels_) out += "/" + (l.array ? std::to_string(l.index) : Escape(l.key));
    return out.empty() ? "/" : out;
  }

 private:
  // An array level uses index, the element being parsed; an object level uses key, the last one
  // seen.
  struct Level {
    bool array;
    size_t index;
    std::string key;
  };
  // Only arrays advance; in an object the next key event replaces the place.
  void Next() {
    if (!levels_.empty() && levels_.back().array) ++levels_.back().index;
  }
  std::vector<Level> levels_;
};

ParsedFile Parse(const std::filesystem::path& root, const std::string& relPath) {
  std::string file = (root / relPath).string();
  // Binary mode keeps the bytes as they are on disk, so the parser's offsets match the file.
  std::ifstream in(file, std::ios::binary);
  if (!in) throw SceneError(file + ": cannot read the scene file");
  std::stringstream buffer;
  buffer << in.rdbuf();
  std::string text = buffer.str();
  Json doc;
  PathTracker where;
  try {
    // Returning true keeps each parsed value; the callback only observes.
    doc = Json::parse(text, [&where](int, Json::parse_event_t event, Json& parsed) {
      where.Event(event, parsed);
      return true;
    });
  } catch (const Json::out_of_range& e) {
    // A number the library cannot hold (1e400): named at its field, as every other problem.
    throw SceneError(file + ": " + where.Pointer() + ": number out of range");
  } catch (const Json::parse_error& e) {
    // Keeps just the part after the first "error:", as the position is worked out separately;
    // without that mark the message ends at the position.
    std::string what = e.what();
    auto colon = what.find("error:");
    // The parser counts bytes from 1 and LineAndColumn from 0, hence the subtraction; a byte of 0
    // is kept from wrapping round.
    throw SceneError(file + ": /: malformed JSON at " +
                     LineAndColumn(text, e.byte ? e.byte - 1 : 0) +
                     (colon == std::string::npos ? "" : ":" + what.substr(colon + 6)));
  }
  return ParsedFile{file, std::move(doc), {}, std::make_shared<AssetStore>(root)};
}

}  // namespace

SceneFileSource::SceneFileSource(const Registry& registry, std::filesystem::path assetsRoot,
                                 std::map<int, std::vector<std::string>> files)
    : registry_(registry), root_(std::move(assetsRoot)), files_(std::move(files)) {}

std::unique_ptr<engine::PreparedScene> SceneFileSource::Prepare(
    int sceneIndex, const std::function<void(float)>& progress) {
  auto it = files_.find(sceneIndex);
  if (it == files_.end())
    throw SceneError("scene " + std::to_string(sceneIndex) + ": no such scene");
  return PrepareFiles(it->second, progress);
}

// With just one file there are no earlier objects, so a file that has a "parent" is refused here,
// and its "extend" entries can name only its own objects.
std::unique_ptr<engine::PreparedScene> SceneFileSource::PrepareFile(
    const std::string& relPath, const std::function<void(float)>& progress) {
  return PrepareFiles({relPath}, progress);
}

std::unique_ptr<engine::PreparedScene> SceneFileSource::PrepareFiles(
    const std::vector<std::string>& relPaths, const std::function<void(float)>& progress) {
  AssetStore noAssets(root_);  // collecting names the objects only
  PrepareContext names{registry_, noAssets, {}, {}, {}};
  std::vector<ParsedFile> files;
  size_t count = 0;
  // First every file's objects, so that fields of any file may refer to objects of any other.
  for (size_t i = 0; i < relPaths.size(); ++i) {
    ParsedFile f = Parse(root_, relPaths[i]);
    Checker checker(f.file, names);
    const Json& doc = f.doc;
    if (!doc.is_object() || !doc.contains("objects")) {
      checker.Throw("", "expected {\"objects\": [...]}");
    }
    for (auto& [key, v] : doc.items()) {
      if (key != "objects" && key != "parent" && key != "extend") {
        checker.Throw("/" + Escape(key), "unknown key of a scene file");
      }
    }
    // Tested before this file's own objects are collected, so a file cannot name one of them as
    // its parent.
    if (doc.contains("parent")) {
      if (!doc["parent"].is_string() ||
          !names.objectPaths.contains(doc["parent"].get<std::string>())) {
        checker.Throw("/parent", "expected the path of an object of an earlier file of the scene");
      }
      f.parent = doc["parent"].get<std::string>();
    }
    // With the parent "/Phone/Screen", an object "Clock" gets the path "/Phone/Screen/Clock". Only
    // a file without a parent has real roots, so only there may "survive" appear.
    checker.Collect(doc["objects"], "/objects", f.parent, f.parent.empty(), count);
    if (doc.contains("extend")) checker.CheckExtends(doc["extend"]);
    progress(0.2f * float(i + 1) / float(relPaths.size()));
    files.push_back(std::move(f));
  }
  size_t done = 0;
  for (auto& f : files) {
    // Gives the checks this file's own store together with the paths and types of the whole scene.
    PrepareContext ctx{registry_, *f.assets, names.objectPaths, names.typesAt, {}};
    Checker checker(f.file, ctx);
    checker.CheckFields(f.doc["objects"], "/objects", done, count, progress);
    if (f.doc.contains("extend")) checker.CheckExtendFields(f.doc["extend"]);
    // Runs after all fields of the file are checked, since those checks are what ask for assets; a
    // failure carries its own pointer and reason.
    if (auto failure = f.assets->DecodeRequested()) checker.Throw(failure->first, failure->second);
  }
  progress(1.0f);
  return std::make_unique<PreparedFiles>(registry_, std::move(files));
}

}  // namespace scenes
