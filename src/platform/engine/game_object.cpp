#include "platform/engine/game_object.h"

#include "platform/engine/world.h"

namespace engine {

GameObject::GameObject(World& world, std::string name, GameObject* parent)
    : world_(&world), name_(std::move(name)), parent_(parent) {
  if (parent) sceneIndex_ = parent->sceneIndex_;
}

GameObject::~GameObject() {
  MarkDead();
  for (auto& c : components_) c->destroying_ = true;
}

GameObject& GameObject::AddChild(std::string name, bool active) {
  auto child = std::make_unique<GameObject>(*world_, std::move(name), this);
  child->activeSelf_ = active;
  GameObject& ref = *child;
  children_.push_back(std::move(child));
  // A child added to an object on its way out (from a destroy hook) goes with it, unstarted.
  if (destroying_) {
    ref.MarkDestroying();
    ref.hooksDone_ = true;
  } else {
    ref.RefreshActive(activeInHierarchy_);
  }
  return ref;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  component->owner_ = this;
  Component& ref = *component;
  components_.push_back(std::move(component));
  // Refused in effect: a component added to an object on its way out is dead from the start,
  // never registered with the frame and never hooked.
  if (destroying_) {
    ref.destroying_ = true;
    ref.MarkDead();
    return;
  }
  world_->Register(ref);
  if (activeInHierarchy_) world_->ActivateComponent(ref);
}

void GameObject::SetActive(bool active) {
  if (destroying_) return;
  activeClaim_.Take();
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  world_->trace().Write("active", name_ + (active ? " true" : " false"));
  RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void GameObject::RefreshActive(bool parentActive) {
  bool effective = parentActive && activeSelf_ && !destroying_;
  if (effective != activeInHierarchy_) {
    activeInHierarchy_ = effective;
    // Hooks may change this object again; stop as soon as the state we act on is stale.
    for (size_t i = 0; i < components_.size() && activeInHierarchy_ == effective; ++i) {
      Component& c = *components_[i];
      if (effective) {
        world_->ActivateComponent(c);
      } else {
        world_->StopRoutines(c);
        if (c.enabled_) {
          c.enabled_ = false;
          c.OnDisable();
        }
      }
    }
  }
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshActive(activeInHierarchy_);
}

void GameObject::Destroy() {
  if (destroying_) return;
  MarkDestroying();
  world_->destroyPending_ = true;
}

void GameObject::MarkDestroying() {
  if (destroying_) return;
  destroying_ = true;
  MarkDead();
  for (auto& c : components_) {
    c->destroying_ = true;
    c->MarkDead();
    world_->StopRoutines(*c);
  }
  for (auto& child : children_) child->MarkDestroying();
}

void GameObject::RunDestroyHooks() {
  if (hooksDone_) return;
  hooksDone_ = true;
  // Hooks may add to these lists (additions are dead on arrival), so walk by index over what
  // was there when the walk began.
  for (size_t i = 0, n = children_.size(); i < n; ++i) children_[i]->RunDestroyHooks();
  for (size_t i = 0, n = components_.size(); i < n; ++i) {
    Component& c = *components_[i];
    if (c.enabled_) {
      c.enabled_ = false;
      c.OnDisable();
    }
    if (c.created_) c.OnDestroy();
  }
}

bool GameObject::Pinned() const {
  if (IsPinned()) return true;
  for (auto& c : components_) {
    if (c->IsPinned()) return true;
  }
  for (auto& child : children_) {
    if (child->Pinned()) return true;
  }
  return false;
}

void GameObject::SurviveSceneChange() {
  GameObject* root = this;
  while (root->parent_) root = root->parent_;
  root->survives_ = true;
}

void GameObject::SetSceneIndex(int index) {
  sceneIndex_ = index;
  for (auto& child : children_) child->SetSceneIndex(index);
}

GameObject* GameObject::Find(std::string_view path) const {
  const GameObject* node = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty()) continue;
    const GameObject* next = nullptr;
    for (auto& child : node->children_) {
      if (!child->destroying_ && child->name_ == part) {
        next = child.get();
        break;
      }
    }
    if (!next) return nullptr;
    node = next;
  }
  return const_cast<GameObject*>(node);
}

std::string GameObject::Path() const {
  return (parent_ ? parent_->Path() : std::string()) + "/" + name_;
}

}  // namespace engine
