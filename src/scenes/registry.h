// What a scene file may name: component types with their fields and callable operations,
// records, enums and assets. Loading validates a file against it; controls' bindings and the
// scenario runner's `call` invoke operations through it.
//
//   registry.Component<Button>("Button").Field("interactable", &Button::interactable);
//   registry.Component<Menu>("Menu").Op("ShowHome", &Menu::ShowHome);
#pragma once

#include <algorithm>
#include <any>
#include <concepts>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <variant>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"
#include "platform/engine/listener_list.h"
#include "scenes/asset_store.h"
#include "scenes/value_type.h"

namespace scenes {

// Picks one form of an overloaded member function by its parameter types, without a cast:
//   .Op("ClickClip", Params<Clip>::Of(&SoundManager::Click))
template <class... P>
struct Params {
  template <class R, class C>
  static constexpr auto Of(R (C::*fn)(P...)) {
    return fn;
  }
};

struct Operation {
  std::string name;  // "Type.Op"
  std::vector<const ValueType*> params;
  std::function<void(engine::Component&, std::vector<std::any>&)> call;
};

struct FieldInfo {
  const ValueType* type = nullptr;
  std::function<void(engine::Component&, std::any&)> set;
};

// A field's value as checks read it: bools, whole numbers, numbers and texts. References read
// as the name of the object they refer to ("none" for none), enums and assets by name, lists
// of those as the names joined by commas (other lists as their length), listener lists as the
// number of their listeners.
using FieldReading = std::variant<bool, long long, double, std::string>;
// As a check writes it: true/false, digits, a number to nine significant digits, the text.
std::string Text(const FieldReading& reading);

struct ComponentType {
  std::string name;
  std::function<engine::Component&(engine::GameObject&)> add;
  std::function<bool(const engine::Component&)> isInstance;
  // The classes a reference field may hold this type as: its own, engine::Component and the
  // bases declared with As<Base>(). Loading checks references from these alone, because
  // building a component to ask it would start the devices and threads that some of them own.
  std::vector<std::type_index> referableAs;
  bool ReferableAs(std::type_index cls) const {
    return std::find(referableAs.begin(), referableAs.end(), cls) != referableAs.end();
  }
  std::map<std::string, FieldInfo, std::less<>> fields;
  std::map<std::string, Operation, std::less<>> ops;
  // Fields a check may read (`expect field`): every registered field and probe of a readable
  // type; a record's fields as "field.subfield".
  std::map<std::string, std::function<FieldReading(const engine::Component&)>, std::less<>> readers;
  // Fields that refer to an object (directly or through one of its components): how a
  // scenario's NAME is found. Null when the field refers to nothing live.
  std::map<std::string, std::function<engine::GameObject*(const engine::Component&)>, std::less<>>
      objectFields;
  // The system's own classes, as against the platform's widgets: their field names are NAMEs.
  bool system = false;
};

class Registry {
 public:
  Registry();
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  template <class T>
  class ComponentBuilder {
   public:
    ComponentBuilder(Registry& r, ComponentType& t) : registry_(r), type_(t) {}
    // A base class that reference fields may name to hold this type.
    template <class Base>
    ComponentBuilder& As() {
      static_assert(std::is_base_of_v<engine::Component, Base> && std::is_base_of_v<Base, T>);
      if (!type_.ReferableAs(typeid(Base))) type_.referableAs.push_back(typeid(Base));
      return *this;
    }
    template <class M, class C>
    ComponentBuilder& Field(std::string name, M C::*member) {
      static_assert(std::is_base_of_v<C, T>);
      RefuseTwice(type_.fields.contains(name), "field", name);
      Readers(name, member);
      type_.fields[std::move(name)] =
          FieldInfo{&registry_.TypeOf<M>(), [member](engine::Component& c, std::any& v) {
                      static_cast<T&>(c).*member = std::any_cast<M>(std::move(v));
                    }};
      return *this;
    }
    // A field kept in a part the component owns (the phone controller's screen objects),
    // reached through `part` and named, set and read as the component's own.
    template <class M, class P, class C>
    ComponentBuilder& Field(std::string name, P& (C::*part)(), M P::*member) {
      static_assert(std::is_base_of_v<C, T>);
      RefuseTwice(type_.fields.contains(name), "field", name);
      // Reaching the part may make it; the value read is the scene's all the same.
      Readers<M>(name, [part, member](const T& c) -> const M& {
        return (const_cast<T&>(c).*part)().*member;
      });
      type_.fields[std::move(name)] =
          FieldInfo{&registry_.TypeOf<M>(), [part, member](engine::Component& c, std::any& v) {
                      (static_cast<T&>(c).*part)().*member = std::any_cast<M>(std::move(v));
                    }};
      return *this;
    }
    // A field whose scene value must also pass `limit` (see AtMost, MaxLength): values that
    // would make the app run away (a million particles a second, a book in a label) are
    // refused when the scene is read.
    template <class M, class C>
    ComponentBuilder& Field(std::string name, M C::*member,
                            std::function<Check(const Json&)> limit) {
      Field(name, member);
      type_.fields[name].type = &registry_.Limited(registry_.TypeOf<M>(), std::move(limit));
      return *this;
    }
    // State a check may read but the scene may not set.
    template <class M, class C>
    ComponentBuilder& Probe(std::string name, M C::*member) {
      static_assert(std::is_base_of_v<C, T>);
      RefuseTwice(type_.readers.contains(name), "field", name);
      if (!Readers(name, member)) {
        throw std::logic_error("registry: probe " + type_.name + "." + name + " is not readable");
      }
      return *this;
    }
    // A constant of the class (a static member), read as a probe.
    template <class M>
    ComponentBuilder& Probe(std::string name, const M* constant) {
      RefuseTwice(type_.readers.contains(name), "field", name);
      auto readings = registry_.template ReadingsOf<M>();
      if (readings.empty()) {
        throw std::logic_error("registry: probe " + type_.name + "." + name + " is not readable");
      }
      for (const auto& [suffix, reading] : readings) {
        auto read = reading;  // a lambda cannot capture a structured binding everywhere yet
        type_.readers[suffix.empty() ? name : name + "." + suffix] =
            [constant, read](const engine::Component&) { return read(*constant); };
      }
      return *this;
    }
    template <class R, class C, class... P>
    ComponentBuilder& Op(std::string name, R (C::*fn)(P...)) {
      static_assert(std::is_base_of_v<C, T>);
      RefuseTwice(type_.ops.contains(name), "operation", name);
      Operation op{type_.name + "." + name, {&registry_.TypeOf<std::decay_t<P>>()...}, {}};
      op.call = [fn](engine::Component& c, std::vector<std::any>& args) {
        CallWith(static_cast<T&>(c), fn, args, std::index_sequence_for<P...>{});
      };
      type_.ops[std::move(name)] = std::move(op);
      return *this;
    }

