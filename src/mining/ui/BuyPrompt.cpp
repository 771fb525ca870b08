#include "mining/ui/BuyPrompt.hpp"

#include <algorithm>
#include <cmath>

#include "mining/ui/ItemCountPrompt.hpp"
#include "mining/ui/ItemRenderer.hpp"
#include "mining/ui/MyBar.hpp"
#include "mining/ui/Prompt.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Utils.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "orvexfl/TextSprite.hpp"
#include "tiles/Tile.hpp"

namespace mining::ui {

rt::Ref<rt::Array<rt::Ref<BuyPrompt>>> BuyPrompt::opened;

int32_t BuyPrompt::limit(int32_t coins, int32_t count, int32_t costPerItem) {
  int64_t most = count;
  // A price below 1 buys without money: only the count limits it (and no
  // division by 0 or by a negative price can make the limit grow).
  if (costPerItem >= 1) most = std::min<int64_t>(most, static_cast<int64_t>(std::floor(
                                                           static_cast<double>(coins) / costPerItem)));
  return static_cast<int32_t>(std::max<int64_t>(0, most));
}

void BuyPrompt::construct(const rt::Ref<rt::Object>& layer, int32_t coins, const rt::Dynamic& entry, int32_t count,
                          const rt::Ref<rt::Function>& callback, int32_t perItem, const rt::String& iconId,
                          const rt::Ref<orvex::common::mutables::Mutable>& text) {
  // afterSpinner runs inside the base's construction and reads these.
  icon = iconId.isNull() ? rt::String("coins") : iconId;
  costPerItem = perItem;
  item = entry;
  rt::Ref<orvex::common::mutables::Mutable> title = text;
  if (!title) title = orvex::common::Lang::getText(rt::String("common"), rt::String("buy_item"));
  max = limit(coins, count, perItem);
  // The title under the item's line (its icon is a tile high).
  CountPrompt::construct(layer, title, callback, 0, max, 1, ItemCountPrompt::labelOffset(), static_cast<int32_t>(Prompt::lineHeight()) + 4);
  ItemRenderer::addItemCentered(rt::Ref<platform::display::DisplayObjectContainer>(this), entry, 50, ItemCountPrompt::ITEM_TOP);
  spinner->addEventListener(controls::Spinner::CHANGE_VALUE, rt::self(this, &BuyPrompt::updateCost));
  updateCost(nullptr);
  if (opened) opened->push(rt::Ref<BuyPrompt>(this));
}

void BuyPrompt::afterSpinner(double y) {
  cost = rt::make<orvex::common::mutables::Mutable>();
  cost->set(rt::Dynamic(orvex::common::Utils::largeNumberFormat(costPerItem)));
  // The currency's tile: animated when an animation has its id, at half
  // size when its cell is 16 pixels high or more; a missing tile is logged
  // by the registry and shows nothing.
  iconShown_ = MyBar::makeIcon(icon);
  iconShown_->set_x((WIDTH - 2 * tiles::Tile::SIZE) * 0.5);
  iconShown_->set_y(y);
  addChild(iconShown_);
  auto total = rt::make<orvexfl::TextSprite>(cost, rt::make<orvex::text::CharacterPlacer>(2 * tiles::Tile::SIZE, 1), 0,
                                             1, nullptr);
  total->set_x(tiles::Tile::SIZE + (WIDTH - 2 * tiles::Tile::SIZE) * 0.5 + 2);
  total->set_y(y);
  addChild(total);
}

void BuyPrompt::updateCost(const rt::Ref<rt::Event>&) {
  if (!cost || !spinner) return;
  const int64_t total = static_cast<int64_t>(spinner->value) * costPerItem;
  cost->set(rt::Dynamic(orvex::common::Utils::largeNumberFormat(
      static_cast<int32_t>(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX)))));
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::BuyPrompt, "com.tamsinvoll.mining.ui.BuyPrompt", mining::ui::CountPrompt)
void mining::ui::BuyPrompt::__reflect(rt::ClassBuilder<BuyPrompt>& b) {
  using P = BuyPrompt;
  b.construct<rt::Ref<rt::Object>, int32_t, rt::Dynamic, int32_t, rt::Ref<rt::Function>, int32_t, rt::String,
              rt::Ref<orvex::common::mutables::Mutable>>(rt::opt(rt::String()),
                                                         rt::opt(rt::Ref<orvex::common::mutables::Mutable>()))
      .field("cost", &P::cost)
      .field("costPerItem", &P::costPerItem)
      .field("icon", &P::icon)
      .field("item", &P::item)
      .field("max", &P::max)
      .method("afterSpinner", &P::afterSpinner)
      .method("updateCost", &P::updateCost)
      .staticMethod("limit", &P::limit)
      .staticField("opened", &P::opened);
}
