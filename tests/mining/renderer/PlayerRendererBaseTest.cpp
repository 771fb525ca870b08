// The layered player sprite and its base: the layer stack and its order,
// the body and item animation names, lock-step frames, overlays, tints,
// tool use with completion versus cancel, and the events on the player.

#include "mining/renderer/PlayerRendererBase.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "mining/Player.hpp"
#include "mining/item/ItemMutable.hpp"
#include "mining/renderer/IProjectile.hpp"
#include "mining/renderer/ItemAnimEvent.hpp"
#include "mining/renderer/PlayerSpriteFixture.hpp"
#include "platform/geom/ColorTransform.hpp"
#include "runtime/Function.hpp"

namespace spritetest {

// A projectile as the sprite sees it: its art, glow and tint.
class FakeShot : public rt::Object, public mining::renderer::IProjectile {
 public:
  RT_CLASS(FakeShot)
  explicit FakeShot(const char* tile) : tile(tile ? tiles::Tile::get(rt::String(tile)) : nullptr) {}
  // Stays null when the constructor gets a null name, which is how a test makes a shot without
  // art.
  rt::Ref<tiles::Tile> tile;
  rt::Ref<rt::Object> getTile() override { return tile; }
  bool isGlow() override { return false; }
  // The red part 0x80 is 128, the same as getWhite, so the red multiplier of a shot's tint comes
  // out as 128 / 128 = 1.
  int32_t getColor() override { return 0x806040; }
  double getWhite() override { return 128; }
};

}  // namespace spritetest

RT_REGISTER(spritetest::FakeShot, "test.mining.renderer.FakeShot", rt::Object)
void spritetest::FakeShot::__reflect(rt::ClassBuilder<FakeShot>& b) {
  b.implements(mining::renderer::IProjectile::__staticClass());
}

