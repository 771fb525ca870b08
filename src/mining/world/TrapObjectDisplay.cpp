// The trap's looks: its renderer (capture sprite, held item, then the
// animation player, always the last child), the animation of each state, the
// held item's display and the trap's sound.

#include <cmath>

#include "lerp/AlphaKeyframe.hpp"
#include "mining/familiar/Familiar.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/world/ItemObjectInfo.hpp"
#include "mining/world/TrapObject.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "runtime/Xml.hpp"
#include "tiles/Tile.hpp"
#include "tiles/render/PlayAnimation.hpp"

namespace mining::world {

namespace {

// The animation used when the trap has no item type. `createRenderer` also compares with it to
// tell that an item has no "below_surface" animation of its own to use.
const rt::String& single() {
  static const rt::String s("single");
  return s;
}

}  // namespace

// Rebuilds the picture from the trap's state alone, so it also serves traps that were loaded
// already sprung, holding an item or with an enemy inside. The children are added back to front,
// and the animation player must stay last for `playAnim`.
rt::Ref<lerps::LerpSpriteBase> TrapObject::createRenderer() {
  rt::Ref<lerps::LerpSpriteBase> r = makeLerpSprite();
  if (enemy) r->addChild(enemy);
  if (held && held->item) r->addChild(getHeldIcon(held->item));
  rt::Ref<item::ItemInfo> type = getItemType();
  // Rounds the position to the nearest tile row: -16 gives -1, the one row that uses "place",
  // while 32 gives 2 and uses "below_surface".
  const int32_t row = static_cast<int32_t>(std::floor(yTile / 16.0 + 0.5));
  rt::String key(row == -1 ? "place" : "below_surface");
  bool loop = false;
  // A held item takes precedence over an enemy. Loot in a damage trap shows the finished spring, a
  // catch loops "caught", and an attempt still going on loops "capture".
  if (held) {
    if (getCapture() == 0) {
      key = rt::String("spring");
    } else {
      key = rt::String("caught");
      loop = true;
    }
  } else if (enemy) {
    key = rt::String("capture");
    loop = true;
  }
  rt::String id;
  if (type) {
    static const rt::String place("place"), below("below_surface"), placeLoop("placeLoop");
    // An item whose "below_surface" is just "single" uses its "place" animation underground too,
    // and then "placeLoop" decides whether it loops.
    if (key == place || (key == below && type->getAnim(below) == single())) {
      id = type->getAnim(place);
      loop = type->xml && type->xml->get(placeLoop).view() == "true";
    } else {
      id = type->getAnim(key);
    }
  }
  auto player = rt::make<tiles::render::PlayAnimation>(rt::Ref<rt::Object>(getTile()), id, 15, loop, nullptr);
  // A trap already holding something starts on the last frame, so the spring isn't seen to play
  // again.
  if (held) player->setFrame(player->getMaxFrame());
  player->set_x(-8);
  r->addChild(player);
  if (sprung && !enemy && !held) {
    // A spent trap from a save: it plays its spring once more and goes.
    renderer = r;
    rt::WeakRef<TrapObject> weak{rt::Ref<TrapObject>(this)};
    playAnim(rt::String("spring"), rt::nativeFunction([weak](rt::Args) {
               if (rt::Ref<TrapObject> self = weak.lock()) self->remove();
               return rt::Dynamic();
             }));
  }
  return r;
}

rt::Ref<platform::display::DisplayObject> TrapObject::getHeldIcon(const rt::Ref<item::ItemInfo>& type) {
  // An empty sprite instead of null lets callers add the result as a child without a check.
  if (!type) return rt::make<lerps::LerpSpriteFL>();
  rt::Ref<rt::Xml> familiar = type->xml ? ObjectInfo::firstChild(type->xml, "familiar") : nullptr;
  if (familiar) {
    auto view = rt::make<orvexfl::XmlPath>(familiar, rt::String());
    rt::Ref<tiles::Tile> tile = tiles::Tile::get(familiar->get("tile"));
    const rt::String anim = familiar::Familiar::_getAnim(rt::Dynamic(rt::Ref<orvexfl::IXml>(view)), rt::String("idle"));
    const rt::String fps = familiar->get("fps");
    // The familiar's own "fps" sets the speed, with 15 when it is absent.
    const double speed = fps.isNull() ? 15 : rt::parseFloat(fps.view());
    auto p = rt::make<tiles::render::PlayAnimation>(tile ? rt::Ref<rt::Object>(tile) : nullptr, anim, speed, true,
                                                    nullptr, -0.5, 0);
    type->tint(p, rt::String());
    // Moves the picture up by the tile's height so that familiars of different sizes share a
    // baseline: a height of 16 gives -6, a height of 32 gives -22.
    p->set_y(10 - (tile ? tile->getHeight() : 0));
    return p;
  }
  rt::Ref<platform::display::DisplayObject> icon = type->createIcon();
  if (!icon) icon = rt::make<lerps::LerpSpriteFL>();
  icon->set_x(-8);
  return icon;
}

void TrapObject::fadeIn(const rt::Ref<lerps::LerpSpriteFL>& sprite, int32_t frames) {
  if (sprite) sprite->lerp(rt::make<lerps::AlphaKeyframe>(1), frames);
}

void TrapObject::playAnim(const rt::String& key, const rt::Ref<rt::Function>& onComplete, bool loop) {
  rt::Ref<tiles::render::PlayAnimation> player;
  if (renderer && renderer->get_numChildren() > 0)
    player = rt::as<tiles::render::PlayAnimation>(renderer->getChildAt(renderer->get_numChildren() - 1));
  if (!player) {
    // Nothing shows the trap: it goes on to its next step at once.
    if (onComplete) rt::callFunction(rt::Dynamic(onComplete), {});
    return;
  }
  rt::Ref<item::ItemInfo> type = getItemType();
  player->setAnimation(type ? type->getAnim(key) : single());
  player->loop = loop;
  // This replaces any earlier callback. Passing null clears it, so the looping "capture" doesn't
  // run the step that followed the spring.
  player->onComplete = onComplete;
}

void TrapObject::playCapture() { playAnim(rt::String("capture"), nullptr, true); }

// The last step of a failed capture; without a renderer the trap is removed before this returns.
void TrapObject::playBreak() {
  rt::WeakRef<TrapObject> weak{rt::Ref<TrapObject>(this)};
  playAnim(rt::String("break"), rt::nativeFunction([weak](rt::Args) {
             if (rt::Ref<TrapObject> self = weak.lock()) self->remove();
             return rt::Dynamic();
           }));
}

void TrapObject::playTrapSound() {
  rt::Ref<item::ItemInfo> type = getItemType();
  if (!type || !type->xml) return;
  using orvexfl::adv::sound::Sound;
  // The item's own "sfx" wins; otherwise the sound is resolved from the item's definition under
  // "swing".
  rt::String s = type->xml->get(rt::String("sfx"));
  if (s.isNull()) s = Sound::resolve(nullptr, rt::Dynamic(type->xml), rt::String("swing"));
  Sound::playLoc(s, renderer);
}

}  // namespace mining::world
