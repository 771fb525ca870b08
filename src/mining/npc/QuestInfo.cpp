/*
 * Draws a list of requirements into a display container, one line per entry that has something to
 * show. Each entry's count is scaled and compared with the inventory if there is one, then its
 * icon and name or a placeholder is added, followed by the amount. The running y position is
 * returned so that a caller can continue below the list.
 */
#include "mining/npc/QuestInfo.hpp"

#include <cmath>

#include "mining/Player.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/ui/ItemRenderer.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Utils.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "orvexfl/TextSprite.hpp"
#include "runtime/Convert.hpp"

namespace mining::npc {

namespace {

bool concealed(Requirement& r, const rt::Ref<rt::Object>& player, int32_t held) {
  // The held count includes the alternate item, so owning either one reveals the line.
  if (!r.hidden || held > 0) return false;
  // If the object is not a player, nothing can say that the item was seen, and the line stays
  // concealed.
  if (r.type == std::string_view("item"))
    if (auto p = rt::as<mining::Player>(player); p && p->hasSeenItem(r.id)) return false;
  return true;
}

}  // namespace

double QuestInfo::addRequirements(const rt::Ref<platform::display::DisplayObjectContainer>& sprite,
                                  const rt::Ref<rt::Object>& player, const rt::Ref<item::BaseInventory>& inventory,
                                  const rt::Ref<rt::ArrayBase>& requirements, double x, double y, double width,
                                  double multiplier) {
  // Returning y unchanged lets the caller's layout go on as if the list were empty.
  if (!sprite || !requirements) return y;
  const double line = ui::ItemRenderer::lineHeight();
  for (int32_t i = 0; i < requirements->length(); ++i) {
    rt::Ref<Requirement> r = requirements->getDyn(i).as<Requirement>();
    if (!r) continue;
    // Rounds to the nearest whole number, halves upwards: count 3 at multiplier 0.5 gives
    // floor(2.0) = 2, while count 1 at 0.25 gives floor(0.75) = 0 and is left out.
    const double scaled = std::floor(static_cast<double>(r->count) * multiplier + 0.5);
    // Written as a negated comparison so that NaN is skipped as well, before the conversion to an
    // integer.
    if (!(scaled > 0)) continue;
    const int32_t amount = rt::floatToInt(scaled);
    rt::String shown;
    int32_t colour = 0;
    bool unknown = false;
    if (inventory) {
      const int32_t held = r->getCount(player, inventory);
      shown = orvex::common::Utils::largeNumberFormat(held) + rt::String("/") +
              orvex::common::Utils::largeNumberFormat(amount);
      if (held < r->count) colour = SHORT_COLOUR;
      unknown = concealed(*r, player, held);
    } else {
      shown = orvex::common::Utils::largeNumberFormat(amount);
    }
    if (unknown) {
      auto hidden = rt::make<orvexfl::TextSprite>(
          orvex::common::Lang::getText(rt::String("quests"), rt::String("unknown_reqs")),
          rt::make<orvex::text::CharacterPlacer>(0, 0), 0, 1.0, nullptr);
      hidden->set_x(x + 1);
      hidden->set_y(y);
      sprite->addChild(hidden);
    } else {
      ui::ItemRenderer::addItem(sprite, rt::Dynamic(r), x, y);
    }
    auto text = rt::make<orvexfl::TextSprite>(rt::make<orvex::common::mutables::Static>(rt::Dynamic(shown)),
                                              rt::make<orvex::text::CharacterPlacer>(width, 2), colour, 1.0, nullptr);
    text->set_x(x);
    text->set_y(y);
    sprite->addChild(text);
    // Reached just by entries that were drawn, so skipped ones leave no gap.
    y += line;
  }
  return y;
}

}  // namespace mining::npc

RT_REGISTER(mining::npc::QuestInfo, "com.tamsinvoll.mining.npc.QuestInfo", rt::Object)
void mining::npc::QuestInfo::__reflect(rt::ClassBuilder<QuestInfo>& b) {
  // Repeats the default multiplier of the C++ declaration for script callers; the two have to be
  // changed together.
  b.staticMethod("addRequirements", &QuestInfo::addRequirements, rt::opt(1.0));
}
