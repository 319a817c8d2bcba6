// Type-indexed registry of the platform services a world runs with (audio, preferences,
// connectivity, ad SDKs...). Components reach the platform only through it.
#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>

namespace engine {

class Services {
 public:
  // Registers a service the caller keeps alive.
  template <class T>
  void Provide(T* service) {
    entries_[typeid(T)] = std::shared_ptr<void>(service, [](void*) {});
  }
  // Registers a service the registry owns.
  template <class T>
  void Own(std::shared_ptr<T> service) {
    entries_[typeid(T)] = std::move(service);
  }
  // Drops every entry (owned services are destroyed), newest kind last.
  void Clear() { entries_.clear(); }

  template <class T>
  T* Find() const {
    auto it = entries_.find(typeid(T));
    return it == entries_.end() ? nullptr : static_cast<T*>(it->second.get());
  }
  template <class T>
  T& Get() const {
    if (T* s = Find<T>()) return *s;
    throw std::logic_error(std::string("service not provided: ") + typeid(T).name());
  }

 private:
  std::map<std::type_index, std::shared_ptr<void>> entries_;
};

}  // namespace engine
