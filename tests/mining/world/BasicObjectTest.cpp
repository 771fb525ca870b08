// Generic scripted objects: size, events and the local-action flag,
// ownership, the per-frame script, removal rules, action texts, placement
// scripts and the sprite.

#include "mining/world/BasicObject.hpp"

#include <string>
#include <vector>

#include "mining/network/Client.hpp"
#include "mining/network/Server.hpp"
#include "mining/renderer/BasicAttackRenderer.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/AutoTileBitmap.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "platform/display/BitmapData.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Array.hpp"
#include "runtime/CycleCollector.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"
#include "tiles/TileData.hpp"
#include "tiles/render/PlayAnimation.hpp"

using mining::world::BasicObject;
using mining::world::BasicObjectInfo;
using orvexfl::TouchAdapter;
using orvexfl::events::EventHandler;

namespace {

// What the scripts recorded: each `note(x)` appends x and the local-action
// flag at that moment ("x" or "x!").
class BasicObjectTest : public playertest::LocalPlayerFixture {
 protected:
  // The "note" global must exist before a definition's scripts run, and "init" already runs while
  // an object is created, so it is registered here and not in the tests. The callback reads the
  // flag when the script calls it, which is why "!" proves that the script itself ran as a local
  // action.
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    EventHandler::setGlobal(rt::String("note"), rt::Dynamic(rt::nativeFunction(
                                                    [this](rt::Args a) {
                                                      log.push_back(rt::arg(a, 0).toString().std() +
                                                                    (TouchAdapter::__is_action_key ? "!" : ""));
                                                      return rt::Dynamic();
                                                    },
                                                    1)));
    me = local();
    field->addObject(me);
  }
  // The session singletons are static, so a Server or Client left set here would change who owns
  // the objects made by the next test.
  void TearDown() override {
    mining::network::Server::instance = nullptr;
    mining::network::Client::instance = nullptr;
    me = nullptr;
    LocalPlayerFixture::TearDown();
  }

  // A registered definition "thing" of the attributes and children given.
  static rt::Ref<BasicObjectInfo> def(const std::string& attrs, const std::string& inner = "") {
    // Definitions made here share the id "thing". That works within one test because make()
    // creates from the returned reference and does not look the id up again.
    auto d = rt::make<BasicObjectInfo>(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String("<object id='thing' " + attrs + ">" + inner + "</object>")),
        rt::String("data/core/")));
    mining::world::ObjectInfo::loadInfo(d);
    return d;
  }
  // The default position (32, 48) is column 2, row 3 on the 16 pixel grid; the expected
  // coordinates in the tests below are worked out from it.
  static rt::Ref<BasicObject> make(const rt::Ref<BasicObjectInfo>& d, int32_t x = 32, int32_t y = 48) {
    return rt::as<BasicObject>(d->create(rt::Dynamic(x), rt::Dynamic(y)));
  }
  // An event element whose script notes `what`.
  static std::string on(const std::string& event, const std::string& what) {
    return "<" + event + "><action>getGlobal('note')('" + what + "')</action></" + event + ">";
  }
  // A tile of w x h pixels with a sheet, registered under id.
  static void sizedTile(const char* id, int32_t w, int32_t h) {
    // Registering the element gives the tile no picture, so its base is set by hand to cell (0, 0)
    // of a sheet whose one cell is w x h. That cell is where an object with this tile gets its
    // size.
    tiles::Tile::setTile(rt::String(id), rt::String(""),
                         rt::Xml::parseElement(rt::String(std::string("<tile id='") + id + "'/>")));
    rt::Ref<tiles::Tile> t = tiles::Tile::_get(rt::String(id));
    auto sheet = rt::make<orvexfl::AutoTileBitmap>(rt::String(id),
                                                   rt::make<platform::display::BitmapData>(w, h, true, 0), w, h, nullptr);
    t->base = rt::make<tiles::TileData>(sheet, 0, 0, nullptr);
  }
  static bool traced(const std::string& text) {
    for (const std::string& l : areatest::logLines())
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  std::string notes() const {
    std::string s;
    for (const std::string& l : log) s += (s.empty() ? "" : " ") + l;
    return s;
  }

  std::vector<std::string> log;
  rt::Ref<mining::Player> me;
};

