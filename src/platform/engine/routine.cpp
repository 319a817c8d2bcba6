/*
 * Hands control between nested coroutines by returning the handle to run next, while the shared
 * entry's current follows the innermost one, which World resumes.
 */
#include "platform/engine/routine.h"

#include "platform/engine/world.h"

namespace engine {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
  auto& promise = h.promise();
  if (promise.continuation) {
    if (promise.entry) promise.entry->current = promise.continuation;
    return promise.continuation;
  }
  // With no parent, control returns to World::Resume, which finds the root done and destroys it.
  return std::noop_coroutine();
}

std::coroutine_handle<> Routine::await_suspend(
    std::coroutine_handle<promise_type> parent) noexcept {
  auto& child = handle_.promise();
  // The child shares the parent's entry, so a wait inside it holds up the whole chain.
  child.entry = parent.promise().entry;
  child.continuation = parent;
  if (child.entry) child.entry->current = handle_;
  return handle_;
}

void WaitAwaiter::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
  RoutineEntry* entry = h.promise().entry;
  entry->current = h;
  entry->world->BeginWait(*entry, kind, seconds, std::move(condition));
}

}  // namespace engine
