// Data files: the action-map interpreter and EventHandler.parse.

#include <gtest/gtest.h>

#include <string>

#include "orvexfl/Asset.hpp"
#include "orvexfl/events/EventsTestSupport.hpp"
#include "orvexfl/events/MapEventHandler.hpp"
#include "runtime/Reflect.hpp"

namespace {

using eventstest::EventsTest;
using eventstest::Notes;
using orvexfl::events::EventHandler;
using orvexfl::events::MapEventHandler;

// Fixture for action-map runs. Both actions note "kind:id@base", built from the element and the
// second argument they are handed, so one comparison of `notes` checks which action ran, in what
// order and with which base path.
class MapEventHandlerTest : public EventsTest {
 protected:
  void SetUp() override {
    EventsTest::SetUp();
    actions = rt::make<rt::DynStringMap>();
    for (const char* kind : {"item", "set"}) {
      std::string k = kind;
      actions->set(rt::String(kind), rt::Dynamic(rt::nativeFunction([this, k](rt::Args a) {
                     auto x = rt::arg(a, 0).as<rt::Xml>();
                     notes.push_back(k + ":" + x->get(rt::String("id")).std() + "@" + rt::arg(a, 1).toString().std());
                     // The note is pushed before the throw, so an element that fails still shows
                     // up in `notes`.
                     if (x->exists(rt::String("fail"))) rt::throwString("loader failed");
                     return rt::Dynamic(true);
                   })));
    }
  }
  rt::Ref<rt::DynStringMap> actions;
};

// "hidden" leaves no note because its condition is false, and "proc" comes after "inner" because a
// procedure's body runs only at the `run` element. The last note is bare "action": it comes from
// the script function `note` in `vars`, not from the map.
TEST_F(MapEventHandlerTest, ActionsComeFirstAndBaseCommandsStillWork) {
  write("d/items.xml", R"~(<data>
      <item id="a"/>
      <item id="hidden" if="false"/>
      <set id="s" value="1"/>
      <section><item id="inner"/></section>
      <procedure id="p"><item id="proc"/></procedure>
      <run procedure="p"/>
      <action>note('action')</action>
    </data>)~");
  EventHandler::parse(rt::String(base() + "d/items.xml"), actions, vars);
  const std::string at = "@" + base() + "d/";
  EXPECT_EQ(notes, (Notes{"item:a" + at, "set:s" + at, "item:inner" + at, "item:proc" + at, "action"}));
  EXPECT_FALSE(vars->exists(rt::String("s")));  // the action replaced "set"
}

TEST_F(MapEventHandlerTest, FilesThatAreEmptyMissingOrBroken) {
  write("empty.xml", "<data/>");
  EventHandler::parse(rt::String(base() + "empty.xml"), actions, nullptr);
  EventHandler::parse(rt::String(base() + "missing.xml"), actions, nullptr);
  EXPECT_TRUE(notes.empty());
  EXPECT_TRUE(eventstest::traceLines().empty());
  // The mismatched tag throws before the item is acted on; otherwise "item:a" would appear twice
  // in the final check.
  write("broken.xml", "<data><item id='a'></data>");
  EXPECT_THROW(EventHandler::parse(rt::String(base() + "broken.xml"), actions, nullptr), rt::Throw);
  write("fails.xml", R"~(<data><item id="a" fail="1"/><item id="b"/></data>)~");
  EXPECT_THROW(EventHandler::parse(rt::String(base() + "fails.xml"), actions, nullptr), rt::Throw);
  // "b" is absent because the exception from "a" ends the run.
  EXPECT_EQ(notes, (Notes{"item:a@" + base()}));
}

TEST_F(MapEventHandlerTest, ABareFileNameHasTheEmptyBase) {
  const std::string file = write("bare.xml", R"~(<data><item id="a"/><include id="sub.xml"/></data>)~");
  write("sub.xml", R"~(<data><item id="b"/></data>)~");
  std::string asked;
  EventHandler::getResource = rt::nativeFunction([&](rt::Args a) {
    // The brackets tell a call with an empty string, "[]", from no call at all, which would leave
    // `asked` empty.
    asked = "[" + rt::arg(a, 0).toString().std() + "]";
    return rt::Dynamic(rt::String(base() + "sub.xml"));
  });
  orvexfl::Assets::getAsset(rt::String("bare.xml"));  // creates the table
  // Maps the bare name to the scratch file, so content is found although the name has no folder
  // part.
  orvexfl::Assets::assets->set(rt::String("bare.xml"), rt::make<orvexfl::Asset>(rt::String(file)));
  EventHandler::parse(rt::String("bare.xml"), actions, nullptr);
  EXPECT_EQ(asked, "[]");
  // The included item gets the folder of the path `getResource` returned, not the empty base of
  // the including file.
  EXPECT_EQ(notes, (Notes{"item:a@", "item:b@" + base()}));
}

TEST_F(MapEventHandlerTest, ConstructedOverAnyViewAndReachableByName) {
  auto view = rt::make<orvexfl::XmlPath>(eventstest::xml(R"~(<r><item id="x"/></r>)~"), rt::String("v/"));
  rt::Dynamic args[] = {rt::Dynamic(view), rt::Dynamic(actions), rt::Dynamic()};
  rt::Dynamic h(rt::ClassInfo::byName("com.tamsinvoll.orvexfl.events.MapEventHandler")->create(rt::Args(args, 3)));
  EXPECT_EQ(rt::Reflect::field(h, rt::Atom("action_map")), rt::Dynamic(actions));
  // The third constructor argument was null, so this map was made by the handler itself.
  EXPECT_TRUE(rt::Reflect::field(h, rt::Atom("vars")).isMap());
  rt::Reflect::callField(h, rt::Atom("start"), {});
  EXPECT_EQ(notes, (Notes{"item:x@v/"}));
}

}  // namespace