TEST_F(BasicObjectTest, SizeComesFromTheAttributesTheTileOrOneTile) {
  sizedTile("slab", 32, 24);
  struct Case {
    const char* attrs;
    int32_t width, height;
  };
  // An attribute beats the tile, and the tile beats the default of 16, decided separately for
  // width and height: "slab" is 32 x 24, and with height='5' it gives 32 x 5. A width that is no
  // number counts as 0 and does not fall back to 16.
  for (const Case& c : {Case{"width='40' height='8'", 40, 8}, Case{"width='wide'", 0, 16}, Case{"", 16, 16},
                        Case{"tile='slab'", 32, 24}, Case{"tile='slab' height='5'", 32, 5},
                        // A tile the registry lacks still leaves the object a tile's size.
                        Case{"tile='nowhere'", 16, 16}}) {
    SCOPED_TRACE(c.attrs);
    rt::Ref<BasicObject> o = make(def(c.attrs));
    EXPECT_EQ(o->_width, c.width);
    EXPECT_EQ(o->_height, c.height);
  }
  // The unknown tile is reported in the log and does not stop the object from being created.
  EXPECT_TRUE(traced("No Tile found: nowhere"));
}

TEST_F(BasicObjectTest, EventsRunForTheLocalPlayerAndKeepTheFlag) {
  auto d = def("", on("init", "init") + on("addedToArea", "added") + on("over", "over") + on("out", "out") +
                       on("overSecond", "second") + on("enter", "enter") + on("exit", "exit"));
  rt::Ref<BasicObject> o = make(d);
  // "init" has run by the time create() returns, before the object has an area. A script for it
  // can't count on the "area" variable, which is checked after addObject below.
  EXPECT_EQ(notes(), "init!");
  field->addObject(o);
  EXPECT_EQ(o->vars->get(rt::String("area")).object(), field.get());
  rt::Ref<mining::Player> other = remote();
  o->onOver(other);  // another game's player: nothing runs here
  o->onOver(me);
  o->overlapSecond(me);
  o->onEnter(me);
  o->onExit(me);
  o->onOut(me);
  // The remote player's onOver left no entry, and each note carries "!", so the flag was up during
  // every one of these scripts.
  EXPECT_EQ(notes(), "init! added! over! second! enter! exit! out!");
  EXPECT_FALSE(TouchAdapter::__is_action_key);
  // The "player" variable stays set after the event that supplied it has ended.
  EXPECT_EQ(o->vars->get(rt::String("player")).object(), me.get());
}

TEST_F(BasicObjectTest, TheFlagComesBackWhenACompletionThrows) {
  rt::Ref<BasicObject> o = make(def(""));
  // The flag starts false so that the value put back differs from the true seen inside the
  // completion; with true on both sides the last check would prove nothing.
  TouchAdapter::__is_action_key = false;
  // No script exists for "absent", yet the completion is still called, with the flag up. The flag
  // has to be put back while the exception unwinds, otherwise later code would pass for a local
  // action.
  EXPECT_ANY_THROW(o->runEvent(rt::String("absent"), nullptr, rt::nativeFunction([](rt::Args) -> rt::Dynamic {
                                 EXPECT_TRUE(TouchAdapter::__is_action_key);
                                 rt::throwString(rt::String("boom"));
                               })));
  EXPECT_FALSE(TouchAdapter::__is_action_key);
}

TEST_F(BasicObjectTest, OwnershipFollowsTheSessionAndTheFlag) {
  struct Case {
    bool server, client, flag, owner;
  };
  // Without a session the object belongs to this game even with the flag down. As host or as
  // joined game, ownership equals the flag at the moment of creation, so the flag is set before
  // make() is called.
  for (const Case& c : {Case{false, false, false, true}, Case{true, false, false, false}, Case{true, false, true, true},
                        Case{false, true, false, false}, Case{false, true, true, true}}) {
    // The label is three digits for server, client and flag: "101" is a host with the flag up.
    SCOPED_TRACE(std::to_string(c.server) + std::to_string(c.client) + std::to_string(c.flag));
    // Both roles are assigned in each round, so the role of the previous case does not carry over.
    mining::network::Server::instance = c.server ? rt::make<mining::network::Server>() : nullptr;
    mining::network::Client::instance = c.client ? rt::make<mining::network::Client>() : nullptr;
    TouchAdapter::__is_action_key = c.flag;
    EXPECT_EQ(make(def(""))->__is_owner, c.owner);
  }
  // Read on a joined game, an object is never this game's.
  TouchAdapter::__is_action_key = true;
  // The last case of the loop left the Client instance in place, so this part still runs as a
  // joined game. The raised flag makes the object owned at first, which gives read() something to
  // change.
  rt::Ref<BasicObject> o = make(def("health='7'"));
  ASSERT_TRUE(o->__is_owner);
  auto out = rt::make<rt::io::BytesOutput>();
  o->write(out);
  o->read(rt::make<rt::io::BytesInput>(out->getBytes()), mining::Main::SAVE_VERSION);
  EXPECT_FALSE(o->__is_owner);
  // The health of 7 came through the record, so read() took in the saved state and did not merely
  // reset the owner.
  EXPECT_EQ(o->health, 7);
}

