// Structure definitions (size, class, animations, registry), the tooltip
// message and deliveries by characters.

#include "mining/structure/StructureInfo.hpp"

#include "mining/item/Inventory.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/structure/NotifyEvent.hpp"
#include "mining/ui/NotificationQueue.hpp"
#include "mining/structure/Storehouse.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "orvex/common/Lang.hpp"
#include "runtime/Throw.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "runtime/Function.hpp"

using namespace model_test;
using mining::structure::Structure;
using mining::structure::StructureInfo;
using objects_test::structureInfo;

namespace {

// Parses small inline XML definitions with structureInfo and checks the fields that come out, then
// creates structures from them at 0, 0 to check the tooltip, the title and the delivery of items.
// The definition registry, the loaded language, the NOTIFY_AWAY switch and the list of notice
// texts are static state, so a test sets up what it relies on before it looks. In the tables the
// XML fragment is streamed into the expectations, which tells a failing row from its neighbours.
class StructureInfoTest : public ModelFixture {};

// Width and height are settled separately. In the last row the width is tileWidth 2.5 * 16 = 40,
// which beats pixelWidth 7, while the height has no tile count and takes pixelHeight 9. In the
// second row only the width is given, so the height stays 0.
TEST_F(StructureInfoTest, TheSizeComesFromTheFirstSourceThatIsThere) {
  struct Case {
    const char* attrs;
    int32_t width, height;
  } cases[] = {
      {R"(width="40" height="24")", 40, 24},
      {R"(image="" width="8")", 8, 0},  // an empty image falls through to the empty tile
      {"", 0, 0},
      {R"(image="none.png" tileWidth="2.5" pixelWidth="7" pixelHeight="9")", 40, 9},
  };
  for (const Case& c : cases) {
    auto info = structureInfo(std::string("<structure id=\"s\" ") + c.attrs + "/>");
    EXPECT_EQ(info->width, c.width) << c.attrs;
    EXPECT_EQ(info->height, c.height) << c.attrs;
  }
}

TEST_F(StructureInfoTest, AliasTypeAndNumbers) {
  auto info = structureInfo(
      R"(<structure id="store" alias="old_store" type="storehouse" offsetX="3" offsetY="x" priority="2" room="true"/>)");
  // The alias takes the place of the id attribute, so the definition is known as old_store and not
  // as store.
  EXPECT_EQ(info->id.std(), "old_store");
  EXPECT_EQ(info->offsetX, 3);
  // An offset that is not a number reads as 0 and does not reject the definition.
  EXPECT_EQ(info->offsetY, 0);
  EXPECT_EQ(info->priority, 2);
  EXPECT_TRUE(info->room);
  EXPECT_TRUE(rt::as<mining::structure::Storehouse>(info->create(0, 0)));
  // A type with no class makes plain structures.
  auto plain = structureInfo(R"(<structure id="odd" type="noSuchKind"/>)");
  EXPECT_TRUE(plain->type.isNull());
  // Compares the exact class: a cast to Structure would also accept a subclass such as Storehouse.
  EXPECT_EQ(plain->create(0, 0)->__class(), &Structure::__staticClass());
}

TEST_F(StructureInfoTest, AnimationIdsFallBackToTheBaseAndIdle) {
  // The animation attribute is evaluated as a script, so the joined strings give mill_a; open_anim
  // is used here as the plain text it holds.
  auto info = structureInfo(R"(<structure id="mill" animation="'mill_' + 'a'" open_anim="mill.opening"/>)");
  EXPECT_EQ(info->animation.std(), "mill_a");
  // With no night animation in the definition, the base animation serves at night too.
  EXPECT_EQ(info->nightAnimation.std(), "mill_a");
  EXPECT_EQ(info->getAnim(rt::String("open")).std(), "mill.opening");
  // There is no closing_anim, so the answer is the base plus ".idle".
  EXPECT_EQ(info->getAnim(rt::String("closing")).std(), "mill_a.idle");
  EXPECT_EQ(info->getAnim(rt::String("idle")).std(), "mill_a.idle");
  // Neither "on" nor "off" has an animation of its own, so the fallback is built on the third
  // argument in place of mill_a.
  EXPECT_EQ(info->getAnim(rt::String("on"), rt::String("off"), rt::String("b")).std(), "b.idle");
}

TEST_F(StructureInfoTest, TheRegistryLookups) {
  auto info = structureInfo(R"(<structure id="a"/>)");
  EXPECT_EQ(StructureInfo::get(rt::String("a")), info);
  // An empty id finds nothing and is not reported, unlike an unknown one.
  EXPECT_FALSE(StructureInfo::get(rt::String("")));
  EXPECT_FALSE(traced("No Structure found"));
  // _get is the silent lookup and get the one that reports a miss. The checks for silence have to
  // run before get("b"), which writes the message they look for.
  EXPECT_FALSE(StructureInfo::_get(rt::String("b")));
  EXPECT_FALSE(traced("No Structure found"));
  EXPECT_FALSE(StructureInfo::get(rt::String("b")));
  EXPECT_TRUE(traced("No Structure found: b"));
  EXPECT_TRUE(StructureInfo::exists(rt::String("a")));
  EXPECT_FALSE(StructureInfo::exists(rt::String()));
  // Parsing a second definition with the same id replaces the first and leaves a trace.
  structureInfo(R"(<structure id="a"/>)");
  EXPECT_TRUE(traced("Overwrite Structure: a"));
  StructureInfo::reset();
  EXPECT_FALSE(StructureInfo::exists(rt::String("a")));
}

// Once a definition has tooltip elements, the default text is out of play: if none is chosen, the
// message is null. The values 1 and 'x' do not count as true, and a condition that throws is
// passed over so that the next element gets its turn. An element's body is a script giving the
// text id, as "na" + "med" gives named.
TEST_F(StructureInfoTest, OnlyABooleanTrueChoosesATooltip) {
  orvex::common::Lang::loadLanguage(
      *areatest::xml(R"(<lang id="en"><section id="structure.tooltip"><text id="mill">Grind</text>)"
                     R"(<text id="one">One</text><text id="named">Named</text></section></lang>)"),
      rt::String("data/"));
  orvex::common::Lang::setLang(rt::String("en"));
  struct Case {
    const char* body;
    const char* want;  // null: no message
  } cases[] = {
      {"", "Grind"},  // no tooltip elements: the default under the name
      {R"(<tooltip if="false" id="one"/><tooltip if="1 == 2" id="one"/>)", nullptr},
      {R"(<tooltip if="1" id="one"/><tooltip if="'x'" id="one"/>)", nullptr},
      {R"(<tooltip if="throw 'no'" id="one"/><tooltip if="true" id="one"/>)", "One"},
      {R"(<tooltip>"na" + "med"</tooltip>)", "Named"},
      {R"(<tooltip id="missing"/>)", nullptr},
  };
  for (const Case& c : cases) {
    auto s = structureInfo(std::string(R"(<structure id="mill" width="16" height="16">)") + c.body + "</structure>")
                 ->create(0, 0);
    const rt::Dynamic m = s->getTooltip(nullptr);
    if (!c.want) {
      EXPECT_TRUE(m.isNull()) << c.body;
    } else {
      auto text = m.as<orvex::common::mutables::Mutable>();
      // A fatal check, because the next line dereferences text.
      ASSERT_TRUE(text) << c.body;
      EXPECT_EQ(text->get().toString().std(), c.want) << c.body;
    }
  }
}

TEST_F(StructureInfoTest, ADeliveryNeedsAnInventoryAndIsAnnounced) {
  // No notice (it needs a running application): the delivery is what is checked.
  mining::npc::NPC::NOTIFY_AWAY = false;
  auto coal = rt::make<mining::item::ItemInfo>(view("<item id='coal'/>"));
  auto shed = structureInfo(R"(<structure id="shed" width="16" height="16"/>)")->create(0, 0);
  auto store = structureInfo(R"(<structure id="store" width="16" height="16" includeInventory="true"/>)")->create(0, 0);
  std::vector<int32_t> counts;
  // The listener returns void, as ASSERT_TRUE requires; a failure there ends this call of the
  // listener, not the test.
  auto listen = rt::fn([&](rt::Ref<rt::Event> e) {
    auto n = rt::as<mining::structure::NotifyEvent>(e);
    ASSERT_TRUE(n);
    EXPECT_EQ(n->item.get(), coal.get());
    // The deliveries below pass no character, so the event carries no name.
    EXPECT_TRUE(n->name.isNull());
    counts.push_back(n->ct);
  });
  shed->addEventListener(Structure::NOTIFY_NPC, listen);
  store->addEventListener(Structure::NOTIFY_NPC, listen);
  EXPECT_FALSE(shed->canAddItem(coal));
  // Without an inventory the delivery is dropped whole: no event is sent.
  shed->addItem(nullptr, coal, 5);
  EXPECT_TRUE(counts.empty());
  store->addItem(nullptr, coal, 5);
  EXPECT_EQ(counts, std::vector<int32_t>({5}));
  EXPECT_EQ(store->inventory->getItemCount(coal), 5);
}

}  // namespace