   private:
    // Adds what checks may read of the field; false when nothing of it is readable.
    template <class M, class C>
    bool Readers(const std::string& name, M C::*member) {
      return Readers<M>(name, [member](const T& c) -> const M& { return c.*member; });
    }
    // The same for a field reached through `get`, such as one kept in a part of the component.
    template <class M, class Get>
    bool Readers(const std::string& name, Get get) {
      auto readings = registry_.template ReadingsOf<M>();
      for (const auto& [suffix, reading] : readings) {
        auto read = reading;  // a lambda cannot capture a structured binding everywhere yet
        type_.readers[suffix.empty() ? name : name + "." + suffix] =
            [get, read](const engine::Component& c) { return read(get(static_cast<const T&>(c))); };
      }
      if constexpr (IsReference<M>()) {
        type_.objectFields[name] = [get](const engine::Component& c) {
          return ObjectOf(get(static_cast<const T&>(c)));
        };
        if (type_.system) {
          auto& owners = registry_.objectFieldOwners_[name];
          if (std::find(owners.begin(), owners.end(), &type_) == owners.end()) {
            owners.push_back(&type_);
          }
        }
      }
      return !readings.empty();
    }
    // Two registrations under one name would silently replace the first.
    void RefuseTwice(bool taken, const char* what, const std::string& name) const {
      if (taken) {
        throw std::logic_error("registry: " + std::string(what) + " " + type_.name + "." + name +
                               " registered twice");
      }
    }
    template <class R, class C, class... P, size_t... I>
    static void CallWith(T& target, R (C::*fn)(P...), std::vector<std::any>& args,
                         std::index_sequence<I...>) {
      (target.*fn)(std::any_cast<std::decay_t<P>>(std::move(args[I]))...);
    }
    Registry& registry_;
    ComponentType& type_;
  };

