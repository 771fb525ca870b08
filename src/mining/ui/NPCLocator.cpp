/*
 * Keeps at most one current compass pointing at a character and ends it with a fade. locate
 * creates a compass and puts it on the HUD; joining the stage then runs init, which retires the
 * previous compass and records the new one in `instance` and in the player's `locateNPC`. From
 * then on handle_frame watches for the character coming into view and calls fadeOut, which gives
 * up both records at once and leaves the parent when the fade ends.
 */
#include "mining/ui/NPCLocator.hpp"

#include <cmath>

#include "lerp/AlphaKeyframe.hpp"
#include "lerp/LerpTracks.hpp"
#include "mining/Player.hpp"
#include "mining/ui/GUI.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/IXml.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/WindowCount.hpp"
#include "platform/display/Stage.hpp"
#include "platform/geom/ColorTransform.hpp"
#include "runtime/Trace.hpp"
#include "tiles/Tile.hpp"

namespace mining::ui {

// A strong reference: the current compass stays alive until fadeOut or destroy clears it.
rt::Ref<NPCLocator> NPCLocator::instance;

// The mask keeps the low 24 bits, so "12345678" counts as "345678". For example "ff8000" with
// scale 0.5 gives 0.5, about 0.251 and 0. Results are not clamped, so a scale above 1 can give
// multipliers above 1.
std::array<double, 3> NPCLocator::tintOf(const rt::String& color, double scale) {
  const std::string hex = "0x" + (color.isNull() ? std::string() : color.std());
  const int32_t c = rt::parseInt(hex).value_or(0) & 0xFFFFFF;
  return {((c >> 16) & 0xFF) * scale / 255, ((c >> 8) & 0xFF) * scale / 255, (c & 0xFF) * scale / 255};
}

NPCLocator::NPCLocator(const rt::Ref<Player>& player, const rt::Ref<world::Object>& npc, bool fadeIn)
    : ObjectLocator(player, npc) {
  this->player = player;
  this->npc = npc;
  const double size = tiles::Tile::SIZE;
  rt::Ref<orvexfl::IXml> xml = npc && npc->info ? npc->info->xml : nullptr;
  static const rt::String kIcon("icon"), kColor("iconColor"), kScale("iconColorScale");
  rt::Ref<tiles::Tile> tile;
  if (xml && xml->exists(kIcon)) tile = tiles::Tile::get(xml->get(kIcon));
  rt::Ref<platform::display::DisplayObject> icon;
  if (tile) {
    // The offsets are negative halves of the tile's size in units of SIZE: a tile exactly SIZE
    // wide gets -0.5.
    icon = tiles::Tile::makeIcon(rt::Dynamic(tile), -tile->getWidth() * 0.5 / size, -tile->getHeight() * 0.5 / size);
    if (xml->exists(kColor)) {
      double scale = 1;
      if (xml->exists(kScale)) {
        scale = rt::parseFloat(xml->get(kScale).view());
        // NaN or infinity would spoil all three multipliers. Reading `npc->info` needs no check
        // here, because a tile exists only when the definition was reached through it.
        if (!std::isfinite(scale)) {
          RT_TRACE(rt::Dynamic(rt::String("Bad iconColorScale: " + npc->info->id.std())));
          scale = 1;
        }
      }
      const std::array<double, 3> m = tintOf(xml->get(kColor), scale);
      rt::Ref<platform::geom::ColorTransform> ct = icon->getColorTransform();
      ct->redMultiplier = m[0];
      ct->greenMultiplier = m[1];
      ct->blueMultiplier = m[2];
      icon->setColorTransform(*ct);
    }
  } else if (npc) {
    icon = npc->createIcon();
  }
  // Neither an icon tile nor an icon of its own: the compass goes without one.
  if (icon) {
    icon->set_x(-size * 0.5);
    icon->set_y(size * 0.5);
    icon->set_scaleX(-1);
    icon->set_alpha(0.75);
    addChild(icon);
  }
  // locate passes its toggle flag here, so a toggled compass fades in and any other appears at its
  // full alpha. Until the fade-in reaches 1, the arrival test in handle_frame does nothing.
  if (fadeIn) {
    set_alpha(0);
    lerp(rt::make<lerps::AlphaKeyframe>(1), FADE);
  }
}

void NPCLocator::fadeOut() {
  // Only the current compass may clear the id. One that has already been replaced would otherwise
  // wipe the id its successor has just stored.
  if (instance.get() == this) {
    instance = nullptr;
    if (player) player->locateNPC = rt::String();
  }
  // The callback belongs to this sprite's own animation, so a strong capture could form a cycle
  // that keeps the sprite alive.
  rt::WeakRef<NPCLocator> self(this);
  lerp(rt::make<lerps::AlphaKeyframe>(0), FADE, rt::fn([self]() {
         if (rt::Ref<NPCLocator> l = self.lock()) orvexfl::OrvexFL::remove(l);
       }));
}

void NPCLocator::init(const rt::Ref<rt::Event>& event) {
  LerpSprite::init(event);
  // This must come before the assignments below: the old compass's fadeOut clears `instance` and
  // `locateNPC`, and run later it would no longer see itself as current.
  if (rt::Ref<NPCLocator> current = instance) current->fadeOut();
  instance = rt::Ref<NPCLocator>(this);
  if (player && npc && npc->info) player->locateNPC = npc->info->id;
}

void NPCLocator::destroy(const rt::Ref<rt::Event>& event) {
  LerpSprite::destroy(event);
  // A replaced compass leaves the stage while its successor is current, so the slot is cleared
  // only by its holder.
  if (instance.get() == this) instance = nullptr;
}

void NPCLocator::handle_frame(const rt::Ref<rt::Event>& event) {
  ObjectLocator::handle_frame(event);
  if (!npc) return;
  rt::Ref<lerps::LerpSpriteBase> r = npc->renderer;
  if (!r || !r->get_stage()) return;
  // An alpha other than 1 means a fade is under way; without this test a compass fading out would
  // start its fade again on every frame.
  if (orvexfl::WindowCount::window_ct != 0 || get_alpha() != 1) return;
  rt::Ref<orvexfl::Application> app = orvexfl::Application::instance;
  orvexfl::Container* view = app && app->container ? app->container.get() : nullptr;
  if (orvexfl::OrvexFL::onScreenPt(r, 0, 0, view, 2 * tiles::Tile::SIZE, 0)) fadeOut();
}

void NPCLocator::show() {
  // Adding the display again may take it off the stage first, and destroy then clears `instance`;
  // this reference keeps the object alive throughout.
  rt::Ref<NPCLocator> keep(this);
  GUI::addStaticDisplay(keep, LAYER, true);
  set_alpha(1);
  // A fade still running would overwrite the alpha just set on its next step, so its track is
  // removed.
  if (tracks && tracks->tracks) tracks->tracks->remove(lerps::Tracks::keyOf(lerps::AlphaKeyframe::__staticClass()));
}

rt::Ref<world::Object> NPCLocator::find(const rt::Ref<rt::Object>& player, const rt::String& id) {
  rt::Ref<Player> p = rt::as<Player>(player);
  if (!p || id.isNull()) return nullptr;
  return p->getNPC(id);
}

void NPCLocator::locate(const rt::Ref<rt::Object>& player, const rt::String& id, bool toggle) {
  rt::Ref<world::Object> character = find(player, id);
  // The local reference keeps the old compass usable after fadeOut has cleared `instance`, so its
  // character can still be compared below.
  if (rt::Ref<NPCLocator> current = instance) {
    if (!toggle && character && current->npc == character) {
      current->show();
      return;
    }
    current->fadeOut();
    // A second toggled locate of the same character switches the compass off.
    if (character && current->npc == character) return;
  }
  if (!character) return;
  auto locator = rt::make<NPCLocator>(rt::as<Player>(player), character, toggle);
  GUI::addStaticDisplay(locator, LAYER, true);
}

void NPCLocator::unlocate(const rt::Ref<rt::Object>& player, const rt::String& id) {
  rt::Ref<world::Object> character = find(player, id);
  rt::Ref<NPCLocator> current = instance;
  // Unlike locate, an id that finds nobody leaves the current compass alone.
  if (current && character && current->npc == character) current->fadeOut();
}

NPCLocator::NPCLocator(rt::EmptyTag) : ObjectLocator(rt::EmptyTag{}) {}
NPCLocator::~NPCLocator() = default;

}  // namespace mining::ui

RT_REGISTER(mining::ui::NPCLocator, "com.tamsinvoll.mining.ui.NPCLocator", mining::ui::ObjectLocator)
void mining::ui::NPCLocator::__reflect(rt::ClassBuilder<NPCLocator>& b) {
  using C = NPCLocator;
  b.ctor<rt::Ref<Player>, rt::Ref<world::Object>, bool>()
      .field("player", &C::player)
      .field("npc", &C::npc)
      .staticField("instance", &C::instance)
      .method("init", &C::init)
      .method("destroy", &C::destroy)
      .method("handle_frame", &C::handle_frame)
      .method("show", &C::show)
      .staticMethod("locate", &C::locate)
      .staticMethod("unlocate", &C::unlocate);
}
