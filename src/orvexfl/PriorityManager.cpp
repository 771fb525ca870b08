/*
 * Defines the shared priority number, starting at 0, and registers it as a static field reachable
 * by name.
 */
#include "orvexfl/PriorityManager.hpp"

namespace orvexfl {

int32_t PriorityManager::priority = 0;

}  // namespace orvexfl

RT_REGISTER(orvexfl::PriorityManager, "com.tamsinvoll.orvexfl.PriorityManager", rt::Object)
void orvexfl::PriorityManager::__reflect(rt::ClassBuilder<PriorityManager>& b) {
  b.staticField("priority", &PriorityManager::priority);
}
