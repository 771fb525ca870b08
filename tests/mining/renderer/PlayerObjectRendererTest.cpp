// The in-world player sprite: damage flashes and staggers, the equipment
// light, the looping sound, hidden dimming, the movement animations and the
// height snap after a teleport.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lerp/AlphaKeyframe.hpp"
#include "lerp/PositionKeyframe.hpp"
#include "mining/Player.hpp"
#include "mining/Stat.hpp"
#include "mining/effects/Torchlight.hpp"
#include "mining/item/EquipCost.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/Storage.hpp"
#include "mining/renderer/PlayerObjectRenderer.hpp"
#include "mining/renderer/RecordedSound.hpp"
#include "mining/renderer/SoundSink.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/world/HealthEvent.hpp"
#include "mining/world/LightInfo.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "platform/Lib.hpp"
#include "platform/geom/ColorTransform.hpp"
#include "runtime/Function.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Xml.hpp"

namespace {

using mining::Player;
using mining::renderer::PlayerObjectRenderer;
using mining::renderer::RecordedSound;
using mining::renderer::SoundSink;
using mining::world::HealthEvent;
using orvexfl::adv::sound::Sound;

// Counts the body animation requests, so a restart shows.
struct CountingSprite : PlayerObjectRenderer {
  explicit CountingSprite(const rt::Ref<Player>& p) : PlayerObjectRenderer(p) {}
  int sets = 0;
  void setAnimation(const rt::String& anim) override {
    // The count goes up before the call is passed on, and the base still sets `anim_id`, so tests
    // can check both how often and what was asked.
    ++sets;
    PlayerObjectRenderer::setAnimation(anim);
  }
};

// Sounds are recorded instead of played, and the tests drive the sprite directly: `shown` puts a
// player and its sprite in place, `hurt` sends a health event, and the counters, tint and tracks
// are read back from the sprite. No frames are run, so counters keep the value an event gave them.
class PlayerObjectRendererTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    // While this list is set, started sounds end up in it in order; `TearDown` clears it so that
    // later tests do not record.
    SoundSink::recorded = rt::make<rt::DynArray>();
    Sound::sound = rt::make<rt::StringMap<rt::String>>();
    Sound::sound->set(rt::String("drill"), rt::String("sfx/drill"));
    Sound::sound->set(rt::String("hum"), rt::String("sfx/hum"));
    Sound::sound_volume = rt::make<rt::StringMap<double>>();
    // Only "hum" gets a volume of its own, which tells a looked-up volume from a default one.
    Sound::sound_volume->set(rt::String("hum"), 0.5);
  }
  void TearDown() override {
    SoundSink::recorded = nullptr;
    Sound::reset();
    LocalPlayerFixture::TearDown();
  }
  // The player's sprite in the field, on the stage unless asked otherwise.
  rt::Ref<CountingSprite> shown(const rt::Ref<Player>& p, bool onStage = true) {
    // A player already in an area is left there, so a test may place it first. Code that needs a
    // player outside an area has to remove it after this call.
    if (!p->area.lock()) field->addObject(p);
    auto r = rt::make<CountingSprite>(p);
    // The sprite is made by hand here, so the player has to be told about it as well.
    p->renderer = r;
    if (onStage) platform::Lib::current()->addChild(r);
    return r;
  }
  static void hurt(const rt::Ref<Player>& p, const rt::Dynamic& attacker, int32_t delta = -3) {
    // Only the event is sent; the player's health stays as it was, so a hit never kills in these
    // tests.
    p->dispatchEvent(rt::make<HealthEvent>(HealthEvent::CHANGE_HEALTH, attacker, delta));
  }
  static std::vector<double> tint(const rt::Ref<PlayerObjectRenderer>& r) {
    // The flash colours the inner `sprite`, not the renderer itself.
    rt::Ref<platform::geom::ColorTransform> ct = r->sprite->getColorTransform();
    return {ct->redMultiplier, ct->greenMultiplier, ct->blueMultiplier};
  }
  // The pointer is borrowed from the recorded list and is valid only while that list holds the
  // sound. The index must be below its length, so tests check the length before they use a new
  // entry.
  static RecordedSound* sound(int i) { return SoundSink::recorded->get(i).as<RecordedSound>().get(); }
};

