// The items in a ridden vehicle's equipment slots, in play: their sprites
// placed on the vehicle and following its state, guns firing from their
// muzzle, melee tools swinging, the wear of a shot, tool animations with
// the events other games replay, repeating attack tools, the digging tool
// shown without a use, and the rider's own lit equipment lighting the seat.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "mining/effects/Torchlight.hpp"
#include "mining/enemy/Enemy.hpp"
#include "mining/enemy/EnemyInfo.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/renderer/DarkLight.hpp"
#include "mining/renderer/PlayerControlFixture.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "mining/world/Projectile.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "mining/world/vehicle/VehicleRenderer.hpp"
#include "orvex/common/Pair.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "runtime/Reflect.hpp"
#include "support/LiveCensus.hpp"
#include "tiles/render/PlayAnimation.hpp"

namespace vequiptest {

using mining::world::vehicle::Vehicle;
using mining::world::vehicle::VehicleInfo;
using mining::world::vehicle::VehicleRenderer;

// A vehicle that stands wherever it is put.
class Tank : public Vehicle {
 public:
  // RT_CLASS stands inside the class and pairs with the RT_REGISTER line and the __reflect body
  // below, which have to name the same class.
  RT_CLASS(Tank)
  Tank(const rt::Ref<mining::world::ObjectInfo>& info, int32_t x, int32_t y) : Vehicle(info, x, y) {}
  explicit Tank(rt::EmptyTag t) : Vehicle(t) {}
  // Terrain never stops the tank and it never counts as flying, so the tests depend on its
  // equipment and not on the tiles around it.
  bool canEnterTile(int32_t, int32_t) override { return true; }
  bool isFlying(int32_t, int32_t) override { return false; }
};

// An enemy that any hit hurts by its attack value.
class Dummy : public mining::enemy::Enemy {
 public:
  RT_CLASS(Dummy)
  Dummy(rt::Ref<mining::world::ObjectInfo> info, double x, double y) : Enemy(std::move(info), x, y) {}
  explicit Dummy(rt::EmptyTag) : Enemy(rt::EmptyTag{}) {}
  // A bare sprite is enough here: the tests read the dummy's health, not its looks.
  rt::Ref<lerps::LerpSpriteBase> createRenderer() override { return rt::make<lerps::LerpSpriteFL>(); }
  int32_t getLayer() override { return mining::world::ObjectLayer::BUSH_LAYER; }
  // Returns the first argument as an integer and ignores the other four, so no armour or
  // resistance rule can change a hit. The claw's attack='5' is the kind of value it is meant to
  // receive.
  int32_t attackPower(const rt::Dynamic& attack, const rt::Dynamic&, const rt::Dynamic&, const rt::Dynamic&,
                      const rt::Dynamic&) override {
    return attack.toInt();
  }
};

}  // namespace vequiptest

// Registration stands outside the namespace, so class names are written in full. The third
// argument names the base class, and the empty __reflect body adds no members of its own.
RT_REGISTER(vequiptest::Tank, "vequiptest.Tank", mining::world::vehicle::Vehicle)
void vequiptest::Tank::__reflect(rt::ClassBuilder<Tank>&) {}
RT_REGISTER(vequiptest::Dummy, "vequiptest.Dummy", mining::enemy::Enemy)
void vequiptest::Dummy::__reflect(rt::ClassBuilder<Dummy>&) {}

