#include "common/host/terminal_steps.h"

#include <atomic>

namespace {

// Read inside signal handlers: lock-free, so that the read is safe there.
std::atomic<TerminalStepHook> Hook{nullptr};
static_assert(std::atomic<TerminalStepHook>::is_always_lock_free);

}  // namespace

void SetTerminalStepHook(TerminalStepHook hook) { Hook.store(hook); }

void MarkTerminalStep() {
  const TerminalStepHook hook = Hook.load();
  if (hook != nullptr) hook();
}