namespace {

using mining::renderer::PlayerRendererBase;
using mining::renderer::_PlayerRendererBase::PlayerSprite;

// Shared helpers for the sprite tests. Players come from the fixture's hero(), sprite() turns one
// into a renderer, stack() and red() read back what is drawn, and listen() logs the player's
// events as text so that order and number can be compared in one step.
class PlayerRendererBaseTest : public spritetest::PlayerSpriteFixture {
 protected:
  // Ends with change_equipment() so that the layers show what the player wears already. Tests
  // therefore call wear() before this helper, or refresh the renderer themselves afterwards.
  rt::Ref<PlayerRendererBase> sprite(const rt::Ref<mining::Player>& p) {
    auto r = rt::make<PlayerRendererBase>(p);
    p->renderer = r;
    r->change_equipment();
    return r;
  }
  // Names of the sprite's children, bottom first: "body", "beard", "held", "arms" or the slot of an item layer.
  static std::vector<std::string> stack(const PlayerSprite& s) {
    // Children are recognised by pointer, not by type or name. A child that matches none of the
    // known parts is left out of the result, so a new kind of layer has to be added here before a
    // test can see it.
    std::vector<std::string> out;
    for (const auto& c : s.__children()) {
      // The player's own sprite is named "body", and so is the item layer of the slot "body". The
      // two can't be told apart in the result except by position.
      if (c.get() == s.sprite.get()) out.push_back("body");
      else if (c.get() == s.beard.get()) out.push_back("beard");
      else if (c.get() == s.active.get()) out.push_back("held");
      else if (c.get() == s.active->arms.get()) out.push_back("arms");
      else
        for (const rt::String& slot : s.item_order->items())
          if (s.items->get(slot).get() == c.get()) out.push_back(slot.std());
    }
    return out;
  }
  // One channel is enough to recognise a tint here, because the colours used by the tests differ
  // in red.
  static double red(platform::display::DisplayObject& d) { return d.getColorTransform()->redMultiplier; }
  // One log for the whole test. If listen() is called for two players, their entries mix in the
  // order of dispatch.
  std::vector<std::string> events;
  void listen(const rt::Ref<mining::Player>& p) {
    // The handlers capture this and write to the fixture's log, so they must not run after the
    // test object is gone.
    for (const char* type : {"use_tool", "end_tool", "item_anim"})
      p->addEventListener(rt::Atom(type), rt::nativeFunction([this](rt::Args a) -> rt::Dynamic {
        rt::Ref<rt::Event> e = rt::arg(a, 0).as<rt::Event>();
        std::string text(e->type.view());
        // Only an ItemAnimEvent gets the longer form. A looped "hit" on the head slot reads
        // "item_anim:head:hit:loop", without the loop "item_anim:head:hit", and a null animation
        // is written as "null".
        if (auto ie = rt::arg(a, 0).as<mining::renderer::ItemAnimEvent>())
          text += ":" + ie->slot.std() + ":" + (ie->anim ? ie->anim.std() : "null") + (ie->loop ? ":loop" : "");
        events.push_back(text);
        return rt::Dynamic();
      }));
  }
};

// The first "body" in the expected list is the player's own sprite, the second is the layer of the
// slot "body" with priority 0.5. The beard follows that layer directly, and the held item with its
// arms comes last.
TEST_F(PlayerRendererBaseTest, LayersStackByRenderPriorityWithTheBeardAboveItsLayer) {
  auto r = sprite(hero());
  // cape -1, body 0.5, head 2; pickaxe and ring have no render priority and no layer.
  EXPECT_EQ(stack(*r->sprite), (std::vector<std::string>{"body", "cape", "body", "beard", "head", "held", "arms"}));
  // Checks the map as well as the children, since stack() looks slots up in item_order and would
  // not reveal an unused entry for the ring.
  EXPECT_FALSE(r->sprite->items->exists(rt::String("ring")));
  EXPECT_EQ(r->sprite->beard->tile.get(), tiles::Tile::get(rt::String("beard")).get());
  EXPECT_TRUE(r->sprite->sprite->tile);  // the miner's baked sheet
}

// An unknown layer name must not lose the beard. It is still a child of the sprite, at index 0,
// below the body.
TEST_F(PlayerRendererBaseTest, ABeardWithoutItsTargetLayerGoesToTheBottom) {
  auto r = sprite(hero("beardLayer='nosuch'"));
  EXPECT_EQ(stack(*r->sprite).front(), "beard");
}

// Each row gives the requested animation and the player's state, then the two names that result.
// The body name depends on state and attributes, while the item layers get the requested id
// unchanged, except that "action" becomes "idle" for them.
TEST_F(PlayerRendererBaseTest, BodyAnimationsFollowTheActionTirednessAndWeight) {
  struct Case {
    const char* anim;
    // The rows at 1.0, 0.5 and 0.1 fall into the three levels of tiredness: mine, mine2 and mine3.
    // The row at 0.0 checks that an empty bar stays on the last level.
    double stamina;  // fraction of the maximum
    bool overweight;
    const char* attrs;
    const char* body;
    const char* items;
  } cases[] = {
      {"action", 1.0, false, "", "player.mine", "idle"},
      {"action", 0.5, false, "", "player.mine2", "idle"},
      {"action", 0.1, false, "", "player.mine3", "idle"},
      {"action", 0.0, false, "", "player.mine3", "idle"},
      {"walk", 1.0, false, "", "player.walk", "walk"},
      {"walk", 1.0, true, "", "player.walk.heavy", "walk"},
      {"walk", 1.0, false, "walk_anim='player.hit'", "player.hit", "walk"},
      {"swim", 1.0, false, "animation='other'", "other.idle", "swim"},  // neither registered: the idle name
      {"nosuch", 1.0, false, "", "player.idle", "nosuch"},
  };
  for (const Case& c : cases) {
    // A new player for each row, because the attributes are fixed at creation and stamina or
    // weight would otherwise carry over.
    auto p = hero(c.attrs);
    // Stamina is an integer, so the fraction is rounded to the nearest point of the player's own
    // maximum.
    p->stamina = static_cast<int32_t>(std::lround(c.stamina * p->getMaxStamina()));
    // One unit above the capacity is the smallest whole weight that counts as too heavy.
    if (c.overweight) p->inventory->weight = p->capacity->get().toInt() + 1;
    auto r = sprite(p);
    // Drops what building the sprite may have logged, so that the check at the end of the loop
    // concerns setAnimation alone.
    lines().clear();
    r->setAnimation(rt::String(c.anim));
    EXPECT_EQ(r->sprite->sprite->animation.std(), c.body) << c.anim << " " << c.stamina;
    EXPECT_EQ(r->sprite->_anim_id.std(), c.items) << c.anim;
    // The head layer keeps the requested id even where the body fell back. For "nosuch" the body
    // shows "player.idle" while the layer still holds "nosuch".
    EXPECT_EQ(r->sprite->items->get(rt::String("head"))->_anim_id.std(), c.items);
    EXPECT_FALSE(logged("No Animation found")) << c.anim;  // a missing animation shows "single" silently
  }
}

TEST_F(PlayerRendererBaseTest, ADeadPlayerKeepsDeath) {
  auto p = hero();
  auto r = sprite(p);
  // Health drops after the sprite was built, so the renderer still has "idle". With no health left
  // "walk" is refused and that id stays; "death" is the one request in this test that gets
  // through.
  p->health = 0;
  r->setAnimation(rt::String("walk"));
  EXPECT_EQ(r->anim_id.std(), "idle");
  r->setAnimation(rt::String("death"));
  EXPECT_EQ(r->sprite->sprite->animation.std(), "player.death");
  // A second request after the death animation has begun must not bring the player back to
  // walking.
  r->setAnimation(rt::String("walk"));
  EXPECT_EQ(r->anim_id.std(), "death");
}

TEST_F(PlayerRendererBaseTest, ItemLayersKeepLockStepWithTheBody) {
  auto p = hero();
  // A cape whose idle lasts 6 (the body's idle lasts 20): it keeps its own phase.
  animation("equipment.cape.idle", R"(<animation tile="equip_pack" count="2" length="3"/>)");
  wear(p, "head", item("<item id='helm' slot='head'/>"));
  wear(p, "cape", item("<item id='cape' slot='cape'/>"));
  auto r = sprite(p);
  r->setAnimation(rt::String("idle"));
  // The layer objects are kept across animation changes, so these references stay valid for the
  // whole test.
  auto head = r->sprite->items->get(rt::String("head")), cape = r->sprite->items->get(rt::String("cape"));
  ASSERT_TRUE(head->get_visible());
  EXPECT_EQ(head->animation.std(), "equipment.head.idle");
  // Read before the animation changes, because the length belongs to the animation that is
  // playing.
  const double capeLength = cape->getMaxFrame();
  for (double f : {10.0, 50.0, 79.0}) {
    // The step is the distance from the body's present frame to the wanted one: 10, then 40, then
    // 29. As long as the body does not wrap, the steps add up to 79, the number the cape is
    // checked against below.
    r->incFrame(f - r->sprite->sprite->frame, true);
    EXPECT_EQ(head->frame, r->sprite->sprite->frame) << f;
  }
  // The cape moved by the same steps, wrapped in its own length.
  EXPECT_DOUBLE_EQ(cape->frame, std::fmod(79.0, capeLength));
  // A locked layer keeps its animation and frame.
  r->sprite->locked = head;
  // Taken before the change to "walk", so that both a restart at 0 and a further step of 3 would
  // show as a difference.
  const double kept = head->frame;
  r->setAnimation(rt::String("walk"));
  r->incFrame(3, true);
  EXPECT_EQ(head->animation.std(), "equipment.head.idle");
  EXPECT_EQ(head->frame, kept);
}

// The vanity item covers the worn one in the same slot, and the beard follows the item that is
// shown. Once the hat covers the helm, the helm's beard='false' no longer hides the beard although
// the helm is still worn.
TEST_F(PlayerRendererBaseTest, VanityCoversTheWornItemAndGearCanHideTheBeard) {
  auto p = hero("", "<slot id='hood' renderPriority='3' vanity='true'/>");
  wear(p, "hood", item("<item id='helm' slot='hood' beard='false'/>"));
  auto r = sprite(p);
  auto hood = r->sprite->items->get(rt::String("hood"));
  EXPECT_EQ(hood->item->id.std(), "helm");
  EXPECT_FALSE(r->sprite->beard->get_visible());
  wear(p, "hood", item("<item id='hat' slot='hood'/>"), true);
  // This renderer is not on the stage, so the test asks for the redraw itself. The test with the
  // stage further down covers the redraw that comes by itself.
  r->updateEquipment();
  EXPECT_EQ(hood->item->id.std(), "hat");
  EXPECT_TRUE(r->sprite->beard->get_visible());
}

// The overlays take their name from the body animation plus ".top" or ".arms". An overlay exists
// only while such an animation is registered, so the pointers turn null again when the body
// changes to one without it.
TEST_F(PlayerRendererBaseTest, OverlaysFollowTheBodyAnimation) {
  auto r = sprite(hero());
  r->setAnimation(rt::String("hit"));
  ASSERT_TRUE(r->top);
  EXPECT_EQ(r->top->animation.std(), "player.hit.top");
  // The top overlay has to be the last child of the renderer, or the player would be drawn over
  // it.
  EXPECT_EQ(r->__children().back().get(), r->top.get());
  r->setAnimation(rt::String("walk"));
  EXPECT_FALSE(r->top);
  ASSERT_TRUE(r->arms);
  EXPECT_EQ(r->arms->animation.std(), "player.walk.arms");
  r->setAnimation(rt::String("fly"));  // no "player.fly.arms"
  EXPECT_FALSE(r->arms);
}

// Multipliers are the palette entry divided by the grey 163 (0xA3) of the art. Red 0xC6 is 198, so
// skin gives 198 / 163, about 1.21, and shirt 0x4F gives 79 / 163, about 0.48. Values above 1 are
// expected and not cut off.
TEST_F(PlayerRendererBaseTest, TintsComeFromThePlayersColours) {
  struct Case {
    const char* attrs;
    double armRed;  // of the arm overlay
  } cases[] = {
      {"", 0xC6 / 163.0},                  // "skin"
      {"armColor=''", 0xC6 / 163.0},       // empty counts as absent
      {"armColor='shirt'", 0x4F / 163.0},  // another entry
      {"armColor='nosuch'", 1.0},          // a missing entry: the grey
  };
  for (const Case& c : cases) {
    auto r = sprite(hero(c.attrs));
    r->setAnimation(rt::String("walk"));
    ASSERT_TRUE(r->arms) << c.attrs;
    EXPECT_NEAR(red(*r->arms), c.armRed, 1e-9) << c.attrs;
    // The beard takes its colour from the "hair" entry and must not change with armColor, so the
    // expected value is the same in each row.
    EXPECT_NEAR(red(*r->sprite->beard), 0xB5 / 163.0, 1e-9);
    // The arms belonging to the held item are separate objects from the arm overlay and need the
    // same tint, or the skin would change colour when a tool is in hand.
    EXPECT_NEAR(red(*r->sprite->active->arms), c.armRed, 1e-9) << c.attrs;
  }
  auto p = hero();
  auto r = sprite(p);
  // The new hair colour equals the grey of the art in each channel, so the multiplier becomes 163
  // / 163 = 1.
  p->colors->set(rt::String("hair"), 0xA3A3A3);
  r->updateColors();
  EXPECT_NEAR(red(*r->sprite->beard), 1.0, 1e-9);
}

// A tool use: the held layer plays the use animation, the sprite follows the
// frames' parent offsets, and the callback tells completion (false) from
// cancel (true).
class ToolUseTest : public PlayerRendererBaseTest {
 protected:
  // The player joins the field and gets its listeners before the sprite is built, so the log
  // covers the sprite's whole life.
  void SetUp() override {
    PlayerRendererBaseTest::SetUp();
    p = hero();
    field->addObject(p);
    listen(p);
    r = sprite(p);
    tool = item("<item id='tool' slot='pickaxe' arms='tool_arms'/>");
    holder = rt::make<mining::item::ItemMutable>(nullptr, rt::String("x&Tool"));
  }
  // Stores the flag of each call instead of the last one, so a test can check both how often the
  // callback ran and with which value.
  rt::Ref<rt::Function> recorder() {
    return rt::nativeFunction([this](rt::Args a) -> rt::Dynamic {
      calls.push_back(rt::arg(a, 0).toBool());
      return rt::Dynamic();
    });
  }
  // The resting place of the sprite: the middle of the player's bounds, moved down by _offsetY. A
  // tool use shifts the sprite from here and has to bring it back.
  void centre(double& cx, double& cy) {
    auto b = p->getBounds();
    cx = b->x + b->width * 0.5;
    cy = b->y + b->height * 0.5 + p->_offsetY;
  }
  rt::Ref<mining::Player> p;
  rt::Ref<PlayerRendererBase> r;
  rt::Ref<mining::item::ItemInfo> tool;
  rt::Ref<mining::item::ItemMutable> holder;
  std::vector<bool> calls;
};

// Follows one use from start to end: useTool locks the held layer, playEquipAnim adds the
// callback, incEquipFrame moves time on, and endToolAction releases the layer. The second argument
// of incEquipFrame says whether the use is still held.
TEST_F(ToolUseTest, AUseRunsToItsEndAndCompletesOnce) {
  r->useTool(tool, nullptr, holder, rt::String("pickaxe"));
  EXPECT_EQ(r->anim_id.std(), "action");
  EXPECT_EQ(r->attacking.get(), r->sprite->active.get());
  // The lock keeps the body's animation changes away from the held layer, which would otherwise
  // lose its use animation.
  EXPECT_EQ(r->sprite->locked.get(), r->sprite->active.get());
  EXPECT_EQ(r->sprite->active->animation.std(), "equipment.pickaxe");  // the plain name of the slot
  EXPECT_EQ(events, (std::vector<std::string>{"use_tool"}));
  r->playEquipAnim(rt::String("equipment.pickaxe"), recorder());
  double cx, cy;
  centre(cx, cy);
  const double length = r->sprite->active->getMaxFrame();  // 12 time units
  r->incEquipFrame(length * 0.5, false);                    // the second frame: one pixel ahead
  // The frame's offset is multiplied by scaleX, so its direction follows the way the player faces.
  EXPECT_EQ(r->get_x(), cx + r->get_scaleX() * 1);
  EXPECT_EQ(r->get_y(), cy);
  // Half the length has passed already, so this step would reach one and a half lengths. The frame
  // stops at the end instead, and the callback waits for a later step.
  r->incEquipFrame(length, false);  // clamped at the end, still moving
  EXPECT_TRUE(calls.empty());
  for (int i = 0; i < 3; ++i) r->incEquipFrame(0, false);  // frames of no time never complete it
  EXPECT_TRUE(calls.empty());
  // With the animation at its end, the next step that takes time completes the use. False means
  // that it was not cancelled.
  r->incEquipFrame(1, false);
  EXPECT_EQ(calls, (std::vector<bool>{false}));
  EXPECT_EQ(r->get_x(), cx);
  // Time goes on after completion, but the callback has been used up and must not run again.
  r->incEquipFrame(length * 2, false);
  r->incEquipFrame(1, false);
  EXPECT_EQ(calls.size(), 1u);
  // Completion alone leaves the layer locked. This call clears attacking and locked, puts the held
  // layer back to "idle" and sends "end_tool".
  r->endToolAction();
  EXPECT_FALSE(r->attacking);
  EXPECT_FALSE(r->sprite->locked);
  EXPECT_EQ(r->sprite->active->_anim_id.std(), "idle");
  EXPECT_EQ(events.back(), "end_tool");
}

TEST_F(ToolUseTest, AHeldUseGoesOnWithItsLoopVariant) {
  r->useTool(tool, nullptr, holder, rt::String("pickaxe"));
  r->playEquipAnim(rt::String("equipment.pickaxe"), recorder());
  const double length = r->sprite->active->getMaxFrame();
  // Brings the animation to its end while the use is held. The next step then changes to the
  // ".loop" animation where a released use would complete.
  r->incEquipFrame(length, true);
  r->incEquipFrame(1, true);
  EXPECT_EQ(r->sprite->active->animation.std(), "equipment.pickaxe.loop");
  for (int i = 0; i < 40; ++i) r->incEquipFrame(1, true);  // the variant loops while held
  EXPECT_TRUE(calls.empty());
  // After the release the variant may still have to play to its end, so the test steps until the
  // callback comes. The limit of 40 keeps a missing callback from hanging the test.
  for (int i = 0; i < 40 && calls.empty(); ++i) r->incEquipFrame(1, false);
  EXPECT_EQ(calls, (std::vector<bool>{false}));
}

TEST_F(ToolUseTest, CancelCallsBackWithTrueOnce) {
  r->useTool(tool, nullptr, holder, rt::String("pickaxe"));
  r->playEquipAnim(rt::String("equipment.pickaxe"), recorder());
  // Stops partway through the animation, so that the cancel has both a pending callback and a
  // running animation to deal with.
  r->incEquipFrame(2, false);
  r->clearEquipment();
  EXPECT_EQ(calls, (std::vector<bool>{true}));
  double cx, cy;
  centre(cx, cy);
  EXPECT_EQ(r->get_x(), cx);
  EXPECT_FALSE(r->attacking);
  r->clearEquipment();  // nothing pending: only the end of the tool action
  EXPECT_EQ(calls.size(), 1u);
  // The callback runs once, but "end_tool" is sent by each clearEquipment, so listeners must
  // accept it without a use before it.
  EXPECT_EQ(events, (std::vector<std::string>{"use_tool", "end_tool", "end_tool"}));
}

// Both conditions are needed. The second row has a draw animation but a shot without a tile, and
// the third has the tile but no drawAnim.
TEST_F(ToolUseTest, AProjectileIsDrawnOnlyWithArtAndADrawAnimation) {
  struct Case {
    const char* shotTile;
    const char* xml;
    bool drawn;
  } cases[] = {
      {"projectile", "<item id='bow' slot='weapon' drawAnim='projectile'/>", true},
      {nullptr, "<item id='bow' slot='weapon' drawAnim='projectile'/>", false},
      {"projectile", "<item id='bow' slot='weapon'/>", false},
  };
  for (const Case& c : cases) {
    r->useTool(item(c.xml), rt::make<spritetest::FakeShot>(c.shotTile), holder, rt::String("weapon"));
    auto held = r->sprite->active;
    EXPECT_EQ(static_cast<bool>(held->projectile), c.drawn) << c.xml;
    // Rows without a drawn projectile leave the loop body here, before endToolAction.
    if (!held->projectile) continue;
    // Index 0 puts the projectile behind the other children of the held layer.
    EXPECT_EQ(held->getChildIndex(held->projectile), 0);
    EXPECT_EQ(held->projectile->animation.std(), "projectile");
    EXPECT_DOUBLE_EQ(held->projectile->getColorTransform()->redMultiplier, 0x80 / 128.0);
    // Holding this reference keeps the first projectile alive, so the second one can't get the
    // same address and the comparison of pointers means something.
    auto first = held->projectile;
    r->useTool(item(c.xml), rt::make<spritetest::FakeShot>(c.shotTile), holder, rt::String("weapon"));
    EXPECT_NE(held->projectile.get(), first.get());  // a second use replaces it
    // The replaced projectile must also be off the display, or two would be drawn at once.
    EXPECT_EQ(first->parentRaw(), nullptr);
    r->endToolAction();
  }
}

TEST_F(ToolUseTest, AShieldUseAnimatesTheShieldLayerWithoutAnnouncingIt) {
  // The slot needs a renderPriority to get a layer of its own; without that layer there would be
  // nothing for the use to animate.
  auto q = hero("", "<slot id='shield' priority='8' renderPriority='4'/>");
  field->addObject(q);
  listen(q);
  auto s = sprite(q);
  s->useTool(item("<item id='guard' slot='shield'/>"), nullptr, nullptr, rt::String("shield"));
  EXPECT_EQ(s->attacking.get(), s->sprite->items->get(rt::String("shield")).get());
  EXPECT_EQ(s->sprite->locked.get(), s->attacking.get());
  // The use is reported as "use_tool" alone. An additional "item_anim" would tell listeners about
  // the same movement twice.
  EXPECT_EQ(events, (std::vector<std::string>{"use_tool"}));
}

TEST_F(ToolUseTest, HeldItemsLieBehindUnlessShieldsOrSaidOtherwise) {
  struct Case {
    const char* xml;
    bool behind;
  } cases[] = {
      {"<item id='tool' slot='pickaxe'/>", true},
      {"<item id='tool' slot='pickaxe' behindPlayer='false'/>", false},
      {"<item id='tool' slot='shield'/>", false},
  };
  for (const Case& c : cases) {
    // The slot passed is "pickaxe" in each row, so in the third row it is the item's own slot that
    // brings the shield to the front.
    r->setActive(item(c.xml), nullptr, rt::String("pickaxe"));
    auto order = stack(*r->sprite);
    // Behind means the first two children, directly below the body; in front means the last two.
    // The arms stay directly above the held item in both cases.
    if (c.behind)
      EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 3), (std::vector<std::string>{"held", "arms", "body"}))
          << c.xml;
    else
      EXPECT_EQ(std::vector<std::string>(order.end() - 2, order.end()), (std::vector<std::string>{"held", "arms"})) << c.xml;
  }
}