  template <class T>
  class RecordBuilder {
   public:
    RecordBuilder(Registry& r, ValueType& record) : registry_(r), record_(record) {}
    template <class M>
    RecordBuilder& Field(std::string name, M T::*member) {
      Probe(name, member);
      registry_.AddRecordField(record_, std::move(name), registry_.TypeOf<M>(),
                               [member](std::any& record, std::any& value) {
                                 std::any_cast<T&>(record).*member =
                                     std::any_cast<M>(std::move(value));
                               });
      return *this;
    }

    // State of the record a check may read but the scene may not set.
    template <class M>
    RecordBuilder& Probe(const std::string& name, M T::*member) {
      auto& readings = registry_.recordReadings_[typeid(T)];
      for (const auto& [suffix, reading] : registry_.template ReadingsOf<M>()) {
        auto read = reading;  // a lambda cannot capture a structured binding everywhere yet
        readings.emplace_back(suffix.empty() ? name : name + "." + suffix,
                              [member, read](const void* record) {
                                return read(static_cast<const T*>(record)->*member);
                              });
      }
      return *this;
    }

   private:
    Registry& registry_;
    ValueType& record_;
  };

  template <class T>
  ComponentBuilder<T> Component(std::string name) {
    static_assert(std::is_base_of_v<engine::Component, T>);
    auto& type = components_[name];
    type.name = name;
    type.system = registeringSystem_;
    type.add = [](engine::GameObject& o) -> engine::Component& { return o.AddComponent<T>(); };
    type.isInstance = [](const engine::Component& c) {
      return dynamic_cast<const T*>(&c) != nullptr;
    };
    componentByType_[typeid(T)] = &type;
    ComponentBuilder<T> builder(*this, type);
    builder.template As<T>().template As<engine::Component>();
    return builder;
  }

  // A plain struct written as a JSON object of its fields; missing fields keep their default.
  template <class T>
  RecordBuilder<T> Record(std::string name) {
    ValueType& record = AddRecord(typeid(T), std::move(name), [] { return std::any(T{}); });
    return RecordBuilder<T>(*this, record);
  }

  template <class T>
  void Enum(std::string name, std::vector<std::pair<std::string, T>> values) {
    std::vector<std::pair<std::string, std::any>> anyValues;
    for (auto& [text, value] : values) anyValues.emplace_back(text, std::any(value));
    enumNames_[typeid(T)] = [values](const std::any& v) {
      const T& wanted = std::any_cast<const T&>(v);
      for (auto& [text, value] : values) {
        if (value == wanted) return text;
      }
      return std::string("?");
    };
    AddEnum(typeid(T), std::move(name), std::move(anyValues));
  }

  // How checks read a value type that is neither a scalar nor composed (points, devices).
  template <class T>
  void Reading(std::function<FieldReading(const T&)> read) {
    customReadings_[typeid(T)] = [read](const void* v) { return read(*static_cast<const T*>(v)); };
  }

  // Component types registered from now on are the system's own (see ComponentType::system).
  void BeginSystemTypes() { registeringSystem_ = true; }

