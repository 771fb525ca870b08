/*
 * Parses the identify record and builds the overlay that follows one enemy. createSprite is the
 * entry: it refuses when the vehicle's HUD hides the part or the tile is unknown, otherwise it
 * hands the record itself to the sprite, which goes on reading its colour and animation. The two
 * value lines are built on the shared texts hp and def. Events from the enemy rewrite those texts,
 * while the position is worked out anew on each frame. init subscribes to the enemy and destroy
 * must undo it with the same function objects.
 */
#include "mining/item/Identify.hpp"

#include <cmath>

#include "mining/ElementValue.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/enemy/Enemy.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/Concat2.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/TextSprite.hpp"
#include "runtime/ByName.hpp"
#include "tiles/Tile.hpp"

namespace mining::item {

namespace {

template <class T, class U>
rt::Ref<T> asRef(const rt::Ref<U>& o) {  // null when o is not a T
  // A null o gives null too, since dynamic_cast passes a null pointer through.
  return rt::Ref<T>(dynamic_cast<T*>(o.get()));
}


rt::String attrOf(const rt::Dynamic& xml, const char* name) { return ElementValue::attr(xml, rt::String(name)); }

// Whole hexadecimal text as a colour; anything else gives 0.
int32_t hexColour(const rt::String& v) {
  const std::string s = v.std();
  // Eight digits are the most that 32 bits hold, so longer text is refused before it could wrap.
  if (s.empty() || s.size() > 8) return 0;
  uint32_t out = 0;
  for (char ch : s) {
    int d;
    if (ch >= '0' && ch <= '9') d = ch - '0';
    else if (ch >= 'a' && ch <= 'f') d = ch - 'a' + 10;
    else if (ch >= 'A' && ch <= 'F') d = ch - 'A' + 10;
    else return 0;
    // For "1f" the steps are 0 * 16 + 1 = 1, then 1 * 16 + 15 = 31. The sum is unsigned because
    // eight digits can pass the signed range.
    out = out * 16 + static_cast<uint32_t>(d);
  }
  return static_cast<int32_t>(out);
}


}  // namespace

Identify::Identify(const rt::Dynamic& xml) {
  if (xml.isNull()) return;
  tile = attrOf(xml, "tile");
  // Stays null when the attribute is absent, and that null is what later selects the overlay
  // without an intro.
  acquire = attrOf(xml, "acquire");
  const rt::String a = attrOf(xml, "animation");
  if (!a.isNull()) animation = a;
  const rt::String c = attrOf(xml, "color");
  if (!c.isNull()) color = hexColour(c);
  const rt::String f = attrOf(xml, "fps");
  if (!f.isNull()) fps = rt::parseFloat(f.view());
}

bool Identify::hiddenByVehicle(const rt::Ref<rt::Object>& player) {
  // A game player's vehicle and the HUD it shows.
  rt::Ref<Player> p = rt::as<Player>(player);
  // A player on foot, or an object that is not a Player, never hides the overlay.
  if (!p || !p->vehicle) return false;
  const rt::Ref<rt::Object> gui = p->vehicle->gui;
  // No HUD: nothing of the identify part shows.
  if (!gui) return true;
  if (auto* hud = dynamic_cast<seam::Hud*>(gui.get())) return !hud->showsIdentify();
  // The vehicle's `gui` is a field scripts may set: such a HUD is asked by
  // name (one without `includeIdentify` leaves the part out).
  return !rt::ByName::callScript(rt::Dynamic(gui), rt::Atom("includeIdentify")).toBool();
}

rt::Ref<platform::display::DisplayObject> Identify::createSprite(const rt::Ref<rt::Object>& enemy,
                                                                 const rt::Ref<rt::Object>& player) {
  if (hiddenByVehicle(player)) return nullptr;
  rt::Ref<tiles::Tile> t = tiles::Tile::get(tile);
  if (!t) return nullptr;
  return rt::make<_Identify::IdentifySprite>(t, enemy, player, rt::Ref<Identify>(this));
}

namespace _Identify {

// A null acquire starts the looped animation at once; otherwise acquire plays a single time and
// playAnim takes over. The base arguments read the parameter `identify`, as the member of that
// name is not yet set when the base is constructed.
IdentifySprite::IdentifySprite(const rt::Ref<rt::Object>& tile, const rt::Ref<rt::Object>& enemy,
                               const rt::Ref<rt::Object>& player, const rt::Ref<Identify>& identify)
    : StaticPlayAnimation(tile, identify->acquire.isNull() ? identify->animation : identify->acquire, identify->fps,
                          identify->acquire.isNull(), nullptr, -0.5, -0.5),
      enemy(enemy),
      player(player),
      identify(identify) {
  if (!identify->acquire.isNull()) onComplete = rt::self(this, &IdentifySprite::playAnim);
  // Both texts must exist before showInfo, which builds the lines on them.
  hp = rt::make<orvex::common::mutables::Static>(rt::Dynamic(rt::String("")));
  def = rt::make<orvex::common::mutables::Static>(rt::Dynamic(rt::String("")));
  if (identify->acquire.isNull()) showInfo();
  updatePos();
}

void IdentifySprite::playAnim(const rt::Dynamic&) {
  playAnimation(identify->animation, true, nullptr, -0.5, -0.5);
  showInfo();
}

// Runs from the constructor or from playAnim. The test on info keeps a repeated call from stacking
// a second pair of lines over the first.
void IdentifySprite::showInfo() {
  if (info) return;
  info = rt::make<platform::display::Sprite>();
  addChild(info);
  using orvex::common::Lang;
  using orvex::common::mutables::Concat2;
  auto line = [this](const char* key, const rt::Ref<orvex::common::mutables::Mutable>& value, double y) {
    auto text = rt::make<Concat2>(Lang::getText("common", rt::String(key)), value, rt::String(": "));
    auto sprite = rt::make<orvexfl::TextSprite>(text, rt::make<orvex::text::CharacterPlacer>(0, 1), identify->color,
                                                0.5, nullptr);
    sprite->set_y(y);
    info->addChild(sprite);
  };
  // Defence goes above the centre and health below it: with a SIZE of 32 the lines would stand at
  // y = -21 and y = 16.
  line("defense_short", def, -tiles::Tile::SIZE * 0.5 - 5);
  line("health_short", hp, tiles::Tile::SIZE * 0.5);
}

void IdentifySprite::updateDef(const rt::Ref<rt::Event>&) {
  int32_t d = 0;
  if (auto e = asRef<mining::enemy::Enemy>(enemy)) {
    d = e->getMinDefense();
  } else {
    // Another kind of identified object (a scripted one) answers by name;
    // without the method the defence shows 0.
    rt::Dynamic v = rt::ByName::callScript(rt::Dynamic(enemy), rt::Atom("getMinDefense"));

    // The cast drops the fraction, so 7.9 shows as 7.
    d = v.isNull() ? 0 : static_cast<int32_t>(v.toFloat());
  }
  def->set(rt::Dynamic(rt::String::fromInt(d)));
}

void IdentifySprite::updateHp(const rt::Ref<rt::Event>&) {
  int32_t h = 0;
  // An enemy that is not a world::Object has no health to read and shows 0.
  if (auto o = asRef<world::Object>(enemy)) h = o->health;
  hp->set(rt::Dynamic(rt::String::fromInt(h)));
}

void IdentifySprite::updatePos() {
  // Asked again on every update, because the player may board a vehicle after the overlay was
  // made.
  if (Identify::hiddenByVehicle(player)) {
    orvexfl::OrvexFL::remove(rt::Ref<platform::display::DisplayObject>(this));
    return;
  }
  // The overlay is drawn at the container's own scale, above the world's
  // layers, and stands at the area display's position.
  set_scaleX(1);
  set_scaleY(1);
  auto e = asRef<world::Object>(enemy);
  // The enemy holds its area weakly, so lock() gives null once the area is gone and the overlay
  // removes itself below.
  rt::Ref<world::Area> area = e ? rt::as<world::Area>(e->area.lock()) : nullptr;
  rt::Ref<renderer::AreaRenderer> areaRenderer = area ? area->renderer : nullptr;
  if (!e || !e->renderer || !area || !areaRenderer) {
    orvexfl::OrvexFL::remove(rt::Ref<platform::display::DisplayObject>(this));
    return;
  }
  double x = e->renderer->get_x() + areaRenderer->get_x();
  double y = e->renderer->get_y() + areaRenderer->get_y();

  // Moves the overlay from the middle of the object's size to the middle of its hitbox. Adding 0.5
  // before floor rounds to the nearest whole number, halves upwards: x 4 and width 11 in an object
  // 32 wide give 4 + 5.5 - 16 = -6.5, so x shifts by -6. Without a hitbox the renderer's position
  // is used as it is.
  if (e->info && e->info->hitbox) {
    const platform::geom::Rectangle& hb = *e->info->hitbox;
    x += std::floor(hb.x + hb.width * 0.5 - e->_width * 0.5 + 0.5);
    y += std::floor(hb.y + hb.height * 0.5 - e->_height * 0.5 + 0.5);
  }
  set_x(x);
  set_y(y);
}

void IdentifySprite::init(const rt::Ref<rt::Event>& event) {
  StaticPlayAnimation::init(event);
  // The function objects are kept in fields and reused if init runs again, since destroy has to
  // pass the very same ones to unsubscribe.
  if (!defListener_) defListener_ = rt::self(this, &IdentifySprite::updateDef);
  if (!hpListener_) hpListener_ = rt::self(this, &IdentifySprite::updateHp);
  if (auto d = asRef<rt::EventDispatcher>(enemy)) {
    d->addEventListener(rt::Atom("update_defense"), defListener_);
    // An event reports only later changes, so the current value is fetched here once; until then
    // the line has an empty value. An enemy that dispatches no events keeps both values empty.
    updateDef();
    d->addEventListener(world::Object::CHANGE_HEALTH, hpListener_);
    updateHp();
  }
}

void IdentifySprite::destroy(const rt::Ref<rt::Event>& event) {
  StaticPlayAnimation::destroy(event);
  if (auto d = asRef<rt::EventDispatcher>(enemy)) {
    // The listeners are null if init never ran, and then there is nothing to remove.
    if (defListener_) d->removeEventListener(rt::Atom("update_defense"), defListener_);
    if (hpListener_) d->removeEventListener(world::Object::CHANGE_HEALTH, hpListener_);
  }
}

void IdentifySprite::handle_frame(const rt::Ref<rt::Event>& event) {
  StaticPlayAnimation::handle_frame(event);
  // The enemy's movement is followed by polling here, not through an event.
  updatePos();
}

}  // namespace _Identify

}  // namespace mining::item