TEST_F(BasicObjectTest, ThePerFrameScriptRunsOnTheOwnerAndClearsTheFlag) {
  // The script sees the delta handed to enter_frame as "frames": 1.5 is noted as "f1.5".
  auto d = def("", "<onFrame>getGlobal('note')('f' + frames)</onFrame>");
  rt::Ref<BasicObject> o = make(d);
  ASSERT_TRUE(o->onFrame);
  // The flag is up before the call, so finding it down afterwards shows that enter_frame clears it
  // and does not put the earlier value back.
  TouchAdapter::__is_action_key = true;
  o->enter_frame(1.5);
  EXPECT_EQ(notes(), "f1.5!");
  EXPECT_FALSE(TouchAdapter::__is_action_key);
  // With ownership gone the same call adds no note: the script belongs to one game of a session,
  // and the others must not run it a second time.
  o->__is_owner = false;
  o->enter_frame(1);
  EXPECT_EQ(notes(), "f1.5!");
  // A failing script is skipped quietly; one that does not parse is none.
  rt::Ref<BasicObject> bad = make(def("", "<onFrame>null.field.other</onFrame>"));
  // The script parses but fails when it runs, on a field of null. The error must not leave
  // enter_frame, and the flag must be down afterwards as it is after a good run.
  bad->enter_frame(1);
  EXPECT_FALSE(TouchAdapter::__is_action_key);
  // A syntax error, an empty element and an element whose first child is not text all leave
  // onFrame null, without an exception from the definition or from the object.
  for (const char* inner : {"<onFrame>(((</onFrame>", "<onFrame/>", "<onFrame><x/>1</onFrame>"})
    EXPECT_FALSE(make(def("", inner))->onFrame) << inner;
}

TEST_F(BasicObjectTest, OnlyAShownSpriteWithAPerFrameScriptJoinsTheFrameHub) {
  sizedTile("slab", 16, 16);
  // Counts the entries and does not stop at the first, so an object registered twice would show as
  // 2. Entries are matched by address, which is why the cast to rt::Object names its path through
  // mining::world::Object.
  auto listed = [](const rt::Ref<BasicObject>& o) {
    // The hub's list can still be null; that counts as not listed.
    if (!orvexfl::OrvexFL::listeners) return 0;
    int n = 0;
    for (const orvexfl::FrameListener& l : orvexfl::OrvexFL::listeners->items())
      if (l.object.get() == static_cast<rt::Object*>(static_cast<mining::world::Object*>(o.get()))) ++n;
    return n;
  };
  rt::Ref<BasicObject> o = make(def("tile='slab'", "<onFrame>1</onFrame>"));
  rt::Ref<BasicObject> still = make(def("tile='slab'"));
  // The sprites are never put on a stage here. Dispatching the stage events by hand is enough, as
  // the object listens to its own renderer for them, and getRenderer() creates that renderer
  // first.
  for (const auto& x : {o, still}) x->getRenderer()->dispatchEvent(rt::make<rt::Event>(rt::Event::ADDED_TO_STAGE));
  EXPECT_EQ(listed(o), 1);
  EXPECT_EQ(listed(still), 0);
  o->renderer->dispatchEvent(rt::make<rt::Event>(rt::Event::REMOVED_FROM_STAGE));
  // Leaving the stage has to undo the registration, or the hub would keep the object alive and go
  // on running its script.
  EXPECT_EQ(listed(o), 0);
}

