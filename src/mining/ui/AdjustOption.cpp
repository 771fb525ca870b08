/*
 * Finds the stepping interface on a C++ object by a run-time cast, handing back a borrowed pointer
 * that owns nothing.
 */
#include "mining/ui/AdjustOption.hpp"

namespace mining::ui {

AdjustOption* AdjustOption::of(const rt::Ref<rt::Object>& o) { return dynamic_cast<AdjustOption*>(o.get()); }

}  // namespace mining::ui

RT_REGISTER(mining::ui::AdjustOption, "com.tamsinvoll.mining.ui.AdjustOption", rt::Object)
void mining::ui::AdjustOption::__reflect(rt::ClassBuilder<AdjustOption>&) {}
