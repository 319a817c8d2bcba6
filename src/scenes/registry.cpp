/*
 * Turns scene JSON and text arguments into typed values, and calls the operations of live
 * components by name. A type's description holds a check that judges the JSON, a make function
 * that builds a std::any from it and, for some types, a parser for text given at run time. Make
 * functions index and look up without testing, so the check must have passed first. Records,
 * lists, handles and bindings are put together from the descriptions of their parts and keep
 * pointers to them, which ties their lifetime to the registry's.
 */
#include "scenes/registry.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <utility>

#include "platform/engine/world.h"

namespace scenes {

namespace {

// The view is copied because strtod needs a terminating zero. The whole text must be consumed, so
// "1.5x" is refused, and the finite test refuses "inf", "nan" and overflows such as "1e999".
std::optional<double> ParseNumber(std::string_view text) {
  std::string copy(text);
  char* end = nullptr;
  double value = std::strtod(copy.c_str(), &end);
  if (copy.empty() || end != copy.c_str() + copy.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

// Searches depth first, an object before its children, so the first match in tree order wins. A
// dead object is not returned, but its children are still searched.
engine::GameObject* FindByName(engine::GameObject& object, std::string_view name) {
  if (object.IsAlive() && object.name() == name) return &object;
  for (auto& child : object.children()) {
    if (auto* found = FindByName(*child, name)) return found;
  }
  return nullptr;
}

// The make functions look the same path up with at(), which throws on a missing key, so an unknown
// path has to be stopped here.
Check CheckPath(const Json& value, const PrepareContext& ctx) {
  if (!value.is_string()) return Fail("expected an object path such as \"/Root/Child\"");
  const auto& path = value.get_ref<const std::string&>();
  if (!ctx.objectPaths.contains(path)) return Fail("no object at path '" + path + "'");
  return std::nullopt;
}

}  // namespace

std::string Text(const FieldReading& reading) {
  if (auto* b = std::get_if<bool>(&reading)) return *b ? "true" : "false";
  if (auto* i = std::get_if<long long>(&reading)) return std::to_string(*i);
  if (auto* d = std::get_if<double>(&reading)) {
    std::ostringstream out;
    // Nine significant digits are enough to tell any two floats apart, and a double such as 0.1
    // still prints as "0.1".
    out.precision(9);
    out << *d;
    return out.str();
  }
  return std::get<std::string>(reading);
}

// Tries the forms of a name in a fixed order: a path starting with '/', Type.field, a bare field
// name, then an object's own name. The error is written only for an ambiguous field, so null with
// an untouched error means that nothing was found.
engine::GameObject* RuntimeContext::FindObject(std::string_view name, std::string* error) const {
  if (name.starts_with('/')) return world.Find(name);
  if (size_t dot = name.find('.'); dot != std::string_view::npos) {
    const ComponentType* type = registry.FindComponent(name.substr(0, dot));
    if (type) {
      // A known Type.field settles the answer, null included when no instance lives or the field
      // is unset. An unknown type or field falls through, so an object with a dot in its name can
      // still be found.
      if (auto it = type->objectFields.find(name.substr(dot + 1)); it != type->objectFields.end()) {
        engine::Component* live = registry.FindInstance(world, *type);
        return live ? it->second(*live) : nullptr;
      }
    }
  }
  std::vector<const ComponentType*> live;
  engine::GameObject* referred = nullptr;
  // Only types with a live instance count, so two types sharing a field name clash only while both
  // are in the world.
  for (const ComponentType* type : registry.ObjectFieldOwners(name)) {
    engine::Component* instance = registry.FindInstance(world, *type);
    if (!instance) continue;
    live.push_back(type);
    if (!referred) referred = type->objectFields.find(name)->second(*instance);
  }
  // Refused even if just one of the fields is set: otherwise the same name could mean another
  // object as soon as the other field changes.
  if (live.size() > 1) {
    if (error) {
      std::string field(name);
      *error = "'" + field + "' is a field of both " + live[0]->name + " and " + live[1]->name +
               ": write " + live[0]->name + "." + field + " or " + live[1]->name + "." + field;
    }
    return nullptr;
  }
  // A single live field that is unset does not end the search; an object of that name may still
  // match.
  if (referred) return referred;
  for (auto& root : world.roots()) {
    if (auto* found = FindByName(*root, name)) return found;
  }
  return nullptr;
}

// Shared by a record's check, its make function and the records_ table, so fields added after
// AddRecord returns are seen by the functions already stored.
struct Registry::RecordFields {
  std::map<std::string, std::pair<const ValueType*, std::function<void(std::any&, std::any&)>>>
      fields;
};

Registry::Registry() {
  Add(typeid(bool), {"true or false",
                     [](const Json& v, PrepareContext&) {
                       return v.is_boolean() ? Check{} : Fail("expected true or false");
                     },
                     [](const Json& v, BuildContext&) { return std::any(v.get<bool>()); },
                     [](std::string_view t, const RuntimeContext&,
                        std::string& error) -> std::optional<std::any> {
                       if (t == "true") return std::any(true);
                       if (t == "false") return std::any(false);
                       error = "expected true or false";
                       return std::nullopt;
                     }});
  Add(typeid(int), {"whole number",
                    [](const Json& v, PrepareContext&) {
                      // A number written as 1.0 is not an integer to the JSON library and is
                      // refused here.
                      if (!v.is_number_integer()) return Fail("expected a whole number");
                      // Unsigned values are tested in their own type: 18446744073709551615 read as
                      // a long long would turn into -1 and pass. 2147483648 is refused as one
                      // above the largest 32-bit int.
                      bool fits = v.is_number_unsigned()
                                      ? std::in_range<int>(v.get<unsigned long long>())
                                      : std::in_range<int>(v.get<long long>());
                      return fits ? Check{} : Fail("whole number out of range");
                    },
                    [](const Json& v, BuildContext&) { return std::any(v.get<int>()); },
                    [](std::string_view t, const RuntimeContext&,
                       std::string& error) -> std::optional<std::any> {
                      int value = 0;
                      auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
                      // from_chars stops at the first character that does not fit, so the end test
                      // is what refuses "12px"; overflow shows up in ec. It accepts neither a
                      // leading space nor a plus sign.
                      if (ec != std::errc() || end != t.data() + t.size() || t.empty()) {
                        error = "expected a whole number";
                        return std::nullopt;
                      }
                      return std::any(value);
                    }});
  // The argument serves only to carry its type, so float and double share one description with N
  // as the type in the std::any.
  auto number = [](auto zero) {
    using N = decltype(zero);
    return ValueType{"number",
                     [](const Json& v, PrepareContext&) {
                       if (!v.is_number()) return Fail("expected a number");
                       // Converting a double the type cannot hold is undefined, not infinity.
                       double x = v.get<double>();
                       // 1e39 is refused for a float, whose largest value is about 3.4e38, and
                       // accepted for a double.
                       if (std::abs(x) > std::numeric_limits<N>::max()) {
                         return Fail("number out of range");
                       }
                       return Check{};
                     },
                     [](const Json& v, BuildContext&) { return std::any(v.get<N>()); },
                     [](std::string_view t, const RuntimeContext&,
                        std::string& error) -> std::optional<std::any> {
                       auto value = ParseNumber(t);
                       if (!value) {
                         error = "expected a number";
                         return std::nullopt;
                       }
                       return std::any(static_cast<N>(*value));
                     }};
  };
  Add(typeid(float), number(0.0f));
  Add(typeid(double), number(0.0));
  Add(typeid(std::string),
      {"text",
       [](const Json& v, PrepareContext&) {
         return v.is_string() ? Check{} : Fail("expected a text");
       },
       [](const Json& v, BuildContext&) { return std::any(v.get<std::string>()); },
       [](std::string_view t, const RuntimeContext&, std::string&) -> std::optional<std::any> {
         // Takes the argument as it is, the empty text included, so this parser cannot fail.
         return std::any(std::string(t));
       }});
}

const ValueType* Registry::Find(std::type_index type) const {
  auto it = values_.find(type);
  return it == values_.end() ? nullptr : it->second.get();
}

ValueType& Registry::Add(std::type_index type, ValueType value) {
  auto& slot = values_[type];
  // Registering a type again destroys its earlier description. Records, lists and operations hold
  // plain pointers to descriptions, so a type must not be replaced once something refers to it.
  slot = std::make_unique<ValueType>(std::move(value));
  return *slot;
}

// Both ends are included. The JSON is read as a double without a test, which throws on anything
// but a number, so the type's own check has to come first. For limits 0.001 and 1000 the message
// is "expected a number from 0.001 to 1000".
std::function<Check(const Json&)> Within(double min, double max) {
  return [min, max](const Json& v) -> Check {
    double x = v.get<double>();
    if (x >= min && x <= max) return std::nullopt;
    std::ostringstream range;
    range << "expected a number from " << min << " to " << max;
    return Fail(range.str());
  };
}

std::function<Check(const Json&)> MaxLength(size_t bytes) {
  return [bytes](const Json& v) -> Check {
    // Counts the bytes of the UTF-8 text, not its letters: "é" takes two.
    if (v.get_ref<const std::string&>().size() <= bytes) return std::nullopt;
    return Fail("a text longer than " + std::to_string(bytes) + " bytes");
  };
}

// Works on a copy, so the limit holds for one field while the type stays as it was for the others.
// The base check runs first because limits read the value without testing its kind. The copy is
// owned through a pointer in limited_, so the returned reference stays valid as more are added.
const ValueType& Registry::Limited(const ValueType& type, std::function<Check(const Json&)> limit) {
  auto limited = std::make_unique<ValueType>(type);
  limited->check = [base = type.check, limit = std::move(limit)](const Json& v,
                                                                 PrepareContext& ctx) -> Check {
    if (auto problem = base(v, ctx)) return problem;
    return limit(v);
  };
  limited_.push_back(std::move(limited));
  return *limited_.back();
}

void Registry::Value(std::type_index type, ValueType value) {
  Add(type, std::move(value));
}

ValueType& Registry::AddRecord(std::type_index type, std::string name,
                               std::function<std::any()> make) {
  auto fields = std::make_shared<RecordFields>();
  ValueType value;
  value.name = name;
  value.check = [fields, name](const Json& v, PrepareContext& ctx) -> Check {
    if (!v.is_object()) return Fail("expected an object (" + name + ")");
    // Only the keys present are checked, so a missing field is accepted and an unknown one is not,
    // which catches misspelled names.
    for (auto& [key, item] : v.items()) {
      auto it = fields->fields.find(key);
      if (it == fields->fields.end()) return Below(key, Fail("unknown field of " + name));
      // Below puts the key in front of the inner problem at each level, so a fault deep inside
      // nested records is reported with its whole path.
      if (auto problem = it->second.first->check(item, ctx)) return Below(key, problem);
    }
    return std::nullopt;
  };
  value.make = [fields, make](const Json& v, BuildContext& ctx) {
    // Starts from a freshly made record, so a field the JSON leaves out keeps its initial value.
    std::any record = make();
    for (auto& [key, item] : v.items()) {
      auto& [type, set] = fields->fields.at(key);
      std::any fieldValue = type->make(item, ctx);
      set(record, fieldValue);
    }
    return record;
  };
  ValueType& added = Add(type, std::move(value));
  // The description's address is the key; it stays put because values_ holds each description
  // through a pointer. AddRecordField finds the record by it.
  records_[&added] = fields;
  return added;
}

void Registry::AddRecordField(ValueType& record, std::string name, const ValueType& type,
                              std::function<void(std::any&, std::any&)> set) {
  // Throws for a description that AddRecord did not make. A name added twice keeps the later
  // entry.
  records_.at(&record)->fields[std::move(name)] = {&type, std::move(set)};
}

void Registry::AddEnum(std::type_index type, std::string name,
                       std::vector<std::pair<std::string, std::any>> values) {
  // The table is shared by the copies of `lookup`, which returns pointers into it, so it must not
  // change after this.
  auto table = std::make_shared<std::vector<std::pair<std::string, std::any>>>(std::move(values));
  std::string choices;
  for (auto& [text, value] : *table) choices += (choices.empty() ? "" : ", ") + text;
  auto lookup = [table](std::string_view text) -> const std::any* {
    for (auto& [t, value] : *table) {
      if (t == text) return &value;
    }
    return nullptr;
  };
  Add(type,
      {name,
       [lookup, choices](const Json& v, PrepareContext&) -> Check {
         // The kind is tested before the lookup because get_ref throws when the value is not a
         // string. Passing here is what allows the make function to dereference the lookup's
         // result.
         if (!v.is_string() || !lookup(v.get_ref<const std::string&>())) {
           return Fail("expected one of: " + choices);
         }
         return std::nullopt;
       },
       [lookup](const Json& v, BuildContext&) { return *lookup(v.get_ref<const std::string&>()); },
       [lookup, choices](std::string_view t, const RuntimeContext&,
                         std::string& error) -> std::optional<std::any> {
         if (auto* value = lookup(t)) return *value;
         error = "expected one of: " + choices;
         return std::nullopt;
       }});
}

void Registry::AddAsset(std::type_index valueType, std::type_index assetType, std::string name,
                        AssetStore::Loader loader,
                        std::function<std::any(std::shared_ptr<const void>)> wrap) {
  Add(valueType,
      {name,
       [assetType, loader, name](const Json& v, PrepareContext& ctx) -> Check {
         // Null is a valid way to write "no asset"; the make function then wraps a null pointer.
         if (v.is_null()) return std::nullopt;
         if (!v.is_string()) return Fail("expected the path of a " + name + " file");
         // The check also queues the file for decoding. DecodeRequested therefore has to run after
         // the checks and before the make function, which only fetches the result: without it Get
         // would still return the null placeholder.
         if (auto error = ctx.assets.Request(assetType, loader, v.get<std::string>(), ctx.where)) {
           return Fail(*error);
         }
         return std::nullopt;
       },
       [assetType, wrap](const Json& v, BuildContext& ctx) {
         return wrap(v.is_null() ? nullptr : ctx.assets.Get(assetType, v.get<std::string>()));
       },
       [assetType, wrap, name](std::string_view t, const RuntimeContext& ctx,
                               std::string& error) -> std::optional<std::any> {
         // Text arguments name an asset by its file name without extension, across the loaded
         // scenes, not by path. A world without an AssetIndex is treated as having no such asset.
         auto* index = ctx.world.services().Find<AssetIndex>();
         auto asset = index ? index->FindByName(assetType, t) : nullptr;
         if (!asset) {
           error = "no " + name + " named '" + std::string(t) + "' in the loaded scenes";
           return std::nullopt;
         }
         return wrap(asset);
       }});
}

const ValueType& Registry::AddVector(std::type_index type, const ValueType& item,
                                     std::function<std::any()> makeEmpty,
                                     std::function<void(std::any&, std::any&)> append) {
  // The functions below outlive this call and keep the item's address, so the item must be a
  // description the registry owns, not a temporary.
  const ValueType* itemType = &item;
  return Add(type, {"list of " + item.name,
                    [itemType](const Json& v, PrepareContext& ctx) -> Check {
                      if (!v.is_array()) return Fail("expected a list of " + itemType->name);
                      for (size_t i = 0; i < v.size(); ++i) {
                        // The index joins the inner problem's path, so a bad third element is
                        // reported below "2". An empty list passes.
                        if (auto p = itemType->check(v[i], ctx)) return Below(std::to_string(i), p);
                      }
                      return std::nullopt;
                    },
                    [itemType, makeEmpty, append](const Json& v, BuildContext& ctx) {
                      std::any list = makeEmpty();
                      for (auto& element : v) {
                        std::any value = itemType->make(element, ctx);
                        append(list, value);
                      }
                      return list;
                    },
                    {}});
}

const ValueType& Registry::AddObjectRef() {
  return Add(typeid(engine::GameObject*),
             {"object path",
              [](const Json& v, PrepareContext& ctx) -> Check {
                return v.is_null() ? Check{} : CheckPath(v, ctx);
              },
              [](const Json& v, BuildContext& ctx) {
                // The scene's objects must all be entered in ctx.objects before values are made,
                // since a reference may name any of them.
                return std::any(v.is_null() ? nullptr : ctx.objects.at(v.get<std::string>()));
              },
              [](std::string_view t, const RuntimeContext& ctx,
                 std::string& error) -> std::optional<std::any> {
                std::string ambiguous;
                if (auto* object = ctx.FindObject(t, &ambiguous)) return std::any(object);
                // The text about two owners is preferred, because it tells the writer which
                // Type.field to use.
                error = ambiguous.empty() ? "no object named '" + std::string(t) + "'" : ambiguous;
                return std::nullopt;
              }});
}

// Reuses the check and the lookup of the plain object pointer and only wraps the result in a
// handle, so both are written alike in a scene. The casts need the std::any to hold exactly a
// GameObject*, which is what the plain type puts there.
const ValueType& Registry::AddObjectHandle() {
  const ValueType& raw = TypeOf<engine::GameObject*>();
  return Add(typeid(engine::Handle<engine::GameObject>),
             {raw.name, raw.check,
              [&raw](const Json& v, BuildContext& ctx) {
                return std::any(engine::Handle<engine::GameObject>(
                    std::any_cast<engine::GameObject*>(raw.make(v, ctx))));
              },
              [&raw](std::string_view t, const RuntimeContext& ctx,
                     std::string& error) -> std::optional<std::any> {
                auto object = raw.parse(t, ctx, error);
                if (!object) return std::nullopt;
                return std::any(engine::Handle<engine::GameObject>(
                    std::any_cast<engine::GameObject*>(*object)));
              }});
}

const ValueType& Registry::AddComponentRef(
    std::type_index type, std::type_index target, std::function<std::any(engine::Component*)> wrap,
    std::function<bool(const engine::Component&)> isInstance) {
  // Takes the first live component of the right kind in the object's own order, so with two on one
  // object the second cannot be referred to.
  auto firstOn = [isInstance](engine::GameObject* object) -> engine::Component* {
    if (!object) return nullptr;
    for (auto& c : object->components()) {
      if (c->IsAlive() && isInstance(*c)) return c.get();
    }
    return nullptr;
  };
  return Add(type,
             {"reference",
              [target](const Json& v, PrepareContext& ctx) -> Check {
                if (v.is_null()) return std::nullopt;
                if (auto problem = CheckPath(v, ctx)) return problem;
                const auto& path = v.get_ref<const std::string&>();
                // The check goes by the type names declared for the path, not by live components.
                // An object without a fitting type is refused here, not left as a null reference.
                for (auto& typeName : ctx.typesAt[path]) {
                  auto* declared = ctx.registry.FindComponent(typeName);
                  if (declared && declared->ReferableAs(target)) return std::nullopt;
                }
                return Fail("the object at '" + path + "' has no component of the kind needed");
              },
              [wrap, firstOn](const Json& v, BuildContext& ctx) {
                // Looks at the components the object has at this moment, so they must be attached
                // before references are made; otherwise the reference comes out null.
                return wrap(v.is_null() ? nullptr : firstOn(ctx.objects.at(v.get<std::string>())));
              },
              [wrap, firstOn](std::string_view t, const RuntimeContext& ctx,
                              std::string& error) -> std::optional<std::any> {
                std::string ambiguous;
                auto* component = firstOn(ctx.FindObject(t, &ambiguous));
                if (!component) {
                  error = ambiguous.empty()
                              ? "no object named '" + std::string(t) + "' with the component needed"
                              : ambiguous;
                  return std::nullopt;
                }
                return wrap(component);
              }});
}

// Turns a JSON list of calls into functions for an event. The check compares each call with the
// operation's parameters, the make function prepares the fixed arguments, and Invoke picks the
// instance each time the event fires.
const ValueType& Registry::AddBindings(
    std::type_index type, std::vector<const ValueType*> eventArgs,
    std::function<std::any(std::vector<std::function<void(std::vector<std::any>&)>>)> makeEvent) {
  auto check = [eventArgs](const Json& v, PrepareContext& ctx) -> Check {
    if (!v.is_array()) return Fail("expected a list of bindings {\"call\": \"Type.Operation\"}");
    for (size_t i = 0; i < v.size(); ++i) {
      const Json& b = v[i];
      auto at = [i](Check c) { return Below(std::to_string(i), c); };
      if (!b.is_object() || !b.contains("call") || !b["call"].is_string()) {
        return at(Fail("expected {\"call\": \"Type.Operation\", \"args\": [...]}"));
      }
      for (auto& [key, item] : b.items()) {
        // Unknown keys are refused so that a misspelled "args" or "target" does not pass as an
        // omitted one.
        if (key != "call" && key != "args" && key != "target") {
          return at(Below(key, Fail("unknown key of a binding")));
        }
      }
      const auto& name = b["call"].get_ref<const std::string&>();
      const Operation* op = ctx.registry.FindOperation(name);
      if (!op) return at(Below("call", Fail("unknown operation '" + name + "'")));
      Json args = b.value("args", Json::array());
      if (!args.is_array()) return at(Below("args", Fail("expected a list of arguments")));
      size_t given = args.size(), wanted = op->params.size();
      // The event supplies the trailing arguments only if the written ones leave exactly that many
      // open. For an operation with one parameter on an event with one value, [] takes the event's
      // value, while one written argument is used instead of it.
      bool takesEvent = given + eventArgs.size() == wanted && !eventArgs.empty();
      if (given != wanted && !takesEvent) {
        return at(Below("args", Fail(name + " takes " + std::to_string(wanted) +
                                     " argument(s), not " + std::to_string(given))));
      }
      for (size_t a = 0; a < given; ++a) {
        if (auto p = op->params[a]->check(args[a], ctx)) {
          return at(Below("args", Below(std::to_string(a), p)));
        }
      }
      if (takesEvent) {
        for (size_t e = 0; e < eventArgs.size(); ++e) {
          // Types are compared by the address of their description, so the event's value must be
          // of the very same registered type: an int is not converted to a float parameter.
          if (op->params[given + e] != eventArgs[e]) {
            return at(Fail(name + " cannot take this control's value (" + eventArgs[e]->name +
                           ") as argument " + std::to_string(given + e + 1)));
          }
        }
      }
      if (b.contains("target")) {
        // Unlike an object reference, a target cannot be null; leaving the key out is the way to
        // let the registry choose the instance.
        if (auto p = CheckPath(b["target"], ctx)) return at(Below("target", p));
      }
    }
    return std::nullopt;
  };
  auto make = [this, makeEvent](const Json& v, BuildContext& ctx) {
    std::vector<std::function<void(std::vector<std::any>&)>> calls;
    for (auto& b : v) {
      const Operation* op = FindOperation(b["call"].get<std::string>());
      std::vector<std::any> args;
      for (size_t a = 0; b.contains("args") && a < b["args"].size(); ++a) {
        // Fixed arguments are built once, at load, and copied for each firing.
        args.push_back(op->params[a]->make(b["args"][a], ctx));
      }
      // A handle, because the object may be destroyed before the event fires. `hasTarget` is kept
      // apart so that a lost target makes the call do nothing instead of landing on some other
      // instance.
      engine::Handle<engine::GameObject> target;
      if (b.contains("target")) target = ctx.objects.at(b["target"].get<std::string>());
      bool hasTarget = b.contains("target");
      engine::World* world = &ctx.world;
      // Holds the registry, the operation and the world by pointer, so all three must outlive the
      // event.
      calls.push_back([this, op, args, target, hasTarget, world](std::vector<std::any>& extra) {
        std::vector<std::any> all = args;
        // Mirrors the check: with a full set of written arguments, the event's own values are
        // dropped.
        if (all.size() < op->params.size()) {
          for (auto& e : extra) all.push_back(e);
        }
        Invoke(*world, *op, std::move(all), hasTarget ? target.Get() : nullptr, hasTarget);
      });
    }
    return makeEvent(std::move(calls));
  };
  return Add(type, {"bindings", check, make, {}});
}

// Does not compare `args` with the operation's parameters, so callers must pass the right number
// and types. Returns false, with a line in the trace, when there is no live instance.
bool Registry::Invoke(engine::World& world, const Operation& op, std::vector<std::any> args,
                      engine::GameObject* target, bool targetGiven) const {
  const ComponentType* type = OwnerOf(op);
  engine::Component* instance = nullptr;
  if (targetGiven) {
    // The bound object may be gone by now: then there is nothing to call.
    for (size_t i = 0; target && i < target->components().size() && !instance; ++i) {
      auto& c = target->components()[i];
      if (c->IsAlive() && type->isInstance(*c)) instance = c.get();
    }
  } else {
    instance = FindInstance(world, *type);
  }
  if (!instance) {
    world.trace().Write("log", op.name + ": no live " + type->name);
    return false;
  }
  op.call(*instance, args);
  return true;
}

const std::vector<const ComponentType*>& Registry::ObjectFieldOwners(std::string_view field) const {
  // An unknown field gives a shared empty list, so callers can loop over the result without a null
  // test.
  static const std::vector<const ComponentType*> none;
  auto it = objectFieldOwners_.find(field);
  return it == objectFieldOwners_.end() ? none : it->second;
}

const ComponentType* Registry::FindComponent(std::string_view name) const {
  auto it = components_.find(name);
  return it == components_.end() ? nullptr : &it->second;
}

const ComponentType* Registry::FindComponent(std::type_index type) const {
  auto it = componentByType_.find(type);
  return it == componentByType_.end() ? nullptr : it->second;
}

const Operation* Registry::FindOperation(std::string_view qualified) const {
  // Splits at the first dot: "MusicPlayer.Play" looks for the type "MusicPlayer" and then for its
  // operation "Play". A name without a dot is never an operation.
  auto dot = qualified.find('.');
  if (dot == std::string_view::npos) return nullptr;
  const ComponentType* type = FindComponent(qualified.substr(0, dot));
  if (!type) return nullptr;
  auto it = type->ops.find(qualified.substr(dot + 1));
  return it == type->ops.end() ? nullptr : &it->second;
}

const ComponentType* Registry::OwnerOf(const Operation& op) const {
  // An operation's name is kept in its full form, "Type.Operation", so the part before the dot
  // leads back to its type.
  return FindComponent(std::string_view(op.name).substr(0, op.name.find('.')));
}

// Prefers the first instance on an active object and falls back to the first live one, so an
// operation can still reach a component on a hidden object, such as one that shows it.
engine::Component* Registry::FindInstance(const engine::World& world,
                                          const ComponentType& type) const {
  engine::Component* firstLive = nullptr;
  engine::Component* firstActive = nullptr;
  world.ForEachObject([&](engine::GameObject& object) {
    // Returning from the visitor does not stop the walk, so this skips the remaining objects once
    // the answer is known.
    if (firstActive) return;
    for (auto& c : object.components()) {
      if (!c->IsAlive() || !type.isInstance(*c)) continue;
      if (!firstLive) firstLive = c.get();
      if (object.activeInHierarchy()) {
        firstActive = c.get();
        return;
      }
    }
  });
  return firstActive ? firstActive : firstLive;
}

}  // namespace scenes