RT_REGISTER(mining::item::Identify, "com.tamsinvoll.mining.item.Identify", rt::Object)
void mining::item::Identify::__reflect(rt::ClassBuilder<Identify>& b) {
  using I = Identify;
  b.ctor<rt::Dynamic>()
      .field("tile", &I::tile)
      .field("acquire", &I::acquire)
      .field("animation", &I::animation)
      .field("color", &I::color)
      .field("fps", &I::fps)
      .method("createSprite", &I::createSprite)
      .staticMethod("hiddenByVehicle", &I::hiddenByVehicle);
}

RT_REGISTER(mining::item::_Identify::IdentifySprite, "com.tamsinvoll.mining.item._Identify.IdentifySprite",
            tiles::render::StaticPlayAnimation)
void mining::item::_Identify::IdentifySprite::__reflect(rt::ClassBuilder<IdentifySprite>& b) {
  using S = IdentifySprite;
  // The optional arguments let playAnim, updateDef and updateHp be called by name with none; their
  // bodies ignore the argument.
  b.ctor<rt::Ref<rt::Object>, rt::Ref<rt::Object>, rt::Ref<rt::Object>, rt::Ref<Identify>>()
      .field("enemy", &S::enemy)
      .field("player", &S::player)
      .field("identify", &S::identify)
      .field("info", &S::info)
      .field("hp", &S::hp)
      .field("def", &S::def)
      .method("init", &S::init)
      .method("destroy", &S::destroy)
      .method("handle_frame", &S::handle_frame)
      .method("playAnim", &S::playAnim, rt::opt(rt::Dynamic()))
      .method("showInfo", &S::showInfo)
      .method("updateDef", &S::updateDef, rt::opt(rt::Dynamic()))
      .method("updateHp", &S::updateHp, rt::opt(rt::Dynamic()))
      .method("updatePos", &S::updatePos);
}
