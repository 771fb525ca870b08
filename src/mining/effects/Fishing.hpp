#pragma once
// The fishing mini-game of the local player, one object per use of a rod,
// on foot (`PlayerRenderer`) or from a boat (`BoatRenderer`). The maker
// stores `starter(code)` as the renderer's `equipComplete`, so `start` runs
// with the spot's fishability code when the rod's use animation ends.
//
// It casts the line, plays 2 to 7 waiting animations ("fishing") until a
// fish bites, then asks for a control drawn from the first `difficulty`
// entries of `KEYS` (a key hint); the player must tap it before the
// "catch" animation ends. Each answered prompt while `rounds` remain starts
// a shorter wait (2 to 4 animations); the last one catches the fish: the
// item, experience and the entry's achievement. A wrong key, a late one or
// any key while no fish bites fails ("fishing_fail"); before the first bite
// a key only reels the line in. Getting hurt by an attacker, changing the
// weapon or the renderer leaving the stage end the game silently.
//
// The object lives only through what it hands out: the renderer's
// `equipComplete` and animation completions, and its listeners on the
// renderer, the player, the weapon slot and the controller. Every way of
// ending goes through `clear`, which gives all of them back (also every
// early return of `start`, so a rod use never stays open); `clear` may run
// more than once.
//
// `success` is the catch streak at the current fishing table: +1 per catch,
// halved by every `clear`, 0 again when another table is fished. A longer
// streak lowers the loot table's exponent (1 / (success * 0.25 + 1)).

#include <cstdint>

#include "controls/CEvent.hpp"
#include "mining/LootHandler.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemXmlCt.hpp"
#include "mining/renderer/PlayerRendererBase.hpp"
#include "mining/seam/KeyHintFactory.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/HealthEvent.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Subscription.hpp"
#include "tiles/render/PlayAnimation.hpp"

namespace mining::effects {

class Fishing : public rt::Object {
 public:
  RT_CLASS(Fishing)

  // Prompts and messages stand here (720 x 0.06 as the y).
  static constexpr double PROMPT_X = 128;
  static constexpr double PROMPT_Y = 720 * 0.06;

  explicit Fishing(rt::EmptyTag) {}
  Fishing(const rt::Ref<item::Item>& rod, const rt::Ref<renderer::PlayerRendererBase>& renderer,
          const rt::Ref<world::Area>& area, bool playSound);

  rt::Ref<item::Item> rod;
  rt::Ref<renderer::PlayerRendererBase> renderer;
  rt::Ref<tiles::render::PlayAnimation> string;
  rt::Ref<world::Area> area;
  rt::Ref<platform::display::DisplayObject> icon;
  rt::String key;
  int32_t count = 0;
  int32_t rounds = 0;
  bool hit = false;
  rt::Ref<item::ItemXmlCt> loot;
  rt::Ref<orvexfl::ui::Tooltip> popup;
  int32_t exp = 0;
  int32_t difficulty = 0;
  rt::String waitKey;

  static rt::Ref<rt::Array<rt::String>> KEYS;
  static int32_t success;
  static rt::Dynamic fish_xml;
  static rt::Ref<LootHandler> fish_loot;
  static rt::Dynamic default_xml;
  // The uniform [0, 1) source of the game's draws; rt::Math::random unless a test sets one.
  static double (*__random)();

  static void boot();
  static void setDefault(const rt::Dynamic& xml);
  static bool hasDefault();
  static void nothing();

  // The closure a maker stores as the renderer's `equipComplete`: it calls
  // start(code, cancelled) with the cancel flag it receives.
  rt::Ref<rt::Function> starter(int32_t code);

  void start(int32_t code, bool cancelled);
  void handleFirst(bool cancelled);
  void handle(bool cancelled);
  void onKey(const rt::Ref<controls::CEvent>& e);
  void resetKey(const rt::Ref<controls::CEvent>& e);
  void changeHealth(const rt::Ref<world::HealthEvent>& e);
  void _clear(const rt::Ref<rt::Event>& e);
  void clear(bool flag = true);
  void fail(bool flag = true);
  void get(bool flag = true);
  void playAnim(const rt::String& name, const rt::Ref<rt::Function>& onComplete, bool line = true);

 private:
  // The "fishing" element of the area's definition, else the default; null with neither.
  rt::Dynamic table() const;
  void dropLine();
  rt::Subscription removed_, weapon_, health_, tap_, release_;
};

}  // namespace mining::effects
