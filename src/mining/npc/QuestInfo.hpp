#pragma once
// Quest presentation helpers.
//
// `addRequirements` lists costs and conditions one line each: the
// requirement's icon and name on the left, its amount on the right. The
// shown amount is floor(count x multiplier + 0.5); a line whose amount is 0
// or less is left out (a dismantle refund of nothing, a count of 0). With an
// inventory the amount reads held "/" needed, red while the player holds
// less than the requirement's count, black otherwise, and a hidden
// requirement the player has none of (for an item: has never seen either)
// reads "unknown_reqs" of "quests" in place of icon and name. Without an
// inventory the amount alone is shown in black and nothing is hidden.

#include "mining/npc/Requirement.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::item {
class BaseInventory;
}

namespace mining::npc {

class QuestInfo : public rt::Object {
 public:
  RT_CLASS(QuestInfo)

  static constexpr int32_t SHORT_COLOUR = 0xff0000;

  // Draws the lines from (x, y) within the width; returns the y below them.
  // `requirements` is an array of Requirement (other entries are skipped).
  static double addRequirements(const rt::Ref<platform::display::DisplayObjectContainer>& sprite,
                                const rt::Ref<rt::Object>& player, const rt::Ref<item::BaseInventory>& inventory,
                                const rt::Ref<rt::ArrayBase>& requirements, double x, double y, double width,
                                double multiplier = 1);

 private:
  QuestInfo() = default;
};

}  // namespace mining::npc