TEST_F(BasicObjectTest, NothingOfAShownObjectOutlivesItsRemoval) {
  // The check relies on counting live objects, which a build may leave out; skipping is then more
  // honest than comparing two meaningless numbers.
  if (!rt::Object::censusEnabled()) GTEST_SKIP() << "no live-object census in this build";
  sizedTile("slab", 16, 16);
  // Each attribute adds a tie that removal must undo: the per-frame script joins the frame hub,
  // the light joins the area, and save='false' ties the object to its creator's events. The
  // definition is made outside the cycle so that it is alive in both counts.
  auto d = def("tile='slab' save='false'", "<onFrame>frames</onFrame><light tile='slab'/>" + on("init", "i"));
  auto cycle = [&] {
    rt::Ref<BasicObject> o = make(d);
    field->addObject(o);
    o->getRenderer()->dispatchEvent(rt::make<rt::Event>(rt::Event::ADDED_TO_STAGE));
    o->enter_frame(1);
    // The object leaves the area first and the stage second. The last local reference goes when
    // the lambda returns, so whatever still lives after that is held from elsewhere.
    field->objects->destroyObject(o, nullptr, nullptr);
    o->renderer->dispatchEvent(rt::make<rt::Event>(rt::Event::REMOVED_FROM_STAGE));
  };
  cycle();  // the shared interpreter, parser and text caches are made once
  // Objects that refer to each other stay counted until the collector has run, so it runs before
  // both counts.
  rt::collectCycles();
  const int64_t before = rt::Object::liveCount();
  cycle();
  rt::collectCycles();
  // The count may also fall, when something left from earlier is released during the second round;
  // only growth means that the object left something behind.
  EXPECT_LE(rt::Object::liveCount(), before);
}

TEST_F(BasicObjectTest, AMoveByTilesEndsInTheIdleAnimationThenTheCallback) {
  sizedTile("slab", 16, 16);
  rt::Ref<BasicObject> o = make(def("tile='slab' animation='crack'"));
  auto p = rt::as<tiles::render::PlayAnimation>(o->getRenderer());
  ASSERT_TRUE(p);
  // The sprite is moved off its idle animation first. Finding "crack" inside the callback then
  // proves that the switch back to idle came before the callback, and not that the animation had
  // never changed.
  p->setAnimation(rt::String("water"));
  bool done = false;
  // The target is given in tiles: column 4 is x = 64 and row 3 is y = 48.
  o->setTile(4, 3, 0, rt::nativeFunction([&](rt::Args) {
               EXPECT_EQ(p->animation.std(), "crack");
               done = true;
               return rt::Dynamic();
             }));
  // The bound of three frames makes a move that never ends fail the check below, where an open
  // loop would hang the test.
  for (int i = 0; i < 3 && !done; ++i) p->advanceFrame(1);  // the move takes a frame on the sprite
  EXPECT_TRUE(done);
  EXPECT_EQ(o->xPos, 64);
  EXPECT_EQ(o->yTile, 48);
  EXPECT_TRUE(p->loop);
}

TEST_F(BasicObjectTest, AnUnsavedObjectLeavesWhenItsCreatorGoes) {
  rt::Ref<BasicObject> saved = make(def(""));
  rt::Ref<BasicObject> o = make(def("save='false'"));
  field->addObject(saved);
  field->addObject(o);
  // The teleport event goes to the player alone, and the unsaved object reacts to it. Objects are
  // saved unless the definition says save='false', so the plain one stays in the area.
  me->dispatchEvent(rt::make<rt::Event>(mining::Player::TELEPORT));
  EXPECT_FALSE(o->getArea());
  EXPECT_TRUE(saved->getArea());
  // On the host, a remote player's unsaved object leaves when it disconnects.
  mining::network::Server::instance = rt::make<mining::network::Server>();
  rt::Ref<mining::Player> guest = remote();
  app->remotePlayers = rt::make<rt::DynStringMap>();
  // The owner is known by name and found through remotePlayers under that name, so both the map
  // entry and __owner are in place before the object joins the area.
  app->remotePlayers->set(rt::String("guest"), rt::Dynamic(guest));
  // With the flag down on a host, the object made next is not the host's own, as the ownership
  // table above shows.
  TouchAdapter::__is_action_key = false;
  rt::Ref<BasicObject> theirs = make(def("save='false'"));
  theirs->__owner = rt::String("guest");
  field->addObject(theirs);
  // The host's own teleport must leave the guest's object alone; it goes with the guest's
  // disconnect.
  me->dispatchEvent(rt::make<rt::Event>(mining::Player::TELEPORT));
  EXPECT_TRUE(theirs->getArea());
  guest->dispatchEvent(rt::make<rt::Event>(rt::Atom("disconnect")));
  EXPECT_FALSE(theirs->getArea());
}

