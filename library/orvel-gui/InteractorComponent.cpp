/*
 * Supplies an init() that does nothing.
 */
#include <orvel/InteractorComponent.h>

namespace orv {

void InteractorComponent::init() {}

}  // namespace orv