namespace vequiptest {

// Twenty columns by five rows, with solid ground in row 4. Row 3 is the lowest open row, where
// both the player and the vehicles are placed.
const ascii_area::AsciiArea kField{{"                    ", "                    ", "                    ",
                                    "                    ", "####################"}};

class VehicleRendererEquipmentTest : public playercontrol::PlayerControlFixture {
 protected:
  // The base fixture is set up first. Tiles, animations and item definitions follow, and entering
  // the area comes last, when everything it may refer to exists.
  void SetUp() override {
    PlayerControlFixture::SetUp();
    ascii_area::ensureTile("tank");
    const std::string anim = "<animation count='2' length='5'/>";  // 10 units: 40 steps at 15 a second
    // An equipment sheet is named "equipment.", the item id, the append text of its placement and
    // then the state, hence "equipment.gun_r.move". Only the gun has a sheet for the moving state,
    // and only the drill has one for "dig".
    for (const char* a : {"tank.idle", "tank.move", "equipment.gun_r", "equipment.gun_r.idle", "equipment.gun_r.move",
                          "equipment.claw", "equipment.claw.idle", "equipment.gatling", "equipment.gatling.idle",
                          "equipment.drill", "equipment.drill.idle", "equipment.drill.dig"})
      tiles::TileAnimation::setAnimation(rt::String(a), rt::Xml::parseElement(rt::String(anim)));
    // There is deliberately no tile for "loose": the first test relies on that item getting no
    // sprite.
    for (const char* t : {"gun", "claw", "gatling", "drill", "guard"}) ascii_area::ensureTile(t);
    def("<item id='shell' type='material'><projectile speed='4'/></item>");
    // x and y place the sprite on the vehicle, projX and projY the muzzle relative to the sprite.
    // Together the muzzle lies at 4 + 10 = 14 across and -2 + 1 = -1 down.
    def("<item id='gun' type='weapon' slot='attack' projectile='shell' durability='100'>"
        "<equipOn id='tank' x='4' y='-2' projX='10' projY='1' append='_r'/></item>");
    def("<item id='loose' type='weapon' slot='attack' projectile='shell' durability='100'/>");  // no placement, no sheet
    def("<item id='claw' type='weapon' slot='attack' attack='5' durability='100' melee_range='1'>"
        "<equipOn id='tank'/></item>");
    // Unlike the gun, this one carries its projectile element itself and names no ammunition item,
    // so it can fire without any shells in the inventory.
    def("<item id='gatling' type='weapon' slot='attack' repeat='4' durability='100'>"
        "<projectile speed='4'/><equipOn id='tank'/></item>");
    def("<item id='guard' type='weapon' slot='defend' repeat='3' durability='100'><equipOn id='tank'/></item>");
    def("<item id='drill' type='tool' slot='tool'><equipOn id='tank'/></item>");
    // The two lamps go in different slots and take their light from different tiles, so both can
    // be worn at once and told apart in the seat's light.
    def("<item id='headlamp' type='tool' slot='head'><light tile='tank'/></item>");
    def("<item id='chestlamp' type='tool' slot='body'><light tile='gun'/></item>");
    enter(kField, 1, 3);
  }
  // The sprite leaves its parent and the references are dropped before the base fixture tears
  // down. Enemy::hits is static and would otherwise carry the melee test's list into later tests.
  void TearDown() override {
    if (sprite_ && sprite_->get_parent()) sprite_->get_parent()->removeChild(sprite_);
    sprite_ = nullptr;
    tank = nullptr;
    mining::enemy::Enemy::hits = nullptr;
    PlayerControlFixture::TearDown();
  }

