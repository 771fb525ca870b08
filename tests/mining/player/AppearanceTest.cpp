// How the player looks: the hair that worn head gear hides (with the core
// data's looks items), the layered tile, animation names, the arm colour and
// arm layer, the change events, the hidden view and the fixed answers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/support/CoreDefs.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "orvexfl/TileOffset.hpp"
#include "orvexfl/events/IntEvent.hpp"
#include "runtime/Function.hpp"
#include "platform/display/Transform.hpp"
#include "platform/geom/ColorTransform.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"
#include "tiles/render/StaticPlayAnimation.hpp"

namespace {

using mining::Player;
using mining::item::ItemInfo;

// Dresses players and checks what their looks come to. `dressed` makes a type with the slots,
// `item` finds a definition from the core data by id, and `wear` puts one into a slot. `standIn`
// decides whether the player is under water.
class PlayerAppearanceTest : public playertest::LocalPlayerFixture {
 protected:
  // The action entries are added to the loaders before the definitions are read with them.
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    auto loaders = rt::make<rt::DynStringMap>();
    mining::Main::addActionEntries(loaders);
    minetest::loadCoreDefs(loaders, "looks_items.xml");
  }
  // The priorities differ on purpose: weapon 9, shield 8, head and body level at 5, the vanity
  // slot at -1. `attrs` goes onto the type itself, for settings such as the arm colour.
  static rt::Ref<mining::PlayerInfo> dressed(const std::string& attrs = "") {
    return type(
        "<slot id='weapon' priority='9'/><slot id='shield' priority='8'/><slot id='head' priority='5'/>"
        "<slot id='body' priority='5'/><slot id='vanity_head' priority='-1' vanity='true'/>",
        attrs);
  }
  static rt::Ref<mining::item::Item> item(const char* id) {
    rt::Ref<ItemInfo> def = ItemInfo::_get(rt::String(id));
    // Names the missing id in the failure message, since the item made from an empty definition
    // would not tell.
    EXPECT_TRUE(def) << id;
    return rt::make<mining::item::Item>(def, 0, rt::String());
  }
  // A null id empties the slot, so a case table can state "nothing worn" and a test can take gear
  // off again.
  static void wear(const rt::Ref<mining::item::EquipmentSlots>& slots, const char* slot, const char* id) {
    slots->get(rt::String(slot))->set(id ? rt::Dynamic(item(id)) : rt::Dynamic());
  }
  // Puts the player into the field, one cell below the water level when `wet`.
  void standIn(const rt::Ref<Player>& p, bool wet) {
    // Set before the player joins, so joining already sees the final level. Level 0 puts the
    // player below the surface, 1000 keeps it above.
    field->waterLevel = wet ? 0 : 1000;
    field->addObject(p);
  }
};

// A higher level hides more, so gear can only add to what is already hidden.
TEST_F(PlayerAppearanceTest, ParseShowHairKeepsTheLargerLevel) {
  struct Case {
    const char* value;
    int32_t current, expected;
  };
  // A number is compared with the current level: "12" against 20 keeps 20, "30" raises it to 30.
  // The word "false" stands for 100. A missing value or a word that is not a number leaves the
  // level alone.
  const Case cases[] = {{"12", 20, 20}, {"30", 20, 30}, {"false", 0, 100}, {nullptr, 7, 7}, {"tall", 3, 3}};
  for (const Case& c : cases)
    EXPECT_EQ(Player::parseShowHair(c.value ? rt::String(c.value) : rt::String(), c.current), c.expected)
        << (c.value ? c.value : "null");
}

// The argument of `getShowHair` says whether the player is alive. In death the worn head gear
// stops counting, while the hood on the body and the vanity items still do.
TEST_F(PlayerAppearanceTest, WornGearHidesTheHairUnlessAVanityItemCoversItOrThePlayerIsDown) {
  struct Case {
    const char *head, *body, *vanity;
    int32_t alive, dead;
  };
  const Case cases[] = {
      {"iron_helm", nullptr, nullptr, 100, 0},       // "false": hidden whole, but not on the dead
      {"miner_cap", "wool_hood", nullptr, 9, 9},     // the larger of 4 and 9; the hood counts in death
      {"miner_cap", nullptr, nullptr, 4, 0},
      {"iron_helm", nullptr, "flower_crown", 6, 6},  // the crown covers the helm's slot
      {nullptr, nullptr, "top_hat", 100, 100},
      {"seer_goggles", nullptr, "false_beard", 0, 0},  // covered by a vanity item without "hair"
      {"seer_goggles", nullptr, nullptr, 2, 0},
  };
  for (const Case& c : cases) {
    // A new player for each case, so no gear is left over from the one before.
    rt::Ref<Player> p = local(dressed());
    wear(p->equipment, "head", c.head);
    wear(p->equipment, "body", c.body);
    wear(p->vanity, "vanity_head", c.vanity);
    EXPECT_EQ(p->getShowHair(true), c.alive) << (c.head ? c.head : "-") << " " << (c.vanity ? c.vanity : "-");
    EXPECT_EQ(p->getShowHair(false), c.dead) << (c.head ? c.head : "-") << " " << (c.vanity ? c.vanity : "-");
  }
}

