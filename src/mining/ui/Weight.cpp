/*
 * Builds the bar's sprites once, in the constructor, and afterwards changes only one string and
 * one tint. updateWeight sums the loads, writes the result into weightStr, which the value text
 * shows, and colours the `weight` sprite that holds both texts. init subscribes updateWeight to
 * the capacity and the inventories and runs it once; destroy ends the subscriptions.
 */
#include "mining/ui/Weight.hpp"

#include <algorithm>
#include <cmath>

#include "lerp/DarkenKeyframe.hpp"
#include "mining/Main.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemData.hpp"
#include "mining/item/ItemEvent.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Utils.hpp"
#include "orvex/common/mutable/Concat2.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "orvexfl/Drawable.hpp"
#include "orvexfl/DrawableFactory.hpp"
#include "orvexfl/TextSprite.hpp"
#include "platform/geom/ColorTransform.hpp"
#include "runtime/BoundMethod.hpp"
#include "runtime/Std.hpp"
#include "runtime/Throw.hpp"

namespace mining::ui {

using orvex::common::mutables::Mutable;

namespace {

constexpr double kWidth = 90, kHeight = 16;

// A divisor the display can use: 0, negative or not a number count as 1.
double sanitiseDiv(double d) { return std::isfinite(d) && d > 0 ? d : 1.0; }

// floor(x + 0.5) rounds halves upward: 1250 with a div of 100 gives 12.5 and returns 13. Results
// outside the int32 range are pinned to its ends before the cast, which would be undefined for
// them; the negated first test also catches a NaN.
int32_t scaled(int64_t v, double div) {
  const double s = std::floor(static_cast<double>(v) / div + 0.5);
  if (!(s > INT32_MIN)) return INT32_MIN;
  if (!(s < INT32_MAX)) return INT32_MAX;
  return static_cast<int32_t>(s);
}

}  // namespace

Weight::Weight(const rt::Ref<item::BaseInventory>& inventory, const rt::Ref<item::BaseInventory>& inventory2,
               const rt::Ref<Mutable>& capacity, int32_t addWeight, const rt::Ref<orvexfl::IXml>& xml)
    : inventory(inventory), inventory2(inventory2), capacity(capacity), addWeight(addWeight) {
  weightStr = rt::make<Mutable>();
  weightStr->set(rt::Dynamic(rt::String("")));
  // The cast gives null both for an unset factory and for one of another type, so
  // Main::window_factory must hold a DrawableFactory before a Weight is constructed.
  auto* factory = dynamic_cast<orvexfl::DrawableFactory*>(Main::window_factory.get());
  if (!factory) rt::throwNullReference();
  draw = factory->create(kWidth, kHeight);
  auto* drawable = dynamic_cast<orvexfl::Drawable*>(draw.get());
  if (!drawable) rt::throwNullReference();
  addChild(drawable->create(0, 0));
  // The layout uses the size the drawable reports, which may differ from the size requested.
  const double w = drawable->getWidth();
  const double h = drawable->getHeight();

  weight = rt::make<platform::display::Sprite>();
  lerps::DarkenKeyframe::setDarkness(weight, 0);

  rt::Ref<Mutable> label = orvex::common::Lang::getText("stats", "weight");
  div = 1.0;
  if (xml) {
    if (xml->exists("title"))
      if (rt::Ref<Mutable> t = orvex::common::Lang::getTextFromTitle(xml->get("title"))) label = t;
    if (xml->exists("div")) div = sanitiseDiv(rt::Std::parseFloat(xml->get("div")));
  }
  // Centres an 8 pixel high line on a whole pixel: a height of 16 gives 4.
  const double ty = std::floor((h - 8) * 0.5);
  auto labelText = rt::make<orvexfl::TextSprite>(
      rt::make<orvex::common::mutables::Concat2>(label, rt::make<orvex::common::mutables::Static>(rt::Dynamic(
                                                            rt::String(":")))),
      rt::make<orvex::text::CharacterPlacer>(w, 0), 0xFFFFFF, 1, nullptr);
  labelText->set_x(3);
  labelText->set_y(ty);
  weight->addChild(labelText);
  // Starting at x 0 with a width of w - 3 leaves 3 pixels free on the right, matching the label's
  // inset on the left.
  auto valueText =
      rt::make<orvexfl::TextSprite>(weightStr, rt::make<orvex::text::CharacterPlacer>(w - 3, 2), 0xFFFFFF, 1, nullptr);
  valueText->set_x(0);
  valueText->set_y(ty);
  weight->addChild(valueText);
  addChild(weight);
}

int64_t Weight::loadOf(const rt::Ref<item::BaseInventory>& inv) {
  if (!inv) return 0;
  if (auto* plain = dynamic_cast<item::Inventory*>(inv.get())) return plain->weight;
  int64_t sum = 0;
  for (auto it = inv->getItems(); it && it->hasNext();) {
    rt::Ref<item::ItemData> stack = it->next();
    if (!stack || !stack->item || stack->count <= 0) continue;
    // Rounding up happens per stack, not on the total: two stacks of 3 items weighing 0.5 each
    // count 2 + 2 = 4, not 3.
    sum += static_cast<int64_t>(std::ceil(static_cast<double>(stack->count) * stack->item->weight));
  }
  return sum;
}

void Weight::init(const rt::Ref<rt::Event>&) {
  destroy(nullptr);
  rt::Ref<rt::Function> listener = rt::self(this, &Weight::updateWeight);
  if (capacity) capacitySub_ = rt::Subscription(capacity, rt::Atom(Mutable::UPDATED), listener);
  if (inventory) inventorySub_ = rt::Subscription(inventory, item::ItemEvent::ITEM_ADDED, listener);
  if (inventory2) inventory2Sub_ = rt::Subscription(inventory2, item::ItemEvent::ITEM_ADDED, listener);
  listener_ = listener;
  // Picks up changes made while the display was off the stage and had no subscriptions.
  updateWeight(nullptr);
}

void Weight::destroy(const rt::Ref<rt::Event>&) {
  capacitySub_.clear();
  inventorySub_.clear();
  inventory2Sub_.clear();
}

void Weight::updateWeight(const rt::Ref<rt::Event>&) {
  // `div` is a public, reflected field that can change after construction, so it is checked again
  // before dividing.
  const double d = sanitiseDiv(div);
  const int64_t load = loadOf(inventory) + loadOf(inventory2) + addWeight;
  const int32_t shown = scaled(load, d);
  int64_t cap = 0;
  if (capacity) {
    const rt::Dynamic v = capacity->get();
    const double c = v.toFloat();
    // Clamping keeps the cast defined for huge values; a capacity that is not finite leaves cap at
    // 0, which means no limit.
    if (std::isfinite(c)) cap = static_cast<int64_t>(std::clamp(c, -2147483648.0, 2147483647.0));
  }
  const int32_t scaledCap = scaled(cap, d);
  rt::String text = orvex::common::Utils::largeNumberFormat(shown);
  if (scaledCap >= 1) text = text + "/" + orvex::common::Utils::largeNumberFormat(scaledCap);
  // The text redraws only when it changes (the Mutable ignores an equal
  // value), and the tint is written only when the over-capacity state flips:
  // this runs on every change of the inventory.
  weightStr->set(rt::Dynamic(text));
  // Compares the rounded figures, so the colour agrees with the text: with a div of 100 and a
  // capacity of 1000, a load of 1040 shows 10/10 and stays black, while 1050 shows 11/10 in red.
  const bool over = scaledCap > 0 && shown > scaledCap;
  // tinted_ is false until the first pass, which forces one write of the tint even when over_
  // already has its starting value.
  if (tinted_ && over == over_) return;
  over_ = over;
  tinted_ = true;
  rt::Ref<platform::geom::ColorTransform> ct = weight->getColorTransform();
  // The texts are created white, so the multipliers become the final colour: 1, 0, 0 gives red and
  // 0, 0, 0 black.
  ct->redMultiplier = over_ ? 1.0 : 0.0;
  ct->greenMultiplier = 0;
  ct->blueMultiplier = 0;
  weight->setColorTransform(*ct);
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::Weight, "com.tamsinvoll.mining.ui.Weight", orvexfl::InitSprite)
void mining::ui::Weight::__reflect(rt::ClassBuilder<Weight>& b) {
  using W = Weight;
  b.ctor<rt::Ref<item::BaseInventory>, rt::Ref<item::BaseInventory>, rt::Ref<orvex::common::mutables::Mutable>,
         int32_t, rt::Ref<orvexfl::IXml>>(rt::opt(0), rt::opt(rt::Dynamic()))
      .field("draw", &W::draw)
      .field("inventory", &W::inventory)
      .field("inventory2", &W::inventory2)
      .field("weight", &W::weight)
      .field("capacity", &W::capacity)
      .field("weightStr", &W::weightStr)
      .field("addWeight", &W::addWeight)
      .field("div", &W::div)
      .method("init", &W::init)
      .method("destroy", &W::destroy)
      .method("updateWeight", &W::updateWeight);
}