namespace {

// A title that evaluates is used as it is, so 'Mill ' + 2 gives Mill 2. The second cannot run as a
// script and is looked up as text old in section common. With no title, the structure's id is
// looked up in common.
TEST_F(StructureInfoTest, TheTitleIsItsScriptElseTheTextReferenceElseTheName) {
  orvex::common::Lang::loadLanguage(
      *areatest::xml(R"(<lang id="en"><section id="common"><text id="mill">Mill</text>)"
                     R"(<text id="old">Old mill</text></section></lang>)"),
      rt::String("data/"));
  orvex::common::Lang::setLang(rt::String("en"));
  struct Case {
    const char* attrs;
    const char* want;
  } cases[] = {
      {R"(title="'Mill ' + 2")", "Mill 2"},
      {R"(title="common>old{x:1}")", "Old mill"},  // not a script: read as a text reference
      {"", "Mill"},
  };
  for (const Case& c : cases) {
    auto s = structureInfo(std::string(R"(<structure id="mill" width="16" height="16" )") + c.attrs + "/>")->create(0, 0);
    auto title = rt::as<orvex::common::mutables::Mutable>(s->getTitle(nullptr));
    ASSERT_TRUE(title) << c.attrs;
    EXPECT_EQ(title->get().toString().std(), c.want) << c.attrs;
  }
}

TEST_F(StructureInfoTest, TheDeliveryNoticeFillsTheTemplateOnlyWhenAwayNoticesAreOn) {
  orvex::common::Lang::loadLanguage(
      *areatest::xml(R"(<lang id="en"><section id="common"><text id="storehouse_add">{count}x{count} to {storehouse}</text>)"
                     R"(</section></lang>)"),
      rt::String("data/"));
  orvex::common::Lang::setLang(rt::String("en"));
  auto coal = rt::make<mining::item::ItemInfo>(view("<item id='coal'/>"));
  // Without a running application the notice's sprite cannot be drawn; the
  // queue has taken its text by then, and the text is what is checked.
  auto notify = [&] {
    try {
      Structure::npcAddNotification(rt::String("Shed"), nullptr, coal, 5, 0, rt::String());
    } catch (const rt::Throw&) {
    }
  };
  // A fresh list, so the lengths below count only this test's notices.
  mining::ui::NotificationQueue::texts = rt::make<rt::Array<rt::String>>();
  mining::npc::NPC::NOTIFY_AWAY = false;
  notify();
  EXPECT_EQ(mining::ui::NotificationQueue::texts->length(), 0);
  mining::npc::NPC::NOTIFY_AWAY = true;
  notify();
  ASSERT_EQ(mining::ui::NotificationQueue::texts->length(), 1);
  // Both {count} marks are filled, not just the first.
  EXPECT_EQ(mining::ui::NotificationQueue::texts->get(0).std(), "5x5 to Shed");
  // The switch is static and would otherwise stay on for later tests.
  mining::npc::NPC::NOTIFY_AWAY = false;
}

}  // namespace