// The third argument is the loop flag and the fourth says whether to send the event; both are true
// when left out. The result is the slot's layer, or null when the slot has none.
TEST_F(ToolUseTest, SlotItemAnimationsAreAnnounced) {
  wear(p, "head", item("<item id='helm' slot='head'/>"));
  r->change_equipment();
  EXPECT_EQ(r->setItemAnimation(rt::String("head"), rt::String("hit"), false).get(),
            r->sprite->items->get(rt::String("head")).get());
  EXPECT_FALSE(r->setItemAnimation(rt::String("ring"), rt::String("hit")));  // no layer, still sent
  EXPECT_TRUE(r->setItemAnimation(rt::String("head"), rt::String("walk"), true, false));  // not sent
  EXPECT_EQ(events, (std::vector<std::string>{"item_anim:head:hit", "item_anim:ring:hit:loop"}));
}

}  // namespace

namespace {

TEST_F(PlayerRendererBaseTest, OnTheStageSlotChangesRedrawAndVanityWaitsForTheNextFrame) {
  auto p = hero("", "<slot id='hood' renderPriority='3' vanity='true'/>");
  // Built without the helper, so nothing calls change_equipment(). What the layers show has to
  // come from the events that the renderer receives on the stage.
  auto r = rt::make<PlayerRendererBase>(p);
  p->renderer = r;
  app->addChild(r);
  auto head = r->sprite->items->get(rt::String("head")), hood = r->sprite->items->get(rt::String("hood"));
  wear(p, "head", item("<item id='helm' slot='head'/>"));
  ASSERT_TRUE(head->item);  // at once, from the slot's "updated"
  EXPECT_EQ(head->item->id.std(), "helm");
  wear(p, "hood", item("<item id='hat' slot='hood'/>"), true);
  EXPECT_FALSE(hood->item);  // vanity: on the next frame
  frame();
  ASSERT_TRUE(hood->item);
  EXPECT_EQ(hood->item->id.std(), "hat");
  // Changed, then taken off the stage before the frame: no redraw.
  p->vanity->unequip(rt::String("hood"), rt::Dynamic(p), false);
  app->removeChild(r);
  // The renderer has left the stage, so this frame must not reach it, and the layer goes on
  // showing the hat.
  frame();
  EXPECT_EQ(hood->item->id.std(), "hat");
}

}  // namespace

