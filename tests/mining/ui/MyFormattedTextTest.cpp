// The game's markup tags: what each tag inserts or places, in texts set
// later and in texts built with their text, the shared icon glyphs, and
// hostile markup (as remote chat may carry) that must leave the run's error
// flag and the icon cache alone.
#include "mining/ui/MyFormattedText.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/Main.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/npc/Quest.hpp"
#include "mining/npc/Requirement.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/ui/MyRevealText.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/text/FontManager.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "orvexfl/ui/FormattedTooltip.hpp"
#include "runtime/Function.hpp"

namespace {

using mining::ui::MyFormattedText;
using mining::ui::_MyFormattedText::IconCharacter;
using orvex::text::Font;

class MyFormattedTextTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    MyFormattedText::reset();
    for (const char* text : {"<item id='gem'/>", "<item id='sword' name='item.names.blade' price='12'/>"})
      mining::item::ItemInfo::add(rt::make<mining::item::ItemInfo>(model_test::view(text)));
    orvex::common::Lang::loadLanguage(
        *rt::Xml::parseElement(rt::String(
            "<lang id='en'><section id='item.names'><text id='gem'>Gem</text><text id='blade'>Blade</text></section>"
            "<section id='structure'><text id='forge'>Forge</text></section></lang>")),
        rt::String("data/"));
    orvex::common::Lang::setLang(rt::String("en"));
    mining::world::ObjectInfo::loadInfo(
        rt::make<mining::world::ObjectInfo>(model_test::view("<object id='cart' item='gem'/>")));
    objects_test::structureInfo("<structure id='forge' name='forge' width='32' height='32'/>");
    mining::npc::Quest::loadQuest(rt::Xml::parseElement(
        rt::String("<quest id='q' coins='40'><item id='gem' count='7'/></quest>")));
    auto r = rt::make<mining::item::Recipe>(rt::String("r"));
    r->requires_->push(mining::npc::Requirement::createItem(mining::item::ItemInfo::_get(rt::String("gem")), 3));
    mining::item::Recipe::addRecipe(r);
    mining::Main::error = false;
  }
  void TearDown() override {
    MyFormattedText::reset();
    LocalPlayerFixture::TearDown();
  }

  // What the handler inserts for one tag, and what it answers.
  struct Outcome {
    std::vector<std::string> inserted;
    bool result = false;
  };
  static Outcome handle(const char* tag, const char* value) {
    Outcome o;
    auto text = rt::make<MyFormattedText>(200);
    auto insert = rt::fn([&o](rt::String s) { o.inserted.push_back(s.std()); });
    o.result = MyFormattedText::myCustomTag(text, rt::String(tag), value ? rt::String(value) : rt::String(),
                                            rt::make<orvexfl::FormattedTextBase::GlyphMap>(), insert);
    return o;
  }
  static std::string objectDisplay() {
    return mining::world::ObjectInfo::_get(rt::String("cart"))->getDisplay(false).std();
  }
  // Icon glyphs a text placed.
  static int icons(const rt::Ref<orvexfl::FormattedText>& t) { return t->icons ? t->icons->length() : 0; }
};

TEST_F(MyFormattedTextTest, EachTagInsertsItsMarkupAndAnswers) {
  struct Case {
    const char* tag;
    const char* value;
    std::vector<std::string> inserted;
    bool result;
  };
  const std::vector<Case> cases = {
      {"item", "gem", {"[color=770000][icon=gem] Gem[/color]"}, true},
      {"item", "gem default=Shiny stone", {"[color=770000][icon=gem] Shiny stone[/color]"}, true},
      {"item", "sword", {"[color=770000][icon=sword] Blade[/color]"}, true},
      {"structure", "forge", {"Forge"}, true},
      {"var", "item.sword.id", {"sword"}, false},
      {"var", "quest.q.gem", {"7"}, false},       // a requirement's id: its count
      {"var", "quest.q.coins", {"40"}, false},    // else the quest's own field
      {"var", "recipe.r.gem", {"3"}, false},
      {"var", "object.cart.id", {"cart"}, false},
      {"var", "item.gem.nothing", {"null"}, false},
      {"icon", "gem", {}, true},
      {"player", "-1", {}, true},
      {"bold", "x", {}, false},  // not a game tag
      {"item", nullptr, {}, false},
  };
  for (const Case& c : cases) {
    const Outcome o = handle(c.tag, c.value);
    EXPECT_EQ(o.inserted, c.inserted) << c.tag << "=" << (c.value ? c.value : "(none)");
    EXPECT_EQ(o.result, c.result) << c.tag << "=" << (c.value ? c.value : "(none)");
  }
  EXPECT_EQ(handle("object", "cart").inserted, std::vector<std::string>{objectDisplay()});
}