// Building the tile may change the hair entry for the partly or wholly hidden levels, but only for
// the time of the build. Afterwards the same object must be in the map with its clipping at 0, or
// the next build would start from clipped hair.
TEST_F(PlayerAppearanceTest, MakeTileRestoresTheHairEntry) {
  rt::Ref<Player> p = local(dressed());
  auto hair = rt::make<orvexfl::TileOffset>(rt::String("hair"), 2, false);
  p->offsets->set(rt::String("hair"), hair);
  for (int32_t level : {0, 40, Player::NO_HAIR}) {
    p->showHair = level;
    p->makeTile();
    EXPECT_EQ(p->offsets->get(rt::String("hair")).get(), hair.get()) << level;
    EXPECT_EQ(hair->clipY, 0) << level;
  }
}

// A name is the type's prefix plus the animation, "player" by default. An attribute for one
// animation, such as `walk_anim`, beats the prefix. Beards try the animation asked for, then the
// idle one, then "single".
TEST_F(PlayerAppearanceTest, AnimationNamesFollowTheTypeAndTheRegistry) {
  rt::Ref<Player> plain = local(dressed());
  EXPECT_EQ(plain->getAnim(rt::String("walk")).std(), "player.walk");
  rt::Ref<Player> odd = remote(dressed("animation='gnome' walk_anim='gnome.shuffle'"));
  EXPECT_EQ(odd->getAnim(rt::String("walk")).std(), "gnome.shuffle");
  EXPECT_EQ(odd->getAnim(rt::String("idle")).std(), "gnome.idle");
  // An empty registry, so that no beard animation is known at first.
  tiles::TileAnimation::anims = rt::make<rt::StringMap<rt::Ref<tiles::TileAnimation>>>();
  EXPECT_EQ(plain->getBeardAnim(rt::String("walk")).std(), "single");
  // The value may be null: it is the presence of the key that counts.
  tiles::TileAnimation::anims->set(rt::String("player.beard.idle"), nullptr);
  EXPECT_EQ(plain->getBeardAnim(rt::String("walk")).std(), "player.beard.idle");
  tiles::TileAnimation::anims->set(rt::String("player.beard.walk"), nullptr);
  EXPECT_EQ(plain->getBeardAnim(rt::String("walk")).std(), "player.beard.walk");
  // Without a beard in the type, or with a hidden one, there is no beard tile.
  EXPECT_TRUE(plain->getBeardTile().isNull());
}

// A beard needs both a type that declares it and an offset entry that is visible and names a known
// tile.
TEST_F(PlayerAppearanceTest, TheBeardIsItsTileAtItsOffsetTintedByTheHairInTheSimpleSprite) {
  rt::Ref<Player> p = local(dressed());
  // The player has an entry, but its type declares no beard, so the entry is not used.
  p->offsets->set(rt::String("beard"), rt::make<orvexfl::TileOffset>(rt::String("stone"), 0, false));
  EXPECT_TRUE(p->getBeardTile().isNull());  // the type has no beard
  rt::Ref<Player> q = local(type("<offset id='beard'/>"));
  struct Case {
    const char* tile;
    int32_t offset;
    bool hidden;
    const char* kind;
  };
  // At offset 0 the tile itself is returned; at 2 it comes wrapped in a renderer that shifts it.
  // Hidden, null and unknown tiles give nothing.
  const Case cases[] = {{"stone", 0, false, "Tile"}, {"stone", 2, false, "TileOffsetRenderer"},
                        {"stone", 0, true, "-"},     {nullptr, 0, false, "-"},
                        {"nope", 0, false, "-"}};
  for (const Case& c : cases) {
    q->offsets->set(rt::String("beard"),
                    rt::make<orvexfl::TileOffset>(c.tile ? rt::String(c.tile) : rt::String(), c.offset, c.hidden));
    const rt::Dynamic beard = q->getBeardTile();
    const std::string kind = beard.isNull() ? "-" : rt::as<tiles::Tile>(beard.as<rt::Object>()) ? "Tile" : "TileOffsetRenderer";
    EXPECT_EQ(kind, c.kind) << (c.tile ? c.tile : "null") << c.offset << c.hidden;
  }
  EXPECT_TRUE(areatest::AreaFixture::logged("No Tile found: nope"));

  // The loop ended on the unknown tile, so a usable one is put back before the sprite is made.
  q->offsets->set(rt::String("beard"), rt::make<orvexfl::TileOffset>(rt::String("stone"), 0, false));
  // Red 163, green 81, blue 122. Each is divided by 163, the grey level that stands for an
  // untinted part, giving 1.0, about 0.497 and about 0.748.
  q->colors->set(rt::String("hair"), 0xA3517A);
  auto body = q->createSimpleSprite(rt::String("idle"));
  ASSERT_TRUE(body);
  ASSERT_EQ(body->get_numChildren(), 1);
  auto beard = rt::as<tiles::render::StaticPlayAnimation>(body->getChildAt(0));
  ASSERT_TRUE(beard);
  auto tint = beard->get_transform()->get_colorTransform();
  EXPECT_DOUBLE_EQ(tint->redMultiplier, 1.0);
  EXPECT_DOUBLE_EQ(tint->greenMultiplier, 0x51 / 163.0);
  EXPECT_DOUBLE_EQ(tint->blueMultiplier, 0x7A / 163.0);
  EXPECT_EQ(p->createSimpleSprite(rt::String("idle"))->get_numChildren(), 0);
}