  // The local player rides a tank at cell (column, 3); `inner` adds to its
  // definition.
  void ride(int32_t column = 8, const std::string& inner = "") {
    // The three empty slots declared here are the ones put() can fill. The inner text is inserted
    // after them, still inside the vehicle element.
    auto info = rt::make<VehicleInfo>(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String("<vehicle id='tank' tile='tank' health='20'>"
                                         "<slot id='attack'/><slot id='defend'/><slot id='tool'/>" + inner + "</vehicle>")),
        rt::String("data/core/")));
    // Cells are 16 pixels wide, so the default column 8 gives x = 128, and y = 48 is row 3.
    tank = rt::make<Tank>(info, column * 16, 48);
    tank->setPlayer(me);
    area->addObject(tank);
    // The renderer is read only after the tank has joined the area. The check below needs it to be
    // a VehicleRenderer that is already on the stage.
    sprite_ = rt::as<VehicleRenderer>(tank->renderer);
    ASSERT_TRUE(sprite_ && sprite_->get_stage());
  }
  // Setting the slot is what makes the vehicle's sprite follow. A null id empties the slot and
  // returns null; otherwise the new item is returned so that a test can use it directly.
  rt::Ref<mining::item::Item> put(const char* slot, const char* id) {
    rt::Ref<mining::item::Item> it = id ? item(id) : nullptr;
    tank->equipment->get(rt::String(slot))->set(it ? rt::Dynamic(it) : rt::Dynamic());
    return it;
  }
  // Adds only the difference to the present count, so the argument is the total wanted and not an
  // amount to add: with 1 shell held, shells(2) adds 1.
  void shells(int32_t n) {
    rt::Ref<mining::item::ItemInfo> s = mining::item::ItemInfo::_get(rt::String("shell"));
    tank->inventory->addItems(s, n - tank->inventory->getItemCount(s));
  }
  // The wear of the item in the slot now.
  int32_t worn(const char* slot) {
    // An empty slot gives -1, which keeps it apart from an unworn item at 0.
    rt::Ref<mining::item::Item> it = tank->equipment->getItem(rt::String(slot));
    return it ? it->value : -1;
  }
  int32_t shellCount() { return tank->inventory->getItemCount(mining::item::ItemInfo::_get(rt::String("shell"))); }
  // Null when the renderer has no slot map or the slot has no sprite. slotAnim() turns both cases,
  // and a sprite without an animation, into an empty text.
  rt::Ref<tiles::render::PlayAnimation> slotSprite(const char* slot) {
    return sprite_->equipment ? sprite_->equipment->get(rt::String(slot)) : nullptr;
  }
  std::string slotAnim(const char* slot) {
    rt::Ref<tiles::render::PlayAnimation> s = slotSprite(slot);
    return s && !s->animation.isNull() ? s->animation.std() : "";
  }
  // The tool events of the tank, as "use_tool attack:anim" / "end_tool attack".
  std::shared_ptr<std::vector<std::string>> toolEvents() {
    // The listeners share ownership of the list, so it stays valid for as long as the tank can
    // still send events, even after the test's own pointer is gone.
    auto seen = std::make_shared<std::vector<std::string>>();
    for (const char* type : {"use_tool", "end_tool"}) {
      std::string name = type;
      tank->addEventListener(rt::Atom(type), rt::fn([seen, name](rt::Ref<rt::Event> e) {
                               // A use carries a pair of slot and animation, written with a colon
                               // between them. An event whose object is no pair, such as the end
                               // of a tool, is written as that object's own text.
                               const rt::Dynamic o = rt::Reflect::field(rt::Dynamic(e), rt::Atom("object"));
                               std::string text = o.toString().std();
                               if (auto p = o.as<orvex::common::Pair>())
                                 text = p->first.toString().std() + ":" + p->second.toString().std();
                               seen->push_back(name + " " + text);
                             }));
    }
    return seen;
  }
  // The default of 60 steps outlasts the 40 steps of the test animation. The sprite is looked up
  // anew on each step, because a slot may lose or replace it on the way.
  void playOut(const char* slot, int frames = 60) {
    for (int i = 0; i < frames; ++i)
      if (rt::Ref<tiles::render::PlayAnimation> s = slotSprite(slot)) s->advanceFrame(1);
  }

  rt::Ref<Tank> tank;
  // The same object as tank->renderer, kept with its full type.
  rt::Ref<VehicleRenderer> sprite_;
};

TEST_F(VehicleRendererEquipmentTest, SlotSpritesSitWhereTheItemIsPlacedAndFollowTheVehiclesState) {
  ride();
  put("attack", "gun");
  rt::Ref<tiles::render::PlayAnimation> gun = slotSprite("attack");
  ASSERT_TRUE(gun);
  EXPECT_EQ(gun->get_parent().get(),
            static_cast<platform::display::DisplayObjectContainer*>(sprite_->equipmentSprite.get()));
  EXPECT_EQ(gun->get_x(), 4);
  EXPECT_EQ(gun->get_y(), -2);
  // One step is a sixtieth of a second, so the slot sprite runs at the vehicle's own animation
  // rate.
  EXPECT_DOUBLE_EQ(gun->deltaFrame, sprite_->fps / 60);
  EXPECT_EQ(slotAnim("attack"), "equipment.gun_r.idle");
  // The last part of the vehicle's animation name is passed on to the slot: "tank.move" turns the
  // gun from ".idle" to ".move".
  sprite_->setAnimation(rt::String("tank.move"));
  EXPECT_EQ(slotAnim("attack"), "equipment.gun_r.move");
  sprite_->updateEquipment(rt::String("attack"));  // a new sprite takes the present state too
  EXPECT_EQ(slotAnim("attack"), "equipment.gun_r.move");
  // updateEquipment() builds a new sprite, so the old one must have been taken off the vehicle or
  // two guns would be drawn.
  EXPECT_FALSE(gun->get_parent());
  // An item without a sheet of its own gets no sprite; an emptied slot none.
  rt::Ref<tiles::render::PlayAnimation> last = slotSprite("attack");
  put("attack", "loose");
  EXPECT_FALSE(last->get_parent());
  put("attack", nullptr);
  EXPECT_EQ(sprite_->equipmentSprite->get_numChildren(), 0);
  EXPECT_FALSE(sprite_->equipment->exists(rt::String("attack")));  // and left the slot map
}