TEST_F(PlayerObjectRendererTest, AHitStaggersTowardTheAttackerThenOnlyFlashesWhileStunned) {
  rt::Ref<Player> me = local();
  rt::Ref<Player> foe = remote();
  foe->setPosition(80, 48);  // to the right
  // With base 2 the stun counter starts at 60 below, against 40 for a player without this stat.
  me->stats->get(rt::String("stun_resist"))->base = 2;
  auto r = shown(me);
  me->hidden->set(rt::Dynamic(rt::String("bush")));
  // A running fade to alpha 0. The hit has to remove it, or the player revealed by the hit would
  // go on fading out.
  r->lerp(rt::make<lerps::AlphaKeyframe>(0.0), 20);
  // Starts as true so that the later check proves the callback was really given false; `pending`
  // shows that it ran exactly once.
  bool cancelled = true;
  int pending = 0;
  r->equipComplete = rt::fn([&](bool c) {
    cancelled = c;
    ++pending;
  });

  hurt(me, rt::Dynamic(foe));
  EXPECT_EQ(r->anim_id.std(), "hit");
  // The art faces left at a positive scaleX, so facing right means the negative of scaleY.
  EXPECT_EQ(r->get_scaleX(), -r->get_scaleY());  // faces right, toward the attacker
  EXPECT_TRUE(me->hidden->get().isNull());
  EXPECT_EQ(pending, 1);
  EXPECT_FALSE(cancelled);
  EXPECT_FALSE(r->equipComplete);
  // `tracks` and its inner map may not exist at all, which counts as no fade just as a missing key
  // does.
  EXPECT_FALSE(r->tracks && r->tracks->tracks &&
               r->tracks->tracks->find(lerps::Tracks::keyOf(lerps::AlphaKeyframe::__staticClass())));
  EXPECT_TRUE(r->onComplete);
  // The stagger sets the stun counter and leaves the flash counter `resetCt` at 0; the second hit
  // below does the reverse with the flash.
  EXPECT_EQ(r->stunCt, 60);
  EXPECT_EQ(r->resetCt, 0);

  // Still stunned: the second hit only flashes red for 10 frames.
  r->anim_id = rt::String("idle");
  // The animation is changed by hand to "idle" first, so both a new "hit" and a silent restart
  // would show.
  const int sets = r->sets;
  hurt(me, rt::Dynamic(foe));
  EXPECT_EQ(r->sets, sets);
  EXPECT_EQ(r->resetCt, 10);
  // 0x66 / 255 is 0.4: red stays full while green and blue drop to 0.4.
  EXPECT_EQ(tint(r), (std::vector<double>{1.0, 0x66 / 255.0, 0x66 / 255.0}));
}

TEST_F(PlayerObjectRendererTest, OnlyAHitByAnotherObjectStaggers) {
  struct Case {
    const char* what;
    bool self, attacker;
    int32_t delta;
    bool inArea;
    // 10 means damage that flashes without a stagger, 0 means the event is ignored. Healing, a
    // zero change and a player outside an area all give 0, even with a foreign attacker.
    double resetCt;
  };
  const Case cases[] = {
      {"hit by itself", true, true, -3, true, 10},
      {"no attacker", false, false, -3, true, 10},
      {"healed", false, true, 2, true, 0},
      {"no change", false, true, 0, true, 0},
      {"not in an area", false, true, -3, false, 0},
  };
  for (const Case& c : cases) {
    rt::Ref<Player> me = local();
    auto r = shown(me);
    // `shown` has just put the player into the field, so it can only be taken out afterwards.
    if (!c.inArea) field->removeObject(me);
    // `self` matters only when there is an attacker: {true, true} names the player itself, {false,
    // true} another player, and {false, false} passes null.
    rt::Dynamic by = c.attacker ? (c.self ? rt::Dynamic(me) : rt::Dynamic(remote())) : rt::Dynamic();
    hurt(me, by, c.delta);
    EXPECT_NE(r->anim_id.std(), "hit") << c.what;
    EXPECT_EQ(r->stunCt, 0) << c.what;
    EXPECT_EQ(r->resetCt, c.resetCt) << c.what;
    // The stage is shared by the whole loop, so each case takes its sprite off before the next
    // one.
    platform::Lib::current()->removeChild(r);
  }
}

