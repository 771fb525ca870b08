#pragma once
// The sprite of a market: its idle animation, played once at 10 frames a
// second and then handed to the structure's idle cycle, and a speech bubble
// over it that shows the market's offers one at a time. The bubble stands
// at half the definition's width and 35 pixels below its height, shifted by
// "speechX" and "speechY"; it asks `getNextItem` for what to show.
//
// The definition's "show_offers" script decides whether offers show at all:
// only while it yields the value true. A text that does not parse shows
// every offer; a run that fails is traced and shows none.

#include "mining/item/ItemInfo.hpp"
#include "mining/renderer/ItemBubble.hpp"
#include "ember/Expr.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/StringMap.hpp"
#include "tiles/render/PlayAnimation.hpp"

namespace mining::structure {
class Market;
}

namespace mining::structure::_Market {

class MarketRenderer : public tiles::render::PlayAnimation {
 public:
  RT_CLASS(MarketRenderer)

  explicit MarketRenderer(const rt::Ref<Market>& market);

  // The market it draws.
  rt::Ref<Market> market;
  // The parsed "show_offers" script, or null.
  rt::Ref<ember::Expr> show_offers;
  // The variables of `show_offers`, made on first use.
  rt::Ref<rt::DynStringMap> vars;
  // The bubble of offers (also a child of the sprite).
  rt::Ref<renderer::ItemBubble> bubble;

  // The offer to show next: a random stack's item, or null (no stock, or
  // "show_offers" not true).
  rt::Ref<item::ItemInfo> getNextItem();
  rt::Ref<rt::DynStringMap> makeVars();
};

}  // namespace mining::structure::_Market
