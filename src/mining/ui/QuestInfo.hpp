#pragma once
// The quest details pane: everything known about one quest, drawn into a
// plain sprite of a given width, against one player's state, coins and
// storehouse. The quest log shows the hovered quest in it, the quest offer
// window the offered one.
//
// setQuest(quest, width, title = null, titleColour = 0) clears the pane and
// draws, from the top:
// - the heading, centred at y 0: the title (an observable text), else the
//   quest's "name" text of "quests", in titleColour;
// - the description block (game markup, #666666, wrapped WRAP_MARGIN short
//   of the pane's width so that no line runs into the frame around it): the
//   giver's label followed by the quest's "desc" text of
//   "quest.description". The label is the giver definition's rich display
//   (coloured name and icon) and a space when the giver names an NPC
//   definition; no giver, an empty one, one the object registry lacks
//   (reported there) or a definition of another kind give no label. The
//   block stands at y 12; after an NPC label it moves up by the height of
//   the NPC's display tile (the first word of getDisplayTile) less 11, so
//   that a tall icon does not push the text down (a missing tile counts 0;
//   an NPC that names no display tile, a generated look, leaves it at 12);
// - at a fixed line, 4 description lines below the top (ceil(4 x line
//   height) + 10), whatever the description's length: the status header,
//   "complete" or "requires" of "quests" in #000099, 2 below that line;
// - for a quest not yet completed, 10 below the line: the coin cost (when
//   above 0: the "coins" icon, the "coins" word of "common" at half size,
//   and held "/" cost right-aligned, red while the player holds less), then
//   the requirements through addRequirements against the player's
//   storehouse inventory.
// What is shown is fixed when setQuest runs: the pane listens to nothing.
//
// addRequirements(parent, player, inventory, requirements, x, y, width,
// multiplier = 1) lists requirements one line each from (x, y) down and
// returns the y below the last line. A line needs n = floor(count x
// multiplier + 0.5); below 1 the requirement gets no line. Without an
// inventory the requirement's icon and name are drawn with n right-aligned
// in black, and nothing is hidden. With one, the amount reads held "/" n,
// red while 0 <= held < count; a hidden requirement the player holds none
// of reads "unknown_reqs" of "quests" instead of its name, unless it is an
// item the player has seen. A requirement of count 0 or less draws no
// amount. Entries that are no Requirement are skipped. The build and
// dismantle prompts and item tooltips list their costs through it.

#include <cstdint>

#include "mining/npc/Quest.hpp"
#include "mining/npc/Requirement.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/WeakRef.hpp"

namespace mining {
class Player;
}

namespace mining::item {
class BaseInventory;
}

namespace mining::ui {

class QuestInfo : public platform::display::Sprite {
 public:
  RT_CLASS(QuestInfo)

  static constexpr int32_t SHORT_COLOUR = 0xff0000;
  static constexpr int32_t DESCRIPTION_COLOUR = 0x666666;
  static constexpr int32_t STATUS_COLOUR = 0x000099;
  static constexpr double DESCRIPTION_Y = 12;
  // The giver's label and the description wrap this far short of the
  // pane's right edge, so that a long giver name ("Wren, the warden") stays
  // clear of the frame the pane sits in.
  static constexpr double WRAP_MARGIN = 3;

  explicit QuestInfo(const rt::Ref<rt::Object>& player);
  explicit QuestInfo(rt::EmptyTag) {}

  // The player the quest is shown against (held weakly: the pane lives in
  // windows the player outlives).
  rt::Ref<Player> get_player() const;
  void set_player(const rt::Ref<Player>& p);

  void setQuest(const rt::Ref<npc::Quest>& quest, double width,
                const rt::Ref<orvex::common::mutables::Mutable>& title = nullptr, int32_t titleColour = 0);

  // `requirements` is an array of Requirement (other entries are skipped).
  static double addRequirements(const rt::Ref<platform::display::DisplayObjectContainer>& sprite,
                                const rt::Ref<rt::Object>& player, const rt::Ref<item::BaseInventory>& inventory,
                                const rt::Ref<rt::ArrayBase>& requirements, double x, double y, double width,
                                double multiplier = 1);

 private:
  rt::WeakRef<Player> player_;
};

}  // namespace mining::ui
