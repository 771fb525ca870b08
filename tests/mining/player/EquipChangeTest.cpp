// What the player recomputes when its equipment or vanity items change: hair,
// oxygen, the hidden view, the depth, flight, weight, the shield and hidden
// state, the announcements; and equipping by id.

#include <gtest/gtest.h>

#include "mining/support/EquipFixture.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Stage.hpp"

namespace equiptest {
namespace {

using mining::item::Item;
using mining::item::ItemInfo;

// The items defined here are shared by the tests below. Most carry just the attributes whose
// effect is checked, so a value found on the player can be traced back to one item; changing an
// attribute shifts the expected numbers in several tests.
class PlayerEquipChangeTest : public EquipFixture {
 protected:
  void SetUp() override {
    EquipFixture::SetUp();
    // The word false in the hair attribute is expected to arrive on the player as 100, while a
    // number such as the cap's 20 arrives as it stands.
    helm = def("<item id='helm' slot='head' hair='false' defense='1'><action id='equip'/></item>");
    cap = def("<item id='cap' slot='head' hair='20' oxygen='6' defense='1'><action id='equip'/></item>");
    crown = def("<item id='crown' slot='vanity_head' hair='30'><action id='equip'/></item>");
    mail = def("<item id='mail' slot='body' max_depth='200' defense='2'><action id='equip'/></item>");
    boots = def("<item id='boots' slot='feet' max_depth='500' defense='1'><action id='equip'/></item>");
    goggles = def("<item id='goggles' slot='head' viewHidden='true' defense='1'><action id='equip'/></item>");
    // The gems are not worn themselves. A worn item names them in its parameters, as in
    // "mair_gem&", where the text before the & lists them, and their modifiers then act on that
    // item. They are found by id, so the returned definitions are dropped.
    def("<item id='air_gem' type='material'><modifiers oxygen='4'/></item>");
    def("<item id='blind_gem' type='material'><modifiers viewHidden='false'/></item>");
    def("<item id='seer_gem' type='material'><modifiers viewHidden='true'/></item>");
  }
  // After a vanity change the hair waits for the stage's ENTER_FRAME event, so a test sends the
  // frame by hand to decide exactly when that step runs.
  static void nextFrame() { platform::Lib::stage()->dispatchEvent(rt::make<rt::Event>(rt::Event::ENTER_FRAME)); }
  rt::Ref<ItemInfo> helm, cap, crown, mail, boots, goggles;
};

// Shows how several sources combine. Depth is the largest of the player's own 300 and the worn
// max_depth values: mail (200) with boots (500) gives 500, mail alone stays at 300. Oxygen is a
// sum: cap 6 plus air_gem 4 gives 10. For hair the vanity item wins over the one worn beneath it,
// so the crown's 30 replaces the helm's 100.
TEST_F(PlayerEquipChangeTest, WornItemsSetHairDepthOxygenAndTheHiddenView) {
  struct Case {
    const char* why;
    rt::Ref<ItemInfo> head;
    const char* headName;
    rt::Ref<ItemInfo> body, feet, vanity;
    // Hair and depth are final values, while oxygen is just the part that equipment adds.
    int32_t hair, depth, oxygen;
    bool view;
  } cases[] = {
      {"nothing worn", nullptr, nullptr, nullptr, nullptr, nullptr, 0, 300, 0, false},
      {"\"false\" hides the hair whole", helm, nullptr, nullptr, nullptr, nullptr, 100, 300, 0, false},
      {"a vanity item covers its slot", helm, nullptr, nullptr, nullptr, crown, 30, 300, 0, false},
      {"the vanity item alone", nullptr, nullptr, nullptr, nullptr, crown, 30, 300, 0, false},
      {"the deeper of two items", cap, nullptr, mail, boots, nullptr, 20, 500, 6, false},
      {"an item above the type's depth only", nullptr, nullptr, mail, nullptr, nullptr, 0, 300, 0, false},
      {"the modifier's oxygen adds", cap, "mair_gem&", nullptr, nullptr, nullptr, 20, 300, 10, false},
      {"the item grants the view", goggles, nullptr, nullptr, nullptr, nullptr, 0, 300, 0, true},
      {"the modifier's view replaces the item's", goggles, "mblind_gem&", nullptr, nullptr, nullptr, 0, 300, 0, false},
      {"a modifier grants the view", cap, "mseer_gem&", nullptr, nullptr, nullptr, 20, 300, 6, true},
  };
  for (const Case& c : cases) {
    fresh();
    // Read before anything is worn, so the later check measures what the items add, whatever the
    // player type itself grants.
    const int32_t baseOxygen = player->getMaxOxygen();
    if (c.vanity) wearVanity("vanity_head", item(c.vanity));
    // The boots go on before the mail, so the shallower item is the later change. A depth taken
    // from the newest item instead of the deepest would not reach 500.
    if (c.feet) wear("feet", item(c.feet));
    if (c.body) wear("body", item(c.body));
    if (c.head) wear("head", item(c.head, c.headName));
    // The case with the crown alone depends on this call: a vanity change leaves the hair until
    // the next frame, no frame is sent here, and the full recomputation is what brings in the 30.
    player->changeEquipment(rt::Dynamic());  // no slot: nothing slot-specific
    EXPECT_EQ(player->showHair, c.hair) << c.why;
    EXPECT_EQ(player->max_depth->get().toInt(), c.depth) << c.why;
    EXPECT_EQ(player->eq_oxygen->get().toInt(), c.oxygen) << c.why;
    EXPECT_EQ(player->getMaxOxygen(), baseOxygen + c.oxygen) << c.why;
    EXPECT_EQ(player->viewHiddenEq->get().toBool(), c.view) << c.why;
    // With equipment as the one source of the view, the effective value and the equipment's part
    // agree. The next test pulls them apart.
    EXPECT_EQ(player->viewHidden->get().toBool(), c.view) << c.why;
  }
}

// The effective view joins what the area shows with what the equipment grants, while viewHiddenEq
// keeps the equipment's part alone. Merging the two would make an area's gift look like a property
// of the gear.
TEST_F(PlayerEquipChangeTest, AnAreaThatShowsHiddenThingsSetsTheViewButNotTheEquipmentPart) {
  areatest::AreaFixture::defineArea(R"(<area id="crypt" viewHidden="true"/>)");
  auto crypt = rt::make<mining::world::Area>(rt::String("crypt"));
  crypt->init();
  crypt->addObject(player);
  // An equipment change made inside the area. The mail has no viewHidden attribute, so a true
  // value can come from the area alone.
  wear("body", item(mail));
  EXPECT_TRUE(player->viewHidden->get().toBool());
  EXPECT_FALSE(player->viewHiddenEq->get().toBool());
  crypt->removeObject(player);
}

// Follows two pieces of state that refer to equipment: the shield holds the raised item itself,
// and hidden holds the name of a slot. Each is dropped by a different rule when a slot changes,
// and a change elsewhere must leave both untouched.
TEST_F(PlayerEquipChangeTest, TheChangedSlotClearsAHiddenStateNamingItAndAShieldNoLongerInIt) {
  auto buckler = def("<item id='buckler' slot='shield' defense='1'><action id='equip'/></item>");
  auto tower = def("<item id='tower' slot='shield' defense='2'><action id='equip'/></item>");
  rt::Ref<Item> raised = item(buckler);
  wear("shield", raised);
  // Both states are set by hand, so the changes below are tested without raising a shield or
  // hiding first.
  player->shield->set(rt::Dynamic(raised));
  player->hidden->set(rt::Dynamic(rt::String("head")));
  wear("body", item(mail));
  EXPECT_EQ(player->shield->get().as<Item>().get(), raised.get());  // another slot
  EXPECT_EQ(player->hidden->get().toString().std(), "head");
  player->changeEquipment(rt::Dynamic(rt::String("shield")));  // the slot still holds the raised shield
  EXPECT_EQ(player->shield->get().as<Item>().get(), raised.get());
  // The slot is the same but the item in it is now the tower, no longer the raised buckler, so the
  // reference is cleared.
  wear("shield", item(tower));
  EXPECT_TRUE(player->shield->get().isNull());
  // For the hidden state the slot name is enough: it said "head" and the head slot changed, even
  // though the slot is filled and not emptied.
  wear("head", item(cap));
  EXPECT_TRUE(player->hidden->get().isNull());
}

// CHANGE_EQUIP, CHANGE_EQ_STATE and CHANGE_VANITY are recorded side by side, so the test also
// catches an event sent for the wrong kind of change.
TEST_F(PlayerEquipChangeTest, ChangesAreAnnouncedWithTheSlotAndRefreshFlightAndWeight) {
  // The returned lists are held by reference because they keep growing with later events. A call
  // without a slot is recorded as "-".
  auto& equip = record(mining::Player::CHANGE_EQUIP);
  auto& state = record(mining::Player::CHANGE_EQ_STATE);
  auto& looks = record(mining::Player::CHANGE_VANITY);
  auto pack = def("<item id='pack' slot='body' weight='3'><action id='equip'/>"
                  "<flight height='6' speed='2' cost='0.5' maxWeight='60'/></item>");
  // A value the recomputation would not give, so the equality below proves that the change wrote
  // the capacity.
  player->capacity->set(rt::Dynamic(-1));
  wear("body", item(pack));
  EXPECT_EQ(player->flight->length(), 1);
  EXPECT_EQ(player->capacity->get().toInt(), player->getCarryWeight());
  // Switching the slot's state is announced through CHANGE_EQ_STATE and adds no entry to the equip
  // list, which is why that list has three entries for the four steps.
  player->equipment->getState(rt::String("body"))->set(rt::Dynamic(1));
  player->changeEquipment(rt::Dynamic());
  wear("body", nullptr);
  EXPECT_EQ(player->flight->length(), 0);
  EXPECT_EQ(equip, (std::vector<std::string>{"body", "-", "body"}));
  EXPECT_EQ(state, (std::vector<std::string>{"body"}));
  EXPECT_TRUE(looks.empty());
}

// The script sees the changed slot's name as this, or the player's type when no slot is given. It
// runs ahead of the event, so listeners find whatever it did already in place.
TEST_F(PlayerEquipChangeTest, TheTypesChangeEquipScriptRunsWithTheSlotOrTheTypeBeforeTheAnnouncement) {
  std::vector<std::string> order;
  // The function captures the local order list by reference. It is taken out of the globals at the
  // end of the test, since a later call would write to a list that no longer exists.
  orvexfl::events::EventHandler::setGlobal(rt::String("note"), rt::Dynamic(rt::nativeFunction([&](rt::Args a) {
    const rt::Dynamic what = rt::arg(a, 0);
    // A successful cast to PlayerInfo tells the call without a slot apart from the one that passes
    // a slot name.
    order.push_back(what.as<mining::PlayerInfo>() ? "script:type" : "script:" + what.toString().std());
    return rt::Dynamic();
  })));
  fresh("<changeEquip><action>getGlobal('note')(this)</action></changeEquip>");
  player->addEventListener(mining::Player::CHANGE_EQUIP,
                           rt::fn([&](rt::Ref<rt::Event>) { order.push_back("change_equip"); }));
  wear("head", item(cap));
  player->changeEquipment(rt::Dynamic());
  EXPECT_EQ(order, (std::vector<std::string>{"script:head", "change_equip", "script:type", "change_equip"}));
  orvexfl::events::EventHandler::setGlobal(rt::String("note"), rt::Dynamic());
}

// A vanity change has two stages: the event goes out at once, then the hair and the colours follow
// together on the next frame. Code that reads the hair inside a CHANGE_VANITY listener still gets
// the old value.
TEST_F(PlayerEquipChangeTest, AVanityChangeIsAnnouncedAtOnceAndTheHairFollowsOnTheNextFrame) {
  auto& looks = record(mining::Player::CHANGE_VANITY);
  int colours = 0;
  player->addEventListener(mining::Player::UPDATE_COLORS, rt::fn([&](rt::Ref<rt::Event>) { ++colours; }));
  wearVanity("vanity_head", item(crown));
  EXPECT_EQ(looks, (std::vector<std::string>{"vanity_head"}));
  EXPECT_EQ(player->showHair, 0);
  nextFrame();
  EXPECT_EQ(player->showHair, 30);
  EXPECT_EQ(colours, 1);
  nextFrame();  // the frame listener ran once
  EXPECT_EQ(colours, 1);
  // Reset by hand, so the 30 below can come from the direct call alone, which needs no frame.
  player->showHair = 0;
  player->change_vanity();  // a loaded player's look, settled directly
  EXPECT_EQ(player->showHair, 30);
}

TEST_F(PlayerEquipChangeTest, HasVanityLooksAtTheSlotAndTheOtherSlotsTheItemTakes) {
  // The hood is worn on the body but takes the head as well through its use element, so a vanity
  // item on either place counts for it.
  auto hood = def("<item id='hood' slot='body' defense='1'><action id='equip'/><use slot='head'/></item>");
  EXPECT_FALSE(player->hasVanity(hood, rt::String("body")));
  wearVanity("vanity_head", item(crown));
  EXPECT_TRUE(player->hasVanity(hood, rt::String("body")));  // it also takes "head"
  EXPECT_TRUE(player->hasVanity(helm, rt::String("head")));
  // The mail takes the body alone, and the crown covers nothing there.
  EXPECT_FALSE(player->hasVanity(mail, rt::String("body")));
}

// Runs through the outcomes of equipping by id: a free slot, a taken one, a forced swap, an item
// that is not held and an unknown id. One copy moves out of the inventory, so two caps leave one
// behind.
TEST_F(PlayerEquipChangeTest, EquipItemTakesOneFromTheInventoryIntoItsSlot) {
  give(cap, 2);
  give(helm, 1);
  player->equipItem(rt::String("cap"));
  EXPECT_EQ(player->equipment->getItemId(rt::String("head")).std(), "cap");
  EXPECT_EQ(count(cap), 1);
  EXPECT_TRUE(player->isEquipped(rt::String("cap")));
  player->equipItem(rt::String("helm"));  // the slot is taken
  EXPECT_EQ(player->equipment->getItemId(rt::String("head")).std(), "cap");
  // Passing false lifts the refusal for a taken slot, and the helm replaces the cap.
  player->equipItem(rt::String("helm"), false);
  EXPECT_EQ(player->equipment->getItemId(rt::String("head")).std(), "helm");
  EXPECT_FALSE(player->isEquipped(rt::String("cap")));
  player->equipItem(rt::String("mail"));  // none held
  EXPECT_TRUE(player->equipment->getItem(rt::String("body")).isNull());
  player->equipItem(rt::String("no_such_thing"));
  EXPECT_FALSE(player->isEquipped(rt::String("no_such_thing")));
  EXPECT_TRUE(loggedLine("No Item found: no_such_thing"));
}

// The mail lies in the cart's cargo and not with the player. Equipping it by id must neither put
// it on nor use up the cargo, so the count in the cart stays at 1.
TEST_F(PlayerEquipChangeTest, EquipItemWhileRidingFindsCargoButTakesOnlyFromTheOwnInventory) {
  auto cart = rt::make<mining::world::vehicle::Vehicle>(nullptr);
  cart->inventory = rt::make<mining::item::Inventory>();
  cart->inventory->addItems(mail, 1);
  // The field is set directly, and cleared again at the end, so no real boarding takes part in the
  // test.
  player->vehicle = cart;
  player->equipItem(rt::String("mail"));
  EXPECT_TRUE(player->equipment->getItem(rt::String("body")).isNull());
  EXPECT_EQ(cart->inventory->getItem(mail)->count, 1);
  player->vehicle = nullptr;
}

// With an item the message carries its name in colour. With null there is nothing to fill in, and
// the literal {item} stays in the text.
TEST_F(PlayerEquipChangeTest, NoEquipNamesTheItemOrLeavesThePlaceholder) {
  player->noEquip(item(cap));
  player->noEquip(nullptr);
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_NE(warnings[0].find("[color=ff2222]"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[0].find("cannot be equipped here."), std::string::npos) << warnings[0];
  EXPECT_EQ(warnings[1], "{item} cannot be equipped here.");
}

TEST_F(PlayerEquipChangeTest, EquipmentIteratesWornItemsThenTheInventorysEquipment) {
  def("<item id='stone' type='material'/>");
  give(ItemInfo::_get(rt::String("stone")), 3);
  give(boots, 1);
  wear("head", item(cap));
  std::vector<std::string> ids;
  // The iterator is a dynamic object, so hasNext and next are called by name. The stones lie in
  // the inventory as well but are skipped, since they are no equipment.
  for (rt::Dynamic it = player->_getEquipment(); rt::Reflect::callField(it, rt::Atom("hasNext"), {}).toBool();)
    ids.push_back(rt::Reflect::callField(it, rt::Atom("next"), {}).as<Item>()->info->id.std());
  EXPECT_EQ(ids, (std::vector<std::string>{"cap", "boots"}));
  EXPECT_TRUE(mining::Player::isEquip(cap));
  EXPECT_FALSE(mining::Player::isEquip(ItemInfo::_get(rt::String("stone"))));
  EXPECT_EQ(mining::Player::asEquipment(nullptr), nullptr);
  // For an item the result is its definition, the same object as cap and not a copy.
  EXPECT_EQ(mining::Player::asEquipment(item(cap)).get(), cap.get());
}

}  // namespace
}  // namespace equiptest