TEST_F(PlayerObjectRendererTest, WithoutStunResistanceTheStaggerLasts40Frames) {
  rt::Ref<Player> me = local();
  auto r = shown(me);
  hurt(me, rt::Dynamic(remote()));  // the attacker stands on the player: not to the right
  // The attacker has to be strictly to the right to turn the player right; at the same place it
  // faces left.
  EXPECT_EQ(r->get_scaleX(), r->get_scaleY());
  EXPECT_EQ(r->stunCt, 40);
}

TEST_F(PlayerObjectRendererTest, TheLightIsTheFirstCountingLightPlusTheOthersElseTheTypes) {
  for (const char* xml : {R"(<item id="lamp" slot="head"><light radius="4"/></item>)",
                          R"(<item id="glowstone" slot="body"><light radius="2"/></item>)",
                          R"(<item id="dry_lamp" slot="weapon" underwater="false"><light radius="3"/></item>)"})
    mining::item::ItemInfo::loadItem(
        rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(xml)), rt::String("")));
  // Priorities decide the order of the lights: head (5) comes before body (4). The type's own
  // light is the fallback when no worn item gives one.
  rt::Ref<Player> me = local(type("<light radius='1'/><slot id='weapon' priority='9'/>"
                                  "<slot id='head' priority='5'/><slot id='body' priority='4'/>"));
  auto r = shown(me);
  r->light = rt::make<mining::effects::Torchlight>(r);
  auto wear = [&](const char* slot, const char* id) {
    rt::Ref<mining::item::ItemInfo> def = id ? mining::item::ItemInfo::_get(rt::String(id)) : nullptr;
    // The slot is written directly, without the equip path, so the tests call `equipmentChanged`
    // themselves after each change.
    me->equipment->get(rt::String(slot))->set(def ? rt::Dynamic(rt::make<mining::item::Item>(def, 0, rt::String()))
                                                  : rt::Dynamic());
  };
  auto lights = [&] {
    std::vector<const rt::Object*> out;
    // Lights are compared by address and in order, so an equal copy or a swapped pair would fail.
    for (const auto& l : r->light->definitions->items()) out.push_back(l.get());
    return out;
  };
  const rt::Object* typeLight = me->info->light.get();
  ASSERT_TRUE(typeLight);
  r->equipmentChanged();
  EXPECT_EQ(lights(), (std::vector<const rt::Object*>{typeLight}));

  wear("head", "lamp");
  wear("body", "glowstone");
  r->equipmentChanged();
  auto lampLight = mining::item::ItemInfo::_get(rt::String("lamp"))->getLight(rt::String()).get();
  auto stoneLight = mining::item::ItemInfo::_get(rt::String("glowstone"))->getLight(rt::String()).get();
  // The type's light is gone: it is a substitute for worn lights and is not added to them.
  EXPECT_EQ(lights(), (std::vector<const rt::Object*>{lampLight, stoneLight}));

  // In water the lamp that does not work there gives no light.
  wear("head", nullptr);
  wear("body", nullptr);
  wear("weapon", "dry_lamp");
  // Water from level 0 covers the player. The lamp is marked underwater="false", so the list falls
  // back to the type's light although the item is still worn.
  field->waterLevel = 0;
  r->equipmentChanged();
  EXPECT_EQ(lights(), (std::vector<const rt::Object*>{typeLight}));
}