TEST_F(MyFormattedTextTest, TextsBuiltWithTheirTextUnderstandTheGameTags) {
  // An item tag becomes an icon glyph and a name, whether the text was given
  // to the constructor or set later; the reveal text lays it out the same.
  auto built = rt::make<MyFormattedText>(200, true, rt::String("Take [item=gem] now"));
  auto later = rt::make<MyFormattedText>(200);
  later->setText(rt::String("Take [item=gem] now"));
  auto revealed = rt::make<mining::ui::MyRevealText>(rt::Dynamic(), 200, true, rt::String("Take [item=gem] now"));
  EXPECT_EQ(icons(built), 1);
  EXPECT_EQ(icons(later), 1);
  EXPECT_EQ(built->markup, rt::String("Take [item=gem] now"));
  ASSERT_TRUE(built->placer && later->placer);
  EXPECT_EQ(built->bounds->width, later->bounds->width);
  ASSERT_TRUE(revealed->lines && revealed->lines->length() == 1);
  EXPECT_EQ(revealed->lines->get(0)->bounds->width, built->bounds->width);
  // The formatted tooltip hook makes one of ours.
  auto made = mining::Main::myCreateFormattedText(120, 1);
  EXPECT_TRUE(rt::as<MyFormattedText>(made));
}

TEST_F(MyFormattedTextTest, OneIconGlyphServesEveryTextAndTakesTheLastFont) {
  auto small = rt::make<Font>();
  small->lineHeight = 12;
  small->internalScaleX = small->internalScaleY = 0.5;
  auto a = rt::make<MyFormattedText>(200, true, rt::String("[icon=gem name=My%20Gem]"));
  ASSERT_TRUE(MyFormattedText::iconMap);
  rt::Ref<IconCharacter> c = MyFormattedText::iconMap->get(rt::String("gem name=My%20Gem"));
  ASSERT_TRUE(c);
  EXPECT_EQ(c->xadvance, 16);
  auto b = rt::make<MyFormattedText>(200);
  b->default_font = rt::make<orvex::common::mutables::Mutable>();
  b->default_font->set(rt::Dynamic(small));
  b->setText(rt::String("[icon=gem name=My%20Gem]"));
  EXPECT_EQ(MyFormattedText::iconMap->get(rt::String("gem name=My%20Gem")), c);
  EXPECT_EQ(c->yoffset, 2);   // 12 - 10
  EXPECT_EQ(c->width, 32);    // 16 / 0.5
  EXPECT_EQ(c->height, 20);   // 10 / 0.5
  EXPECT_EQ(icons(a), 1);
  EXPECT_EQ(icons(b), 1);
}

TEST_F(MyFormattedTextTest, HostileMarkupLeavesTheErrorFlagAndTheCacheAlone) {
  const std::string huge(20000, '9');
  const std::string longId(5000, 'x');
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"icon", "nothing_here"},
      {"icon", longId},
      {"icon", "gem name=%"},
      {"icon", "gem name=%zz%4"},
      {"icon", "gem name=%FF%FE name"},
      {"icon", ""},
      {"item", "nothing_here"},
      {"item", " default="},
      {"object", "nothing_here default=x"},
      {"structure", "nothing_here"},
      {"structure", "cart"},  // an object, not a structure
      {"player", huge},
      {"player", "abc"},
      {"player", "5"},
      {"player", "-" + huge},
      {"var", ""},
      {"var", "item"},
      {"var", "item.gem"},
      {"var", "quest.none.x"},
      {"var", "recipe..."},
      {"var", "item.gem.getName"},  // a method, not a stored field
      {"var", "item.gem." + longId},
      {"var", "nothing.gem.id"},
  };
  MyFormattedText::iconMap = nullptr;
  for (const auto& [tag, value] : cases) {
    handle(tag.c_str(), value.c_str());
    auto t = rt::make<MyFormattedText>(100, true, rt::String("a[" + tag + "=" + value + "]b"));
    EXPECT_FALSE(mining::Main::error) << tag << "=" << value.substr(0, 40);
  }
  // Only icons of real items are kept (the two "gem" values with names).
  ASSERT_TRUE(MyFormattedText::iconMap);
  for (const rt::String& key : MyFormattedText::iconMap->keys())
    EXPECT_EQ(key.view().substr(0, 4), "gem ") << key.std().substr(0, 40);
  EXPECT_EQ(handle("var", "item.gem.getName").inserted, std::vector<std::string>{"null"});
  // An unknown icon still takes its place in the line and draws nothing.
  auto unknown = rt::make<MyFormattedText>(100, true, rt::String("[icon=nothing_here]"));
  EXPECT_EQ(icons(unknown), 1);
}

TEST_F(MyFormattedTextTest, TheIconCacheIsCapped) {
  for (int i = 0; i < MyFormattedText::ICON_CACHE_MAX + 20; ++i)
    handle("icon", ("gem name=n" + std::to_string(i)).c_str());
  ASSERT_TRUE(MyFormattedText::iconMap);
  EXPECT_EQ(MyFormattedText::iconMap->size(), MyFormattedText::ICON_CACHE_MAX);
  // A data reload drops the cache with the definitions it drew.
  orvexfl::adv::ModHandler::dispatcher->dispatchEvent(rt::make<rt::Event>(rt::Atom("reload")));
  EXPECT_FALSE(MyFormattedText::iconMap);
}

TEST_F(MyFormattedTextTest, PlayerTagShowsTheLocalPlayerOnly) {
  EXPECT_EQ(icons(rt::make<MyFormattedText>(100, true, rt::String("[player=-1]"))), 0);  // no player yet
  local();
  auto t = rt::make<MyFormattedText>(100, true, rt::String("[player=-1]"));
  EXPECT_EQ(icons(t), 1);
  // Outside a session there is no name list: 0 or more shows nothing.
  EXPECT_EQ(icons(rt::make<MyFormattedText>(100, true, rt::String("[player=0]"))), 0);
}

}  // namespace