TEST_F(VehicleRendererEquipmentTest, AToolAnimationIsAnnouncedOnlyWhenItChangesAndEndsBackInTheVehiclesState) {
  ride();
  auto seen = toolEvents();
  rt::Ref<mining::item::Item> gun = put("attack", "gun");
  rt::Ref<tiles::render::PlayAnimation> s = slotSprite("attack");
  sprite_->__useTool(gun, rt::String("attack"), rt::String("equipment.gun_r"), false, nullptr);
  EXPECT_EQ(sprite_->_showEquip.get(), gun.get());
  // Moves the animation off its start; without this the frame would be 0 anyway and the restart
  // below would go unseen.
  s->advanceFrame(3);
  sprite_->__useTool(gun, rt::String("attack"), rt::String("equipment.gun_r"), true, nullptr);
  EXPECT_DOUBLE_EQ(s->frame, 0);  // restarted, not announced again
  EXPECT_TRUE(s->loop);
  sprite_->setAnimation(rt::String("tank.move"));
  EXPECT_EQ(slotAnim("attack"), "equipment.gun_r");  // a shown tool keeps its animation
  sprite_->__endTool(gun);
  EXPECT_FALSE(sprite_->_showEquip);
  EXPECT_EQ(slotAnim("attack"), "equipment.gun_r.move");
  sprite_->__endTool(gun);  // nothing shown: reset, not announced
  EXPECT_EQ(*seen, (std::vector<std::string>{"use_tool attack:equipment.gun_r", "end_tool attack"}));
  // A slot without a sprite only remembers the item.
  rt::Ref<mining::item::Item> guard = item("guard");
  // The guard was never put into the defend slot, so there is no sprite to animate and no event to
  // send.
  sprite_->__useTool(guard, rt::String("defend"), rt::String("equipment.guard"), false, nullptr);
  EXPECT_EQ(sprite_->_showEquip.get(), guard.get());
  EXPECT_EQ(seen->size(), 2u);
}

TEST_F(VehicleRendererEquipmentTest, AGunFiresFromItsMuzzleMirroredWithTheFacingAndWearsByOne) {
  ride();
  rt::Ref<mining::item::Item> gun = put("attack", "gun");
  shells(2);
  auto added = shots();
  auto seen = toolEvents();
  // The facing is the sign of scaleX relative to scaleY. At 1 the shell flies left with dx -4, at
  // -1 it flies right with dx 4.
  struct Case {
    double facing;
    double dx;
  } cases[] = {{1, -4}, {-1, 4}};
  std::vector<int32_t> xs;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.facing);
    sprite_->set_scaleX(sprite_->get_scaleY() * c.facing);
    // The first shot leaves this flag set, so it is cleared for the check after the second use to
    // mean something.
    sprite_->attacking = false;
    ASSERT_TRUE(sprite_->useEquipment(gun));
    ASSERT_EQ(added->size(), xs.size() + 1);
    const rt::Ref<mining::world::Projectile>& shot = added->back();
    EXPECT_DOUBLE_EQ(shot->dx, c.dx);
    xs.push_back(shot->xPos);
    EXPECT_TRUE(sprite_->attacking);
    EXPECT_EQ(slotAnim("attack"), "equipment.gun_r");
    EXPECT_TRUE(shot->canFire());
  }
  // The muzzle stands 4 + 10 pixels ahead of the slot centre either way;
  // vertically both start at -2 + 1.
  EXPECT_EQ(xs[0] - xs[1], 28);
  EXPECT_EQ((*added)[0]->yPos, (*added)[1]->yPos);
  // Two shots, each wearing the gun by one and spending one shell.
  EXPECT_EQ(worn("attack"), 2);
  EXPECT_EQ(shellCount(), 0);
  // The tool animation ends the attack and the tool returns to rest.
  playOut("attack");
  EXPECT_FALSE(sprite_->attacking);
  EXPECT_EQ(slotAnim("attack"), "equipment.gun_r.idle");
  EXPECT_EQ(seen->back(), "end_tool attack");
  // Out of shells: refused, nothing fired, nothing worn.
  EXPECT_FALSE(sprite_->useEquipment(gun));
  EXPECT_EQ(added->size(), 2u);
  EXPECT_EQ(worn("attack"), 2);
  EXPECT_FALSE(sprite_->attacking);
}

TEST_F(VehicleRendererEquipmentTest, AnItemNotPlacedOnThisVehicleSpendsItsShotAndShowsNothing) {
  ride();
  rt::Ref<mining::item::Item> loose = put("attack", "loose");
  shells(1);
  auto added = shots();
  // The use counts as done and takes the shell, but without a placement there is no muzzle: no
  // projectile appears, no attack starts and the item does not wear.
  EXPECT_TRUE(sprite_->useEquipment(loose));
  EXPECT_EQ(shellCount(), 0);
  EXPECT_TRUE(added->empty());
  EXPECT_FALSE(sprite_->attacking);
  EXPECT_EQ(worn("attack"), 0);
}