// Without an `armColor` in the type the skin colour is used, then grey.
TEST_F(PlayerAppearanceTest, ArmColourFallsBackToSkinThenGrey) {
  rt::Ref<Player> p = local(dressed());
  p->colors = rt::make<rt::StringMap<int32_t>>();
  EXPECT_EQ(p->getArmColor(), 0xA3A3A3);
  p->colors->set(rt::String("skin"), 0x112233);
  EXPECT_EQ(p->getArmColor(), 0x112233);
  // With a named colour the skin is no longer a fallback: while "shirt" is missing the arms are
  // grey, although a skin colour is set.
  rt::Ref<Player> q = remote(dressed("armColor='shirt'"));
  q->colors = rt::make<rt::StringMap<int32_t>>();
  q->colors->set(rt::String("skin"), 0x112233);
  EXPECT_EQ(q->getArmColor(), 0xA3A3A3);
  q->colors->set(rt::String("shirt"), 0x445566);
  EXPECT_EQ(q->getArmColor(), 0x445566);
}

// The result depends on the type, the depth and the held item together. The spear with
// `alwaysShowArms` gives 2 under water and 1 above it, but 0 without that attribute. The wand
// gives 0 even with it. A cap in the weapon slot counts like an empty hand and gives 1.
TEST_F(PlayerAppearanceTest, TheArmLayerFollowsWaterAndHeldItems) {
  struct Case {
    bool always, wet;
    const char* weapon;
    int32_t arms;
  };
  const Case cases[] = {
      {true, true, "reef_spear", 2},     {true, true, "bubble_wand", 0}, {true, true, "iron_helm", 1},
      {true, false, "reef_spear", 1},    {true, false, "bubble_wand", 0}, {false, false, nullptr, 1},
      {false, false, "reef_spear", 0},   {false, true, "reef_spear", 0},     {false, true, "bound_knife", 0},
      {false, true, "miner_cap", 1},  {false, true, nullptr, 1},
  };
  for (const Case& c : cases) {
    rt::Ref<Player> p = local(dressed(c.always ? "alwaysShowArms='true'" : ""));
    standIn(p, c.wet);
    wear(p->equipment, "weapon", c.weapon);
    EXPECT_EQ(p->showArms(), c.arms) << c.always << c.wet << (c.weapon ? c.weapon : "-");
    // The field is shared by the cases, so each player leaves before the next one joins.
    field->removeObject(p);
  }
  // Outside any area the player is never underwater.
  rt::Ref<Player> p = local(dressed());
  EXPECT_EQ(p->showArms(), 1);
}

// The event's value tells listeners the kind of change: 0 for `updateColors(false)`, 1 for the
// default call and for `updateSprite`.
TEST_F(PlayerAppearanceTest, ChangeEventsTellAFullChangeFromALocalRebuild) {
  rt::Ref<Player> p = local(dressed());
  std::vector<int32_t> values;
  p->addEventListener(Player::UPDATE_COLORS, rt::fn([&](rt::Ref<rt::Event> e) {
    values.push_back(rt::as<orvexfl::events::IntEvent>(e)->value);
  }));
  p->updateColors(false);
  p->updateColors();
  auto colours = rt::make<rt::StringMap<int32_t>>();
  auto parts = rt::make<orvexfl::LayerManager::Offsets>();
  // Takes over the two maps themselves, so a later change to them by the caller reaches the player
  // too.
  p->updateSprite(colours, parts);
  EXPECT_EQ(values, (std::vector<int32_t>{0, 1, 1}));
  EXPECT_EQ(p->colors.get(), colours.get());
  EXPECT_EQ(p->offsets.get(), parts.get());
}