TEST_F(PlayerObjectRendererTest, OneLoopingSoundAtATimeAndNoneOffTheStage) {
  rt::Ref<Player> me = local();
  auto r = shown(me);
  r->setLoopSfx(rt::String("drill"));
  ASSERT_EQ(SoundSink::recorded->length(), 1);
  EXPECT_EQ(sound(0)->file.std(), "sfx/drill");
  EXPECT_TRUE(sound(0)->loop);
  r->setLoopSfx(rt::String("drill"));  // already playing: not restarted
  EXPECT_EQ(SoundSink::recorded->length(), 1);
  r->setLoopSfx(rt::String("hum"));
  // The old loop is stopped when another name is asked for, so two loops never sound together.
  EXPECT_EQ(sound(0)->stops, 1);
  ASSERT_EQ(SoundSink::recorded->length(), 2);
  EXPECT_DOUBLE_EQ(sound(1)->volume, 0.5);
  r->setLoopSfx(rt::String());
  // A null name means silence: it stops the current loop and starts nothing.
  EXPECT_EQ(sound(1)->stops, 1);
  EXPECT_TRUE(r->loop_sfx.isNull());

  // A name without a sound plays nothing but is remembered.
  r->setLoopSfx(rt::String("unknown"));
  EXPECT_EQ(SoundSink::recorded->length(), 2);
  // The name is kept although there is nothing to play, so `loop_sfx_name` tells what was asked
  // for and not what is heard.
  EXPECT_EQ(r->loop_sfx_name.std(), "unknown");

  // From the sprite's place, then off the stage: the loop stops.
  r->setLoopSfx(rt::String("drill"), true);
  ASSERT_EQ(SoundSink::recorded->length(), 3);
  // With the second argument true the sound is tied to the sprite as its location.
  EXPECT_EQ(sound(2)->get_location().get(), r.get());
  platform::Lib::current()->removeChild(r);
  EXPECT_EQ(sound(2)->stops, 1);
  r->setLoopSfx(rt::String("hum"));
  EXPECT_EQ(SoundSink::recorded->length(), 3);
  // Off the stage a request is refused and its name is cleared, unlike the unknown name above,
  // which is remembered.
  EXPECT_TRUE(r->loop_sfx_name.isNull());
}

TEST_F(PlayerObjectRendererTest, AHiddenPlayerIsDrawnAtHalfAlpha) {
  rt::Ref<Player> me = local();
  auto r = shown(me);
  me->hidden->set(rt::Dynamic(rt::String("bush")));
  EXPECT_DOUBLE_EQ(r->get_alpha(), 0.5);  // the listener dims at once
  r->set_alpha(1);
  // While the player is hidden, asking for full alpha still gives 0.5, so other code that sets
  // alpha cannot reveal it.
  EXPECT_DOUBLE_EQ(r->get_alpha(), 0.5);
  r->set_alpha(0);
  r->updateHidden();
  // Refreshing must not lift an invisible sprite to 0.5: 0 stays 0.
  EXPECT_DOUBLE_EQ(r->get_alpha(), 0);
  me->hidden->set(rt::Dynamic());
  r->set_alpha(1);
  EXPECT_DOUBLE_EQ(r->get_alpha(), 1);
}

TEST_F(PlayerObjectRendererTest, MovementAnimationsFollowWaterAndDoNotRestartUnasked) {
  rt::Ref<Player> me = local();
  auto r = shown(me);
  struct Case {
    bool wet;
    const char* idle;
    const char* walk;
  };
  for (const Case& c : {Case{false, "idle", "walk"}, Case{true, "swim", "swim"}}) {
    // Level 0 puts the player in water, level 1000 lies far below it and keeps it dry.
    field->waterLevel = c.wet ? 0 : 1000;
    r->playIdle();
    EXPECT_EQ(r->anim_id.std(), c.idle) << c.wet;
    r->playWalk(false);
    EXPECT_EQ(r->anim_id.std(), c.walk) << c.wet;
    // Taken after the first walk, so the count covers only the two repeats: false leaves the
    // running animation alone, true restarts it once.
    const int sets = r->sets;
    r->playWalk(false);
    EXPECT_EQ(r->sets, sets) << c.wet;
    r->playWalk(true);
    EXPECT_EQ(r->sets, sets + 1) << c.wet;
  }
  // Riding, the vehicle's tile decides.
  field->waterLevel = 5;
  auto boat = rt::make<mining::world::vehicle::Vehicle>(nullptr);
  field->addObject(boat);
  // In tiles of 16 pixels y = 96 is row 6, below the water level of 5, so the boat is in water
  // while the player's own tile is dry. The same `playIdle` gives "idle" before boarding and
  // "swim" after it.
  boat->setPosition(32, 96);
  r->playIdle();
  EXPECT_EQ(r->anim_id.std(), "idle");
  me->vehicle = boat;
  r->playIdle();
  EXPECT_EQ(r->anim_id.std(), "swim");
  me->vehicle = nullptr;
  // A dead player keeps its animation.
  me->health = 0;
  r->anim_id = rt::String("death");
  // Even a forced restart is ignored at health 0, or a late movement call would break off the
  // death animation.
  r->playWalk(true);
  EXPECT_EQ(r->anim_id.std(), "death");
}