TEST_F(VehicleRendererEquipmentTest, AMeleeToolSwingsAndHitsWhatIsAheadAfterItsDelay) {
  mining::enemy::Enemy::hits = rt::make<rt::Array<rt::Ref<rt::Anon>>>();
  ride(8);
  put("attack", "claw");
  sprite_->set_scaleX(sprite_->get_scaleY());  // facing left: the reach grows to the left
  auto info = rt::make<mining::enemy::EnemyInfo>(rt::make<orvexfl::XmlPath>(
      rt::Xml::parseElement(rt::String("<enemy id='dummy' health='50'/>")), rt::String("data/")));
  // The tank stands in column 8. Facing left, column 7 is within the claw's range of 1, while
  // column 10 lies on the other side.
  rt::Ref<Dummy> near = rt::make<Dummy>(info, 7 * 16, 48);
  rt::Ref<Dummy> behind = rt::make<Dummy>(info, 10 * 16, 48);
  area->addObject(near);
  area->addObject(behind);
  ASSERT_TRUE(sprite_->tryAttack(true));
  EXPECT_TRUE(sprite_->attacking);
  EXPECT_EQ(slotAnim("attack"), "equipment.claw");
  // The default delay of 2 animation frames at 15 a second: 8 steps.
  for (int i = 0; i < 7; ++i) sprite_->__advanceFrame(1);
  // Seven steps of 15 / 60 = 0.25 make 1.75 animation frames, just short of the delay of 2. The
  // eighth step reaches it.
  EXPECT_EQ(near->health, 50);
  sprite_->__advanceFrame(1);
  EXPECT_LT(near->health, 50);
  EXPECT_EQ(behind->health, 50);
  EXPECT_EQ(worn("attack"), 1);
}

TEST_F(VehicleRendererEquipmentTest, ARepeatingAttackToolFiresWhileAttackIsHeldAndPlaysOutWhenLetGo) {
  ride();
  rt::Ref<mining::item::Item> gatling = put("attack", "gatling");
  auto added = shots();
  sprite_->set_scaleX(sprite_->get_scaleY());
  keyDown(KEY_ATTACK);
  sprite_->advanceFrame(1);  // used, and the interval starts running in the same frame
  ASSERT_EQ(added->size(), 1u);  // its own projectile elements, without a default projectile
  EXPECT_DOUBLE_EQ(sprite_->eqAttackRepeat, 3);
  rt::Ref<tiles::render::PlayAnimation> s = slotSprite("attack");
  EXPECT_TRUE(s->loop);
  // The interval runs 3, 2, 1, 0. Reaching 0 fires the second shot and sets it back to 4, and this
  // time nothing is taken off until the next frame.
  for (int i = 0; i < 3; ++i) sprite_->advanceFrame(1);
  EXPECT_EQ(added->size(), 2u);
  EXPECT_DOUBLE_EQ(sprite_->eqAttackRepeat, 4);
  sprite_->advanceFrame(1);
  EXPECT_DOUBLE_EQ(sprite_->eqAttackRepeat, 3);
  // Let go with 3 units of the interval left on an animation of 40 steps.
  gatling->info->projectiles = rt::Dynamic(1);
  releaseKeys();
  sprite_->advanceFrame(1);
  EXPECT_DOUBLE_EQ(sprite_->eqAttackRepeat, 0);
  EXPECT_FALSE(s->loop);
  // The animation jumps to 40 - 3 = 37, so what remains of it matches what was left of the
  // interval. The attack then ends within the four steps played below, without another shot.
  EXPECT_DOUBLE_EQ(s->frame, 37);
  EXPECT_TRUE(gatling->info->projectiles.isNull());  // the next use starts the cycle afresh
  EXPECT_TRUE(sprite_->attacking);
  playOut("attack", 4);
  EXPECT_FALSE(sprite_->attacking);
  EXPECT_EQ(added->size(), 2u);
}