  // How checks read a value of type M: (suffix, reader) pairs, the suffix empty for the value
  // itself and "field" or "field.subfield" for a record's fields. Empty: nothing to read.
  template <class M>
  std::vector<std::pair<std::string, std::function<FieldReading(const M&)>>> ReadingsOf() const {
    using Read = std::function<FieldReading(const M&)>;
    std::vector<std::pair<std::string, Read>> out;
    if constexpr (std::is_same_v<M, bool> || std::is_same_v<M, std::string>) {
      out.emplace_back("", [](const M& v) { return FieldReading(v); });
    } else if constexpr (std::is_same_v<M, std::string_view>) {
      out.emplace_back("", [](const M& v) { return FieldReading(std::string(v)); });
    } else if constexpr (std::is_integral_v<M>) {
      out.emplace_back("", [](const M& v) { return FieldReading(static_cast<long long>(v)); });
    } else if constexpr (std::is_floating_point_v<M>) {
      out.emplace_back("", [](const M& v) { return FieldReading(static_cast<double>(v)); });
    } else if constexpr (std::is_enum_v<M>) {
      if (auto it = enumNames_.find(typeid(M)); it != enumNames_.end()) {
        auto name = it->second;
        out.emplace_back("", [name](const M& v) { return FieldReading(name(std::any(v))); });
      }
    } else if constexpr (IsReference<M>()) {
      out.emplace_back("", [](const M& v) {
        engine::GameObject* object = ObjectOf(v);
        return FieldReading(object ? object->name() : std::string("none"));
      });
    } else if constexpr (IsSmartPointer<M>::value) {
      // Assets and devices by name; other things by whether there is one.
      if constexpr (IsSmartPointer<M>::kNamed) {
        out.emplace_back("", [](const M& v) { return FieldReading(v ? v->name : "none"); });
      } else {
        out.emplace_back("", [](const M& v) { return FieldReading(v != nullptr); });
      }
    } else if constexpr (IsEvent<M>::value) {
      out.emplace_back("",
                       [](const M& v) { return FieldReading(static_cast<long long>(v.Count())); });
    } else if constexpr (IsVector<M>::value) {
      auto items = ReadingsOf<typename M::value_type>();
      Read read = [](const M& v) { return FieldReading(static_cast<long long>(v.size())); };
      if (!items.empty() && items.front().first.empty()) {
        read = [item = items.front().second](const M& v) {
          std::string joined;
          for (size_t i = 0; i < v.size(); ++i) {
            FieldReading r = item(v[i]);
            if (i > 0) joined += ',';
            joined += Text(r);
          }
          return FieldReading(std::move(joined));
        };
      }
      out.emplace_back("", std::move(read));
    } else if constexpr (std::is_class_v<M>) {
      if (auto it = customReadings_.find(typeid(M)); it != customReadings_.end()) {
        out.emplace_back("", [read = it->second](const M& v) { return read(&v); });
      } else if (auto it = recordReadings_.find(typeid(M)); it != recordReadings_.end()) {
        for (const auto& [suffix, reading] : it->second) {
          auto read = reading;  // a lambda cannot capture a structured binding everywhere yet
          out.emplace_back(suffix, [read](const M& v) { return read(&v); });
        }
      }
    }
    return out;
  }

  // Fields of type std::shared_ptr<const T> name a file under the assets folder.
  template <class T>
  void Asset(
      std::string name,
      std::function<std::shared_ptr<const T>(const std::filesystem::path&, std::string&)> load) {
    AssetStore::Loader loader = [load](const std::filesystem::path& p, std::string& error) {
      return std::static_pointer_cast<const void>(load(p, error));
    };
    AddAsset(typeid(std::shared_ptr<const T>), typeid(T), std::move(name), std::move(loader),
             [](std::shared_ptr<const void> p) {
               return std::any(std::static_pointer_cast<const T>(std::move(p)));
             });
  }