TEST_F(BasicObjectTest, APlayOnceAnimationEndRemovesByTheRules) {
  // The owner runs "onComplete" first, then removes the object.
  rt::Ref<BasicObject> o = make(def("", on("onComplete", "done")));
  field->addObject(o);
  // Called directly, in place of an animation reaching its end. The "!" in the note shows that the
  // script ran as a local action.
  o->complete(rt::Dynamic());
  EXPECT_EQ(notes(), "done!");
  EXPECT_FALSE(o->getArea());
  // Elsewhere only a saved (or attached) object goes; an unsaved one waits for its owner.
  struct Case {
    const char* attrs;
    bool gone;
  };
  for (const Case& c : {Case{"", true}, Case{"save='false'", false}}) {
    rt::Ref<BasicObject> p = make(def(c.attrs));
    // Ownership is taken away by hand, because without a session a new object belongs to this
    // game.
    p->__is_owner = false;
    field->addObject(p);
    p->complete(rt::Dynamic());
    EXPECT_EQ(!p->getArea(), c.gone) << c.attrs;
  }
}

// In a session the end of the owner's animation runs "onComplete" as this
// game's action (the clock, not input, ends it), and the flag comes back.
TEST_F(BasicObjectTest, TheOwnersAnimationEndRunsItsScriptAsThisGamesAction) {
  mining::network::Server::instance = rt::make<mining::network::Server>();
  TouchAdapter::__is_action_key = false;
  rt::Ref<BasicObject> o = make(def("", on("onComplete", "done")));
  // On a host with the flag down make() gives an object that is not owned, so ownership is set by
  // hand. This is the state of an object the host created by an earlier action of its own.
  o->__is_owner = true;
  field->addObject(o);
  o->complete(rt::Dynamic());
  EXPECT_EQ(notes(), "done!");
  EXPECT_FALSE(o->getArea());
  EXPECT_FALSE(TouchAdapter::__is_action_key);
}

TEST_F(BasicObjectTest, ActionTexts) {
  orvex::common::Lang::loadLanguage(
      *rt::Xml::parseElement(rt::String("<lang id='en'><section id='actions'><text id='open'>Open</text>"
                                        "<text id='lock'>Lock</text></section><section id='doors'>"
                                        "<text id='knock'>Knock</text></section></lang>")),
      rt::String("data/"));
  orvex::common::Lang::setLang(rt::String("en"));
  struct Case {
    const char* attrs;
    const char* inner;
    const char* text;  // null: no action text
  };
  // A bare name is looked up in the section "actions", and "doors.knock" names section and text. A
  // tooltip goes before the action attribute, one whose condition is false is passed over, and a
  // tooltip with a body computes its id: 'lo' + 'ck' gives "lock", hence "Lock". An id the
  // language lacks gives null, not an empty text.
  const Case cases[] = {
      {"action='open'", "", "Open"},
      {"action='actions.lock'", "", "Lock"},
      {"action='doors.knock'", "", "Knock"},
      {"action='shout'", "", nullptr},
      {"", "", nullptr},
      {"action='open'", "<tooltip if='false' id='lock'/><tooltip section='doors' id='knock'/>", "Knock"},
      {"", "<tooltip if='player != null'>'lo' + 'ck'</tooltip>", "Lock"},
      {"", "<tooltip if='false' id='open'/>", nullptr},
      {"", "<tooltip id='missing'/>", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.attrs) + c.inner);
    rt::Dynamic t = make(def(c.attrs, c.inner))->getAction(me);
    if (!c.text) {
      EXPECT_TRUE(t.isNull());
      continue;
    }
    // The action is a Mutable that holds the text, not a string, so it has to be read through
    // get().
    auto m = t.as<orvex::common::mutables::Mutable>();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->get().toString().std(), c.text);
  }
  // Operating needs an action text.
  make(def("", on("operate", "op")))->onOperate(me);
  make(def("action='open'", on("operate", "op")))->onOperate(me);
  // Both objects have an "operate" script; the single note comes from the second, the one with an
  // action text.
  EXPECT_EQ(notes(), "op!");
}