TEST_F(PlayerObjectRendererTest, AOneShotAnimationIsAnnouncedAndWaitsForItsEnd) {
  rt::Ref<Player> me = local();
  auto r = shown(me);
  std::vector<std::string> played;
  me->addEventListener(rt::Atom("play"), rt::fn([&](rt::Ref<rt::Event> e) {
    // The name is read by reflection from the event's `data` field, so the listener does not
    // depend on the event's class.
    played.push_back(rt::Reflect::field(rt::Dynamic(e), rt::Atom("data")).toString().std());
  }));
  r->playAnimation(rt::String("wave"), nullptr);
  EXPECT_EQ(played, (std::vector<std::string>{"wave"}));
  EXPECT_EQ(r->anim_id.std(), "wave");
  ASSERT_TRUE(r->onComplete);  // the stand-in for no callback
  // There is nothing to compare here: the call only has to return without failing although null
  // was passed as the callback.
  rt::callFunction(rt::Dynamic(r->onComplete), {});
}

TEST_F(PlayerObjectRendererTest, TeleportSnapsToTheHeightAndStopsTheGlide) {
  rt::Ref<Player> me = local();
  auto r = shown(me);
  me->setPosition(32, 96);
  me->_offsetY = 2;
  // A value unlike the player's own 32, so that a teleport which also moved the sprite sideways
  // would show.
  r->set_x(7);
  r->lerp(rt::make<lerps::PositionKeyframe>(100.0, 100.0), 20);
  r->teleport();
  rt::Ref<platform::geom::Rectangle> b = me->getBounds();
  // The sprite's y is the middle of the player's bounds plus its `_offsetY` of 2.
  EXPECT_EQ(r->get_y(), b->y + b->height * 0.5 + 2);
  EXPECT_EQ(r->get_x(), 7);
  // A glide left in place would pull the sprite on towards (100, 100) after the jump.
  EXPECT_FALSE(r->tracks && r->tracks->tracks &&
               r->tracks->tracks->find(lerps::Tracks::keyOf(lerps::PositionKeyframe::__staticClass())));
}

TEST_F(PlayerObjectRendererTest, TheHandShowsAShieldThenAWeaponThenAPickaxeOnDryLand) {
  for (const char* xml : {R"(<item id="buckler" slot="shield"/>)", R"(<item id="blade" slot="weapon"/>)",
                          R"(<item id="pick" slot="pickaxe"/>)",
                          R"(<item id="big_pick" slot="pickaxe" hideOffhand="true"/>)"})
    mining::item::ItemInfo::loadItem(
        rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(xml)), rt::String("")));
  auto make = [](const char* id) {
    return rt::make<mining::item::Item>(mining::item::ItemInfo::_get(rt::String(id)), 0, rt::String());
  };
  struct Case {
    const char* what;
    // The raised shield and the shield slot are separate: `raised` goes into `me->shield` and is
    // shown in the hand, while `shieldSlot` only fills the slot and matters for a pickaxe with
    // hideOffhand.
    const char* raised;  // the raised shield
    const char* weapon;
    const char* pickaxe;
    const char* shieldSlot;
    bool wet;
    const char* shown;  // null: the hand shows nothing
  };
  const Case cases[] = {
      {"a raised shield first", "buckler", "blade", "pick", nullptr, false, "buckler"},
      {"a weapon before the pickaxe", nullptr, "blade", "pick", nullptr, false, "blade"},
      {"the pickaxe on dry land", nullptr, nullptr, "pick", nullptr, false, "pick"},
      {"no pickaxe in water", nullptr, nullptr, "pick", nullptr, true, nullptr},
      {"a weapon in water", nullptr, "blade", nullptr, nullptr, true, "blade"},
      {"a pickaxe hiding beside a shield", nullptr, nullptr, "big_pick", "buckler", false, nullptr},
      {"a pickaxe that hides, without a shield", nullptr, nullptr, "big_pick", nullptr, false, "big_pick"},
      {"a plain pickaxe beside a shield", nullptr, nullptr, "pick", "buckler", false, "pick"},
  };
  for (const Case& c : cases) {
    // A new player for each case, so nothing worn or raised carries over from the row before.
    rt::Ref<Player> me = local(type("<slot id='weapon' priority='9'/><slot id='shield' priority='8'/>"
                                    "<slot id='pickaxe' priority='7'/>"));
    auto r = shown(me);
    field->waterLevel = c.wet ? 0 : 1000;
    auto put = [&](const char* slot, const char* id) {
      me->equipment->get(rt::String(slot))->set(id ? rt::Dynamic(make(id)) : rt::Dynamic());
    };
    put("weapon", c.weapon);
    put("pickaxe", c.pickaxe);
    put("shield", c.shieldSlot);
    me->shield->set(c.raised ? rt::Dynamic(make(c.raised)) : rt::Dynamic());
    r->updateEquipment();
    if (c.shown) {
      ASSERT_TRUE(r->sprite->active->item) << c.what;
      EXPECT_EQ(r->sprite->active->item->id.std(), c.shown) << c.what;
    } else {
      // For an empty hand only the visibility is checked; whether an item is still set there is
      // left open.
      EXPECT_FALSE(r->sprite->active->get_visible()) << c.what;
    }
    platform::Lib::current()->removeChild(r);
    // Both go: the sprite from the stage and the player from the field, which all rows share.
    field->removeObject(me);
  }
}

}  // namespace

