#include "mining/ui/InventoryList.hpp"

#include "runtime/Trace.hpp"

namespace mining::ui {

bool InventoryList::BLUEPRINT_ALL = true;

}  // namespace mining::ui

RT_REGISTER(mining::ui::InventoryList, "com.tamsinvoll.mining.ui.InventoryList", rt::Object)
void mining::ui::InventoryList::__reflect(rt::ClassBuilder<InventoryList>& b) {
  using C = InventoryList;
  b
      .staticField("BLUEPRINT_ALL", &C::BLUEPRINT_ALL);
  (void)sizeof(C);
}