namespace {

// Scripts build the player sprites by name with the arguments of their
// constructors; each one draws the player it was given.
TEST_F(PlayerRendererBaseTest, EveryPlayerSpriteBuiltByNameDrawsItsPlayer) {
  auto p = hero();
  const rt::Dynamic player(p), fps(15.0), paused(true);
  // The argument lists differ in length on purpose: the arguments after the player can be left
  // out.
  const struct {
    const char* name;
    std::vector<rt::Dynamic> args;
  } cases[] = {
      {"PlayerRendererBase", {player, fps}},
      {"PlayerRendererBase", {player}},
      {"PlayerObjectRenderer", {player}},
      {"PlayerRenderer", {player}},
      {"RemotePlayerRenderer", {player}},
      {"SimplePlayerRenderer", {player, fps, paused}},
      {"StaticPlayerRenderer", {player, fps}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Classes are looked up by their full registered name. The temporary string behind the view
    // lives until byName returns, so the view must not be stored.
    const rt::ClassInfo* cls = rt::ClassInfo::byName(std::string_view(std::string("com.tamsinvoll.mining.renderer.") + c.name));
    ASSERT_NE(cls, nullptr);
    auto r = rt::as<PlayerRendererBase>(cls->create(rt::Args(c.args)));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->get_player().get(), p.get());
    ASSERT_TRUE(r->sprite);
    EXPECT_EQ(r->sprite->get_player().get(), p.get());
    // Also holds for the rows that pass no rate, so 15 is the default as well as the value given.
    EXPECT_EQ(r->sprite->fps, 15);
  }
}

// Swimming: with arms shown in water (a weapon made for it) the swim body gets
// the idle arms; arms shown on land keep the name; hidden arms remove the overlay.
TEST_F(PlayerRendererBaseTest, SwimmingArmsUseTheIdlePosesWhenShownInWater) {
  struct Case {
    const char* why;
    bool always, wet;
    const char* weapon;
    // The expected showArms() result: 0 for hidden arms, 1 for arms shown on land and 2 for arms
    // shown in water.
    int32_t mode;
    const char* swimArms;  // the arm animation while the body swims, or "" for none
  };
  const Case cases[] = {
      {"in water with a water weapon", true, true, "underwater='true'", 2, "player.idle.arms"},
      {"dry, shown arms", true, false, "underwater='true'", 1, ""},
      {"in water, arms hidden by the weapon", true, true, "underwater='true' hideArms='true'", 0, ""},
  };
  for (const Case& c : cases) {
    auto p = hero(c.always ? "alwaysShowArms='true'" : "", "<slot id='weapon' priority='9'/>");
    // The y axis points down, so a level of 0 puts the player in water and 1000 leaves the surface
    // far below.
    field->waterLevel = c.wet ? 0 : 1000;
    field->addObject(p);
    wear(p, "weapon", item(std::string("<item id='spear' slot='weapon' ") + c.weapon + "/>"));
    // Checks the precondition first. If the mode were different, the animation checks that follow
    // would test another case than the row names.
    ASSERT_EQ(p->showArms(), c.mode) << c.why;
    auto r = sprite(p);
    r->setAnimation(rt::String("walk"));
    if (c.mode == 0) {
      EXPECT_FALSE(r->arms) << c.why;  // whatever the animation
    } else {
      ASSERT_TRUE(r->arms) << c.why;
      EXPECT_EQ(r->arms->animation.std(), "player.walk.arms") << c.why;
    }
    // Only the overlay's name depends on the mode. In mode 2 it becomes "player.idle.arms", in
    // mode 1 the name of the swim body is kept and gives no overlay, and in mode 0 there is none
    // at all.
    r->setAnimation(rt::String("swim"));
    EXPECT_EQ(r->sprite->sprite->animation.std(), "player.swim") << c.why;
    if (*c.swimArms) {
      ASSERT_TRUE(r->arms) << c.why;
      EXPECT_EQ(r->arms->animation.std(), c.swimArms) << c.why;
    } else {
      EXPECT_FALSE(r->arms) << c.why;
    }
    // The field is shared by the rows, so each player leaves before the next one is added.
    field->removeObject(p);
  }
}

}  // namespace