namespace {

// Equipping and taking off through the player refreshes the sprite's light
// at once; a lamp whose running cost cannot be paid gives none until the
// player's light is refreshed with the cost paid.
TEST_F(PlayerObjectRendererTest, AnEquipmentChangeOfThePlayerRefreshesTheLight) {
  for (const char* xml : {R"(<item id="lamp" slot="head"><light radius="4"/></item>)",
                          R"(<item id="oil_lamp" slot="head"><light radius="5"/><equipCost storage="oil" cost="2"/></item>)"})
    mining::item::ItemInfo::loadItem(
        rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(xml)), rt::String("")));
  rt::Ref<Player> me = local(type("<light radius='1'/><slot id='head' priority='5'/>"));
  auto r = shown(me);
  // The light is attached after the sprite was built, so one explicit `equipmentChanged` below
  // fills it for the first time. From then on the changes come through the player.
  r->light = rt::make<mining::effects::Torchlight>(r);
  auto lights = [&] {
    std::vector<const rt::Object*> out;
    for (const auto& l : r->light->definitions->items()) out.push_back(l.get());
    return out;
  };
  auto lightOf = [](const char* id) {
    return mining::item::ItemInfo::_get(rt::String(id))->getLight(rt::String()).get();
  };
  auto equip = [&](const char* id) {
    rt::Ref<mining::item::ItemInfo> def = mining::item::ItemInfo::_get(rt::String(id));
    // Unlike writing the slot directly, this goes through the player's equipment, and the light
    // has to follow without a call from the test.
    me->equipment->forceEquip(rt::String("head"), rt::Dynamic(me), rt::make<mining::item::Item>(def, 0, rt::String()));
  };
  const rt::Object* typeLight = me->info->light.get();
  r->equipmentChanged();
  ASSERT_EQ(lights(), (std::vector<const rt::Object*>{typeLight}));

  equip("lamp");
  EXPECT_EQ(lights(), (std::vector<const rt::Object*>{lightOf("lamp")}));
  me->equipment->unequip(rt::String("head"), rt::Dynamic(me), false);
  EXPECT_EQ(lights(), (std::vector<const rt::Object*>{typeLight}));

  auto oil = mining::item::EquipCost::getPool(me, rt::String("oil"));
  // The cost is 2, so a pool of 1 leaves the lamp in its slot but unlit, and the type's light
  // takes over.
  oil->cached_value = 1;  // one short of the running cost
  equip("oil_lamp");
  EXPECT_EQ(lights(), (std::vector<const rt::Object*>{typeLight}));
  oil->cached_value = 2;
  // The pool's value is written directly, so the player's light is refreshed by hand. The lamp
  // lights up without being equipped again.
  me->updateLight(rt::Dynamic());
  EXPECT_EQ(lights(), (std::vector<const rt::Object*>{lightOf("oil_lamp")}));
}

}  // namespace
