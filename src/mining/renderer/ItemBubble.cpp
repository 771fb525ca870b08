#include "mining/renderer/ItemBubble.hpp"

#include <cstdint>

#include "lerp/AlphaKeyframe.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/WeakRef.hpp"
#include "tiles/Tile.hpp"

namespace mining::renderer {

rt::Ref<rt::Function> ItemBubble::random;

namespace {

// The bubbles' own uniform source in [0, 1): a small xorshift of their own,
// so that making bubbles never shifts the program's shared random sequence
// (clouds, loot and the rest draw from that one).
double ownRandom() {
  static uint32_t state = 0x9e3779b9u;
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return (state >> 8) * (1.0 / 16777216.0);
}

}  // namespace

ItemBubble::ItemBubble(double x, double y, const rt::Ref<rt::Object>& selector) : itemSelector_(selector) {
  addChild(tiles::Tile::makeIcon(rt::Dynamic(tiles::Tile::get(rt::String("item_bubble")))));
  set_x(x);
  set_y(y);
  const double r = random ? random->call({}).toFloat() : ownRandom();
  speech_frames = (r + 1) * TURN;
  set_visible(false);
}

// The completion goes to the bubble's own keyframe tracks: it holds the
// bubble weakly, or the bubble would keep itself alive through a capture the
// cycle collector cannot see (a market sprite dropped mid-fade).
rt::Ref<rt::Function> ItemBubble::step(void (ItemBubble::*then)()) {
  rt::WeakRef<ItemBubble> self(this);
  return rt::nativeFunction([self, then](rt::Args) {
    if (rt::Ref<ItemBubble> bubble = self.lock()) ((*bubble).*then)();
    return rt::Dynamic();
  });
}

void ItemBubble::advanceFrame(double delta) {
  LerpSpriteFL::advanceFrame(delta);
  speech_frames -= delta;
  if (speech_frames < 0) {
    speech_frames += TURN;
    turn();
  }
}

void ItemBubble::turn() {
  static const rt::Atom kNext("getNextItem");
  rt::Ref<rt::Object> selector = itemSelector_.lock();
  item = selector ? rt::Reflect::callField(rt::Dynamic(selector), kNext, {}).as<item::ItemInfo>() : nullptr;
  if (!item) return;
  orvexfl::OrvexFL::removeAllChildren(rt::Ref<platform::display::DisplayObjectContainer>(this), 1);
  rt::Ref<platform::display::DisplayObject> icon = item->createIcon();
  if (icon) {
    icon->set_x(3);
    icon->set_y(3);
    addChild(icon);
  }
  set_visible(true);
  set_alpha(0);
  lerp(rt::make<lerps::AlphaKeyframe>(1), FADE, step(&ItemBubble::next));
}

void ItemBubble::next() { lerp(rt::make<lerps::AlphaKeyframe>(1), FADE, step(&ItemBubble::hide)); }

void ItemBubble::hide() { lerp(rt::make<lerps::AlphaKeyframe>(0), FADE, step(&ItemBubble::remove)); }

void ItemBubble::remove() { set_visible(false); }

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::ItemBubble, "com.tamsinvoll.mining.renderer.ItemBubble", lerps::LerpSpriteFL)
void mining::renderer::ItemBubble::__reflect(rt::ClassBuilder<mining::renderer::ItemBubble>& b) {
  using T = mining::renderer::ItemBubble;
  b.ctor<double, double, rt::Ref<rt::Object>>()
      .field("speech_frames", &T::speech_frames)
      .field("item", &T::item)
      .property("itemSelector", &T::get_itemSelector, nullptr)
      .property("owner", &T::get_owner, nullptr)
      .method("advanceFrame", &T::advanceFrame)
      .method("turn", &T::turn)
      .method("next", &T::next)
      .method("hide", &T::hide)
      .method("remove", &T::remove)
      .staticField("random", &T::random)
      .staticValue("TURN", rt::Dynamic(T::TURN));
}