  // A value type written by hand (vectors of two numbers, colours...).
  void Value(std::type_index type, ValueType value);

  // The value type of T, composing vectors, references, handles and listener lists.
  template <class T>
  const ValueType& TypeOf() {
    if (auto* known = Find(typeid(T))) return *known;
    if constexpr (IsVector<T>::value) {
      return AddVector(
          typeid(T), TypeOf<typename T::value_type>(), [] { return std::any(T{}); },
          [](std::any& list, std::any& item) {
            std::any_cast<T&>(list).push_back(
                std::any_cast<typename T::value_type>(std::move(item)));
          });
    } else if constexpr (std::is_same_v<T, engine::GameObject*>) {
      return AddObjectRef();
    } else if constexpr (std::is_pointer_v<T>) {
      using C = std::remove_cv_t<std::remove_pointer_t<T>>;
      static_assert(std::is_base_of_v<engine::Component, C>, "unsupported pointer field");
      return AddComponentRef(
          typeid(T), typeid(C),
          [](engine::Component* c) { return std::any(static_cast<T>(dynamic_cast<C*>(c))); },
          [](const engine::Component& c) { return dynamic_cast<const C*>(&c) != nullptr; });
    } else if constexpr (IsHandle<T>::value) {
      using C = typename IsHandle<T>::Target;
      if constexpr (std::is_same_v<C, engine::GameObject>) {
        return AddObjectHandle();
      } else {
        return AddComponentRef(
            typeid(T), typeid(C),
            [](engine::Component* c) { return std::any(T(dynamic_cast<C*>(c))); },
            [](const engine::Component& c) { return dynamic_cast<const C*>(&c) != nullptr; });
      }
    } else if constexpr (IsEvent<T>::value) {
      return IsEvent<T>::Make(*this);
    } else {
      throw std::logic_error(std::string("no scene value type for ") + typeid(T).name());
    }
  }

  const ComponentType* FindComponent(std::string_view name) const;
  const ComponentType* FindComponent(std::type_index type) const;
  // "Type.Op"
  const Operation* FindOperation(std::string_view qualified) const;
  const ComponentType* OwnerOf(const Operation& op) const;
  // The first live, effectively active instance in the world, else the first live one.
  engine::Component* FindInstance(const engine::World& world, const ComponentType& type) const;
  // The system's classes with a field of that name referring to an object, in registration order.
  const std::vector<const ComponentType*>& ObjectFieldOwners(std::string_view field) const;

  // Calls op on target's instance of its type, or on the first live instance in the world;
  // a call that finds none writes a log line and returns false.
  bool Invoke(engine::World& world, const Operation& op, std::vector<std::any> args,
              engine::GameObject* target = nullptr, bool targetGiven = false) const;

  // Used by the listener-list value types.
  const ValueType& AddBindings(
      std::type_index type, std::vector<const ValueType*> eventArgs,
      std::function<std::any(std::vector<std::function<void(std::vector<std::any>&)>>)> makeEvent);

 private:
  template <class T>
  struct IsVector : std::false_type {};
  template <class U, class A>
  struct IsVector<std::vector<U, A>> : std::true_type {};
  template <class T>
  struct IsHandle : std::false_type {};
  template <class U>
  struct IsHandle<engine::Handle<U>> : std::true_type {
    using Target = U;
  };
  template <class T>
  struct IsEvent : std::false_type {};
  template <class... A>
  struct IsEvent<engine::Event<A...>> : std::true_type {
    static const ValueType& Make(Registry& r) {
      using Calls = std::vector<std::function<void(std::vector<std::any>&)>>;
      return r.AddBindings(typeid(engine::Event<A...>), {&r.TypeOf<std::decay_t<A>>()...},
                           [](Calls calls) {
                             engine::Event<A...> event;
                             for (auto& call : calls) {
                               event.AddListener([call](A... a) {
                                 std::vector<std::any> extra{std::any(std::decay_t<A>(a))...};
                                 call(extra);
                               });
                             }
                             return std::any(std::move(event));
                           });
    }
  };