TEST_F(VehicleRendererEquipmentTest, ARepeatingDefendToolLoopsButNeverRepeats) {
  ride();
  put("defend", "guard");
  EXPECT_TRUE(sprite_->tryAttack(false));
  // The guard has repeat='3', yet the interval stays at 0: it belongs to the attack slot, and here
  // the repeat only makes the animation loop.
  EXPECT_DOUBLE_EQ(sprite_->eqAttackRepeat, 0);
  EXPECT_TRUE(slotSprite("defend")->loop);
  EXPECT_TRUE(sprite_->attacking);
}

TEST_F(VehicleRendererEquipmentTest, TheDiggingToolShowsItsUseOnceWithoutEndingAnAttack) {
  ride();
  put("tool", "drill");
  auto seen = toolEvents();
  sprite_->showEquip(rt::String("tool"), rt::String());
  EXPECT_EQ(slotAnim("tool"), "equipment.drill");
  EXPECT_FALSE(slotSprite("tool")->loop);
  // Set by hand to stand for an attack running in another slot. The end of the drill's animation
  // must leave it alone, unlike the end of the gun's.
  sprite_->attacking = true;
  playOut("tool");
  EXPECT_EQ(slotAnim("tool"), "equipment.drill.idle");
  EXPECT_TRUE(sprite_->attacking);
  sprite_->showEquip(rt::String("tool"), rt::String("dig"));
  EXPECT_EQ(slotAnim("tool"), "equipment.drill.dig");
  sprite_->showEquip(rt::String("attack"), rt::String("dig"));  // an empty slot: nothing
  // The dig animation is not played out, so its use has no matching end, and the call for the
  // empty attack slot adds no event.
  EXPECT_EQ(*seen, (std::vector<std::string>{"use_tool tool:equipment.drill", "end_tool tool",
                                             "use_tool tool:equipment.drill.dig"}));
}

TEST_F(VehicleRendererEquipmentTest, TheRidersOwnLitEquipmentLightsTheSeat) {
  // Must be in place before ride(), so that the seat gets a light of its own. It is taken away
  // again at the end of the test.
  camera->light = rt::make<mining::renderer::DarkLight>(rt::EmptyTag{});
  ride(8, "<player x='8' y='-4'/>");
  ASSERT_TRUE(sprite_->plight);
  equip("headlamp");
  equip("chestlamp");
  sprite_->equipmentChanged(me);
  ASSERT_TRUE(sprite_->plight->definitions);
  ASSERT_EQ(sprite_->plight->definitions->length(), 2);
  EXPECT_EQ(static_cast<rt::Object*>(sprite_->plight->definitions->get(0).get()),
            static_cast<rt::Object*>(mining::item::ItemInfo::_get(rt::String("headlamp"))->light.get()));
  // Nothing lit: the rider's own light.
  me->equipment->get(rt::String("head"))->set(rt::Dynamic());
  me->equipment->get(rt::String("body"))->set(rt::Dynamic());
  sprite_->update_equipment(nullptr);
  ASSERT_TRUE(sprite_->plight->definitions);
  ASSERT_LE(sprite_->plight->definitions->length(), 1);
  // The rider may have no light at all. The list is then empty and null is compared with null.
  const rt::Object* own = sprite_->plight->definitions->length() > 0 ? sprite_->plight->definitions->get(0).get() : nullptr;
  EXPECT_EQ(own, static_cast<rt::Object*>(me->info->light.get()));
  camera->light = nullptr;
}

TEST_F(VehicleRendererEquipmentTest, UsedToolsAndTheirVehicleLeaveNothingBehind) {
  // The shown game's per-frame work keeps a bounded history: let it fill first.
  minetest::MainFixture::frame(180);
  testsupport::expectNoLiveGrowth([&] {
    ride();
    rt::Ref<mining::item::Item> gun = put("attack", "gun");
    shells(1);
    sprite_->useEquipment(gun);
    put("tool", "drill");
    sprite_->showEquip(rt::String("tool"), rt::String());
    // A shell still in flight would be held by the area and counted as growth.
    area->projectiles->items().clear();
    tank->setPlayer(nullptr);
    minetest::MainFixture::frame(15);  // the dismount hint fades out
    sprite_->attacking = false;
    put("attack", "claw");
    // One step is far from the eight the claw needs, so its strike is still pending when the
    // sprite is removed.
    sprite_->useEquipment(tank->equipment->getItem(rt::String("attack")));  // left swinging when the sprite goes
    sprite_->__advanceFrame(1);
    sprite_->get_parent()->removeChild(sprite_);
    area->removeObject(tank);
    // Both fields outlive the lambda, so they must let go here for the count to return to where it
    // was.
    sprite_ = nullptr;
    tank = nullptr;
  });
}

}  // namespace vequiptest
