// The first-slot test both slot windows answer isTabbed with: only the first
// slot of the list counts, and a null, empty or foreign list matches nothing.
#include <gtest/gtest.h>

#include "mining/structure/Slot.hpp"
#include "mining/ui/SlotWindow.hpp"

using mining::structure::Slot;
using mining::ui::SlotWindow;

TEST(SlotWindowTest, OnlyTheFirstSlotOfTheListIsTheFirstSlot) {
  auto slots = rt::make<rt::Array<rt::Ref<Slot>>>();
  auto first = rt::make<Slot>();
  auto second = rt::make<Slot>();
  EXPECT_FALSE(SlotWindow::isFirstSlot(nullptr, rt::Dynamic(first)));
  EXPECT_FALSE(SlotWindow::isFirstSlot(slots, rt::Dynamic(first)));
  slots->push(first);
  slots->push(second);
  EXPECT_TRUE(SlotWindow::isFirstSlot(slots, rt::Dynamic(first)));
  EXPECT_FALSE(SlotWindow::isFirstSlot(slots, rt::Dynamic(second)));
  EXPECT_FALSE(SlotWindow::isFirstSlot(slots, rt::Dynamic(rt::make<Slot>())));
  EXPECT_FALSE(SlotWindow::isFirstSlot(slots, rt::Dynamic()));
}
