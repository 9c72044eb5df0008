#include "platform/default_effects.h"

namespace lumor {

void installDefaultEffects(const std::string&) {}

}  // namespace lumor
