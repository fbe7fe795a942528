/*
 * Keeps one progress pointer per thread; scopes nest, each restoring on destruction the pointer it
 * found when it was made.
 */
#include "layout/LayoutProgress.h"

namespace navigator {

namespace {
thread_local LayoutProgress* currentProgress = nullptr;
}  // namespace

LayoutProgress* LayoutProgress::current() {
  return currentProgress;
}

LayoutProgress::Scope::Scope(LayoutProgress* progress) : previous(currentProgress) {
  currentProgress = progress;
}

LayoutProgress::Scope::~Scope() {
  currentProgress = previous;
}

}  // namespace navigator