TEST_F(BasicObjectTest, BlockingAsksTheOtherDefinition) {
  rt::Ref<BasicObject> wall = make(def("blocking='true'"));
  rt::Ref<BasicObject> open = make(def("blocking='True'"));
  struct Case {
    const char* other;  // null: no definition
    bool blocks;
  };
  // The moving side's definition decides whether a wall lets it through: spirit or passFence set
  // to exactly "true" does, "yes" does not. The same exact match is why blocking='True' above
  // blocks nothing. Without a definition there is nothing to block.
  for (const Case& c : {Case{"", true}, Case{"spirit='true'", false}, Case{"passFence='true'", false},
                        Case{"spirit='yes'", true}, Case{nullptr, false}}) {
    rt::Ref<BasicObjectInfo> other = c.other ? def(c.other) : nullptr;
    EXPECT_EQ(wall->isBlocking(other), c.blocks) << (c.other ? c.other : "null");
    EXPECT_FALSE(open->isBlocking(other));
  }
}

TEST_F(BasicObjectTest, OverTileReadsTheFrontLayerOfTheCellAlsoLeftOfZero) {
  // The tile goes to column -1, row 3, the cell of an object at (-16, 48). A column computed by
  // rounding towards zero could land in column 0 for positions left of it and miss the tile.
  field->setTile(-1, 3, 0, field->addTileIndex(rt::String("dirt")));
  sizedTile("slab", 16, 16);
  auto d = def("tile='slab'", on("overTile", "tile") + on("initRenderer", "first"));
  rt::Ref<BasicObject> o = make(d, -16, 48);
  field->addObject(o);
  o->getRenderer();  // the first placement
  // The order matters to scripts: "overTile" runs for the starting cell before "initRenderer"
  // does.
  EXPECT_EQ(notes(), "tile! first!");
  log.clear();
  o->setPosition(16, 48);  // column 1: nothing there
  EXPECT_EQ(notes(), "");
  o->setPosition(-16, 48);
  EXPECT_EQ(notes(), "tile!");
}

TEST_F(BasicObjectTest, OverlapScriptsRunForTheObjectsOfListedDefinitions) {
  sizedTile("slab", 16, 16);
  // def() gives its objects the id "thing", so a second definition with an id of its own is built
  // here for the overlap element to name.
  auto rock = rt::make<BasicObjectInfo>(rt::make<orvexfl::XmlPath>(
      rt::Xml::parseElement(rt::String("<object id='rock'/>")), rt::String("data/core/")));
  mining::world::ObjectInfo::loadInfo(rock);
  rt::Ref<BasicObject> r = make(rock, 64, 48);
  field->addObject(r);
  // Inside the script "object" is the one being overlapped, so its id is noted and not that of the
  // moving object. The second element names no definition and must stay silent: "any" is not in
  // the notes.
  auto d = def("tile='slab'", "<overlap object='rock'><action>getGlobal('note')(object.getId())</action></overlap>"
                              "<overlap><action>getGlobal('note')('any')</action></overlap>");
  rt::Ref<BasicObject> o = make(d, 16, 48);
  field->addObject(o);
  o->getRenderer();
  // At x = 32 the object covers 32 to 48 and the rock starts at 64. At x = 60 it covers 60 to 76
  // and the two meet.
  o->setPosition(32, 48);
  EXPECT_EQ(notes(), "");
  o->setPosition(60, 48);
  EXPECT_EQ(notes(), "rock!");
  EXPECT_FALSE(TouchAdapter::__is_action_key);
}

TEST_F(BasicObjectTest, TheLightFollowsTheObjectInAndOutOfItsArea) {
  sizedTile("slab", 16, 16);
  rt::Ref<BasicObject> o = make(def("tile='slab'", "<light tile='slab'/><light tile='other'/>"), 32, 48);
  ASSERT_TRUE(o->light);
  // The light sits at the centre of the 16 x 16 object, 8 pixels in on both axes: (32, 48) gives
  // (40, 56), and the move to (80, 16) below gives (88, 24). It exists before the object has an
  // area.
  EXPECT_EQ(o->light->x, 40);
  EXPECT_EQ(o->light->y, 56);
  field->addObject(o);
  EXPECT_EQ(o->light->get_area().get(), field.get());
  o->getRenderer();
  o->setPosition(80, 16);
  EXPECT_EQ(o->light->x, 88);
  EXPECT_EQ(o->light->y, 24);
  field->objects->destroyObject(o, nullptr, nullptr);
  // The object keeps its light after removal, but the light must have left the area too, or it
  // would go on shining there.
  EXPECT_FALSE(o->light->get_area());
}

