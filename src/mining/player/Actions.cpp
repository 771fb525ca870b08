#include "mining/Player.hpp"

#include "mining/Main.hpp"
#include "mining/player/Internal.hpp"
#include "mining/seam/WindowOpener.hpp"
#include "mining/world/Area.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Function.hpp"
#include "runtime/String.hpp"

#include <array>
#include <cstring>

namespace mining {

using player_detail::observable;
using orvex::common::Lang;

// The two search filters of `getActionObject`, called directly by the area's
// search (context: the player).
bool Player::personFilter(void* player, const rt::Ref<world::Object>& obj, int32_t layer) {
  return static_cast<Player*>(player)->isPerson(obj, layer);
}

bool Player::notPersonFilter(void* player, const rt::Ref<world::Object>& obj, int32_t layer) {
  return static_cast<Player*>(player)->notPerson(obj, layer);
}

namespace {

// Whether o is drawn fully transparent (then it is never acted on).
bool invisible(const world::Object* o) { return o->renderer && o->renderer->get_alpha() <= 0; }

// Whether o can be damaged at all: a probe attack of strength 1.
bool damageable(world::Object* o) {
  return o->attackPower(rt::Dynamic(1), rt::Dynamic(1), rt::Dynamic(1), rt::Dynamic(), rt::Dynamic(true)) > 0;
}

// Whether the element of o's definition is named "vehicle" or "npc". A
// definition read straight from an XML element is checked in place,
// without making its name a string.
bool personDefinition(const world::Object* o) {
  if (!o->info || !o->info->xml) return false;
  if (auto path = rt::as<orvexfl::XmlPath>(o->info->xml); path && path->xml &&
                                                           path->xml->node().type() == pugi::node_element) {
    const char* name = path->xml->node().name();
    return std::strcmp(name, "vehicle") == 0 || std::strcmp(name, "npc") == 0;
  }
  static const rt::String vehicle("vehicle"), npc("npc");
  const rt::String kind = o->info->xml->nodeName();
  return kind == vehicle || kind == npc;
}

}  // namespace

bool Player::isPerson(const rt::Ref<rt::Object>& obj, int32_t layer) {
  rt::Ref<world::Object> o = rt::as<world::Object>(obj);
  if (!o || invisible(o.get())) return false;
  if (layer == 3 || rt::as<Player>(o)) return true;
  if (damageable(o.get()) && inRange(o)) return true;
  return personDefinition(o.get());
}

bool Player::notPerson(const rt::Ref<rt::Object>& obj, int32_t layer) {
  rt::Ref<world::Object> o = rt::as<world::Object>(obj);
  if (!o || invisible(o.get()) || layer == 3) return false;
  return !damageable(o.get());
}

bool Player::inRange(const rt::Ref<rt::Object>& obj) {
  rt::Ref<world::Object> o = rt::as<world::Object>(obj);
  if (!o) return false;
  // Both rectangles are scratch: the loop-aware test moves the second.
  static const rt::Ref<platform::geom::Rectangle> strip = rt::make<platform::geom::Rectangle>();
  static const rt::Ref<platform::geom::Rectangle> hit = rt::make<platform::geom::Rectangle>();
  const double s = renderer ? (renderer->get_scaleX() > 0 ? 1 : (renderer->get_scaleX() < 0 ? -1 : 0)) : 1;
  strip->x = xPos - (12 * s - 4);
  strip->y = yTile - _height + 16;
  strip->width = _width - 8;
  strip->height = _height;
  rt::Ref<platform::geom::Rectangle> box = o->getHitbox();
  if (!box) return false;
  hit->x = box->x;
  hit->y = box->y;
  hit->width = box->width;
  hit->height = box->height;
  if (rt::Ref<world::Area> at = rt::as<world::Area>(area.lock())) return at->intersectsLoop(strip, hit, 0.5);
  return strip->intersects(*hit);
}

rt::Dynamic Player::getAction(const rt::Ref<rt::Object>& player) {
  rt::Ref<rt::Object> local = Main::getLocalPlayer();
  if (!player || player.get() != local.get() || player.get() == this) return rt::Dynamic();
  // The observable text follows language changes itself; it is looked up
  // again only when the text table it came from has been replaced.
  if (!giveItemsText_ || giveItemsTable_.get() != Lang::text_cache.get()) {
    static const rt::String section("multiplayer"), id("give_items");
    giveItemsText_ = Lang::getText(section, id);
    giveItemsTable_ = Lang::text_cache;
  }
  return rt::Dynamic(giveItemsText_);
}

void Player::onOperate(const rt::Ref<rt::Object>& player) {
  rt::Ref<Player> giver = rt::as<Player>(player);
  if (!giver) return;
  rt::Ref<orvexfl::Application> app = orvexfl::Application::instance;
  rt::Ref<platform::display::DisplayObjectContainer> container = app ? app->container : nullptr;
  auto window = mining::seam::WindowOpener::open(
      "give", {giver, giver->inventory, inventory, Lang::getText(rt::String("common"), rt::String("inventory")),
               getUsername(), container, giver->capacity, capacity});
  // Level 2 of the UI layer, with the other item windows.
  if (app && app->container) app->container->addDisplay(window, 2);
}

bool Player::checkObject(const rt::Ref<rt::Function>& callback, const rt::Ref<world::Object>& other) {
  if (!callback || !other || other.get() == this) return false;
  std::array<rt::Dynamic, 2> args{rt::Dynamic(other), rt::Dynamic(other->getBounds())};
  callback->call(rt::Args(args));
  return false;
}

bool Player::canSummonFamiliar() {
  const world::BaseObject* o = vehicle ? static_cast<const world::BaseObject*>(vehicle.get()) : this;
  rt::Ref<world::Area> at = rt::as<world::Area>(o->area.lock());
  if (!at) return false;
  // The definition's "external" attribute is kept as text: set and not
  // "false" counts as external.
  return !at->external.isNull() && at->external.length() > 0 && at->external != rt::String("false");
}

bool Player::summonFamiliar() {
  rt::Ref<familiar::FamiliarHandler> f = familiar;
  return f ? f->summon() : false;
}

}  // namespace mining
