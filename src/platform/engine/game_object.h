// A node of the scene tree: name, own and effective active state, components, children.
// Destruction is deferred to the end of the frame; handles read dead from the moment of Destroy.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/claim.h"
#include "platform/engine/component.h"
#include "platform/engine/handle.h"

namespace engine {

class World;

class GameObject : public Living {
 public:
  GameObject(World& world, std::string name, GameObject* parent);
  ~GameObject() override;

  const std::string& name() const { return name_; }
  GameObject* parent() const { return parent_; }
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
  World& world() const { return *world_; }
  int sceneIndex() const { return sceneIndex_; }

  GameObject& AddChild(std::string name, bool active = true);

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    Attach(std::move(component));
    return ref;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && t->IsAlive()) return t;
    }
    return nullptr;
  }
  template <class T>
  T* GetComponentInChildren() const {
    if (auto* t = GetComponent<T>()) return t;
    for (auto& child : children_) {
      if (auto* t = child->GetComponentInChildren<T>()) return t;
    }
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Changes the own flag; hooks of components whose effective state changes run at once.
  // Every call claims the active state (see claim.h), changed or not.
  void SetActive(bool active);
  // A ticket on the active state for a delayed step; taking it is a claim too.
  ClaimTicket ClaimActive() { return activeClaim_.Take(); }
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }

  // Deferred to the end of the frame; the object, its subtree and their components read dead
  // at once (the disable and destroy hooks run at the end of the frame). Children and
  // components added to an object on its way out are dead on arrival.
  void Destroy();
  bool IsDestroying() const { return destroying_; }

  // Marks a root object (or the root of this object) to survive a change of scene.
  void SurviveSceneChange();
  bool survivesSceneChange() const { return survives_; }

  // Finds a descendant by relative path "a/b/c".
  GameObject* Find(std::string_view path) const;
  // "/Root/Child/Grandchild".
  std::string Path() const;

 private:
  friend class World;
  void Attach(std::unique_ptr<Component> component);
  void RefreshActive(bool parentActive);
  void MarkDestroying();
  void RunDestroyHooks();
  void SetSceneIndex(int index);
  // This object, a component or a descendant is the receiver of a listener still running.
  bool Pinned() const;

  World* world_;
  std::string name_;
  GameObject* parent_;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroying_ = false;
  bool hooksDone_ = false;  // disable and destroy hooks have run
  bool survives_ = false;
  int sceneIndex_ = -1;
  Claim activeClaim_{*this};
};

}  // namespace engine