  template <class U>
  static constexpr bool HasName = requires(const U& u) {
    { u.name } -> std::convertible_to<std::string>;
  };
  template <class T>
  struct IsSmartPointer : std::false_type {};
  template <class U>
  struct IsSmartPointer<std::shared_ptr<U>> : std::true_type {
    static constexpr bool kNamed = HasName<U>;
  };
  template <class U, class D>
  struct IsSmartPointer<std::unique_ptr<U, D>> : std::true_type {
    static constexpr bool kNamed = HasName<U>;
  };
  template <class M>
  static constexpr bool IsReference() {
    if constexpr (std::is_pointer_v<M>) {
      using C = std::remove_cv_t<std::remove_pointer_t<M>>;
      return std::is_same_v<C, engine::GameObject> || std::is_base_of_v<engine::Component, C>;
    } else if constexpr (IsHandle<M>::value) {
      using C = typename IsHandle<M>::Target;
      return std::is_same_v<C, engine::GameObject> || std::is_base_of_v<engine::Component, C>;
    } else {
      return false;
    }
  }
  // The live object a reference field refers to (the object of a component it refers to).
  template <class M>
  static engine::GameObject* ObjectOf(const M& ref) {
    const auto* target = [&] {
      if constexpr (std::is_pointer_v<M>) {
        return ref;
      } else {
        return ref.Get();
      }
    }();
    if (!target || !target->IsAlive()) return nullptr;
    using C = std::remove_cv_t<std::remove_pointer_t<decltype(target)>>;
    if constexpr (std::is_same_v<C, engine::GameObject>) {
      return const_cast<engine::GameObject*>(target);
    } else {
      return &target->gameObject();
    }
  }

  const ValueType* Find(std::type_index type) const;
  ValueType& Add(std::type_index type, ValueType value);
  const ValueType& Limited(const ValueType& type, std::function<Check(const Json&)> limit);
  ValueType& AddRecord(std::type_index type, std::string name, std::function<std::any()> make);
  void AddRecordField(ValueType& record, std::string name, const ValueType& type,
                      std::function<void(std::any&, std::any&)> set);
  void AddEnum(std::type_index type, std::string name,
               std::vector<std::pair<std::string, std::any>> values);
  void AddAsset(std::type_index valueType, std::type_index assetType, std::string name,
                AssetStore::Loader loader,
                std::function<std::any(std::shared_ptr<const void>)> wrap);
  const ValueType& AddVector(std::type_index type, const ValueType& item,
                             std::function<std::any()> makeEmpty,
                             std::function<void(std::any&, std::any&)> append);
  const ValueType& AddObjectRef();
  const ValueType& AddObjectHandle();
  // A field holding a C* or Handle<C> (type); target is typeid(C).
  const ValueType& AddComponentRef(std::type_index type, std::type_index target,
                                   std::function<std::any(engine::Component*)> wrap,
                                   std::function<bool(const engine::Component&)> isInstance);

  std::map<std::type_index, std::unique_ptr<ValueType>> values_;
  std::vector<std::unique_ptr<ValueType>> limited_;
  std::map<std::string, ComponentType, std::less<>> components_;
  std::map<std::type_index, ComponentType*> componentByType_;
  struct RecordFields;
  std::map<const ValueType*, std::shared_ptr<RecordFields>> records_;
  std::map<std::type_index, std::function<std::string(const std::any&)>> enumNames_;
  std::map<std::type_index, std::function<FieldReading(const void*)>> customReadings_;
  std::map<std::type_index,
           std::vector<std::pair<std::string, std::function<FieldReading(const void*)>>>>
      recordReadings_;
  bool registeringSystem_ = false;
  std::map<std::string, std::vector<const ComponentType*>, std::less<>> objectFieldOwners_;
};

}  // namespace scenes