// Two values are kept apart: `viewHidden` is true for either cause, `viewHiddenEq` only for worn
// gear.
TEST_F(PlayerAppearanceTest, HiddenBlocksShowThroughGearOrTheArea) {
  // Has to come before the area of that name is made.
  areatest::AreaFixture::defineArea(R"(<area id="crypt" viewHidden="true"/>)");
  auto crypt = rt::make<mining::world::Area>(rt::String("crypt"));
  crypt->init();
  rt::Ref<Player> p = local(dressed());
  int changes = 0;
  p->viewHidden->addEventListener(rt::Atom("updated"), rt::fn([&](rt::Ref<rt::Event>) { ++changes; }));
  // Outside any area and without gear nothing changes, so no event is sent.
  p->updateHidden();
  EXPECT_FALSE(p->viewHidden->get().toBool());
  EXPECT_EQ(changes, 0);
  crypt->addObject(p);  // joining an area recomputes the view
  EXPECT_TRUE(p->viewHidden->get().toBool());
  p->updateHidden();
  EXPECT_TRUE(p->viewHiddenEq->get().toBool() == false);
  EXPECT_EQ(changes, 1);  // announced on change only
  crypt->removeObject(p);
  field->addObject(p);
  EXPECT_FALSE(p->viewHidden->get().toBool());
  wear(p->equipment, "head", "seer_goggles");
  p->updateHidden();
  EXPECT_TRUE(p->viewHidden->get().toBool());
  EXPECT_TRUE(p->viewHiddenEq->get().toBool());
  wear(p->equipment, "head", nullptr);
  p->updateHidden();
  EXPECT_FALSE(p->viewHidden->get().toBool());
  EXPECT_FALSE(p->viewHiddenEq->get().toBool());
  // Four changes: joining the crypt, moving to the field, putting the goggles on and taking them
  // off. The repeated update inside the crypt added none.
  EXPECT_EQ(changes, 4);
}

// Under water a weapon is hidden unless its definition suits it for use there, as the cutlass
// shows. Head gear stays visible unless it says `underwater` is false, as the torch does.
TEST_F(PlayerAppearanceTest, HeldItemsShowWhenTheyWorkAtThatDepth) {
  struct Case {
    const char* id;
    bool wet, visible;
  };
  // These two are defined here, next to the core data's items, to cover the plain weapon and the
  // head item barred from water.
  for (const char* xml : {R"(<item id="cutlass" slot="weapon"/>)", R"(<item id="torch" slot="head" underwater="false"/>)"})
    ItemInfo::loadItem(rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(xml)), rt::String("")));
  const Case cases[] = {{"bound_knife", true, true}, {"reef_spear", true, true},  {"cutlass", true, false},
                        {"cutlass", false, true},    {"iron_helm", true, true}, {"torch", true, false},
                        {"torch", false, true}};
  rt::Ref<Player> p = local(dressed());
  for (const Case& c : cases)
    EXPECT_EQ(p->isVisible(ItemInfo::_get(rt::String(c.id)), c.wet), c.visible) << c.id << " " << c.wet;
}

// The local player is in front and the others behind it. The centre is that of the body, which
// stands on the bottom edge of its 16-pixel cell.
TEST_F(PlayerAppearanceTest, RemotePlayersAreDrawnBehindAndCentresFollowTheBody) {
  rt::Ref<Player> me = local(dressed());
  rt::Ref<Player> other = remote(dressed());
  EXPECT_FALSE(me->isBack());
  EXPECT_TRUE(other->isBack());
  EXPECT_EQ(me->getLayer(), 6);
  // A body narrower and taller than its cell, so a centre taken from the cell would differ.
  me->_width = 12;
  me->_height = 24;
  EXPECT_DOUBLE_EQ(me->getVCenterX(), 32 + 6);
  // The cell ends at 48 + 16 = 64, the body of 24 starts at 40 and its middle is 52.
  EXPECT_DOUBLE_EQ(me->getVCenterY(), 48 + 16 - 24 + 12);
  // The tile comes from the centre: 38 / 16 gives 2 and 52 / 16 gives 3.
  EXPECT_EQ(me->getVTileX(), 2);
  EXPECT_EQ(me->getVTileY(), 3);
}

}  // namespace