TEST_F(BasicObjectTest, AddBeforeGoesJustBelowTheOverlay) {
  rt::Ref<BasicObject> o = make(def(""));
  auto parent = rt::make<platform::display::Sprite>();
  auto first = rt::make<platform::display::Sprite>(), second = rt::make<platform::display::Sprite>();
  parent->addChild(first);
  parent->addChild(second);
  // The overlay map is filled by hand because this object has no tile and so no renderer to fill
  // it.
  o->tileMap = rt::make<rt::DynStringMap>();
  o->tileMap->set(rt::String("a"), rt::Dynamic(first));
  o->tileMap->set(rt::String("b"), rt::Dynamic(second));
  auto x = rt::make<platform::display::Sprite>(), y = rt::make<platform::display::Sprite>();
  o->addBefore(x, rt::String("b"));  // b at 1: x goes to 0
  EXPECT_EQ(parent->getChildIndex(x), 0);
  // After the first insertion the children are x, first, second, so "a" stands at 1 and y goes in
  // at 0. The final order is y, x, first, second.
  o->addBefore(y, rt::String("a"));  // a at the bottom after x: the sprite goes first
  EXPECT_EQ(parent->getChildIndex(y), 0);
  // With an unknown id the sprite is not added anywhere: the four children are the two overlays, x
  // and y.
  o->addBefore(rt::make<platform::display::Sprite>(), rt::String("none"));
  EXPECT_EQ(parent->get_numChildren(), 4);
  EXPECT_TRUE(o->getTileById(rt::String("none")).isNull());
}

TEST_F(BasicObjectTest, TheSpriteFollowsTheDefinition) {
  sizedTile("slab", 16, 16);
  // No tile: no sprite, but the scripts still run.
  rt::Ref<BasicObject> bare = make(def("", on("init", "init")));
  EXPECT_FALSE(bare->getRenderer());
  EXPECT_EQ(notes(), "init!");
  // Offsets and colour.
  rt::Ref<BasicObject> o = make(def("tile='slab' tileOffsetX='3' tileOffsetY='-2' color='FF8000' colorScale='2'"));
  auto r = o->getRenderer();
  ASSERT_TRUE(r);
  // The sprite is placed by its centre, so half of the 16 pixel size is added to the object's
  // position before the tile offsets.
  EXPECT_EQ(r->get_x(), 32 + 8 + 3);
  EXPECT_EQ(r->get_y(), 48 + 8 - 2);
  // Each colour channel is scaled to 0..1 and then multiplied by colorScale: FF gives 255 * 2 /
  // 255 = 2, 80 gives 128 * 2 / 255, about 1.004, and 00 stays 0. Values above 1 are not cut off.
  auto ct = r->getColorTransform();
  EXPECT_DOUBLE_EQ(ct->redMultiplier, 2.0);
  EXPECT_DOUBLE_EQ(ct->greenMultiplier, 128 * 2 / 255.0);
  EXPECT_DOUBLE_EQ(ct->blueMultiplier, 0.0);
  // A play with a completion plays once, without one it loops.
  auto p = rt::as<tiles::render::PlayAnimation>(r);
  ASSERT_TRUE(p);
  o->playAnimation(rt::String("crack"), rt::nativeFunction([](rt::Args) { return rt::Dynamic(); }), true);
  EXPECT_FALSE(p->loop);
  EXPECT_TRUE(p->onComplete);
  // Going back to idle also drops the completion, so the callback of the earlier animation can't
  // fire for the idle loop.
  o->playIdle();
  EXPECT_TRUE(p->loop);
  EXPECT_FALSE(p->onComplete);
  // A play-once sprite does not loop; the attack renderer is the fighter's.
  auto once = rt::as<tiles::render::PlayAnimation>(make(def("tile='slab' removeOnComplete='true'"))->getRenderer());
  ASSERT_TRUE(once);
  EXPECT_FALSE(once->loop);
  rt::Ref<BasicObject> fighter = make(def("tile='slab' renderer='attack'"));
  auto attack = rt::as<mining::renderer::BasicAttackRenderer>(fighter->getRenderer());
  ASSERT_TRUE(attack);
  // The renderer has to point back at the object that made it; the casts give the rt::Object
  // address to compare with.
  EXPECT_EQ(attack->get_object().get(), static_cast<rt::Object*>(static_cast<mining::world::Object*>(fighter.get())));
}

}  // namespace
