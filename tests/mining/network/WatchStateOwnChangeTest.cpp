// A quest that this game completes reaches the other games of a session
// exactly once, also when nothing of the local user's input is running: a
// trigger of the local player fired by a pickup no input made, or made and
// fired by an area's script off the frame clock, and a delayed call a script
// of this game made that runs frames later. A trigger of the local player
// that a received network event fires is this game's reaction: it runs once
// the replay is over and is sent then; another player's trigger and a
// delayed call made while a received event is carried out send nothing.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "mining/Main.hpp"
#include "mining/State.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/WatchState.hpp"
#include "mining/network/event/AddQuest.hpp"
#include "mining/network/event/CompleteQuest.hpp"
#include "mining/network/event/ReplayReactions.hpp"
#include "mining/network/event/UpdateFlag.hpp"
#include "mining/npc/Quest.hpp"
#include "mining/npc/event/CanCompleteEvent.hpp"
#include "mining/npc/event/MountEvent.hpp"
#include "mining/npc/event/OnCompleteEvent.hpp"
#include "mining/npc/event/OnItemEvent.hpp"
#include "mining/support/CoreTexts.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "orvexfl/InvokeLater.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/Function.hpp"
#include "runtime/Xml.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"

namespace {

namespace ev = mining::network::event;
using mining::npc::Quest;
using namespace mining::npc::event;

class WatchStateOwnChangeTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    ore = playertest::defineItem("<item id='ore'/>");
    p = local();
    field->addObject(p);
    p->state = rt::make<mining::State>();
    app->state = p->state;
    vars = orvexfl::events::EventHandler::createVariables();
    // A hosting session without a network thread: what the watcher sends is
    // kept here.
    mining::network::Server::instance = rt::make<mining::network::Server>();
    send = rt::fn([this](rt::Ref<ev::NetworkEvent> e) { sent.push_back(e); });
    watch = rt::make<mining::network::WatchState>(rt::String("ann"), p->state, send);
    orvexfl::TouchAdapter::__is_action_key = false;
  }
  void TearDown() override {
    if (watch) watch->stop();
    watch = nullptr;
    orvexfl::TouchAdapter::__is_action_key = false;
    mining::network::Server::instance = nullptr;
    send = nullptr;
    sent.clear();
    vars = nullptr;
    p = nullptr;
    LocalPlayerFixture::TearDown();
  }
  // A trigger element whose children are the given commands.
  static rt::Ref<orvexfl::IXml> element(const std::string& attrs, const std::string& script) {
    return rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String("<event " + attrs + ">" + script + "</event>")),
                                      rt::String(""));
  }
  static rt::Ref<Quest> quest(const std::string& id) {
    return Quest::loadQuest(rt::Xml::parseElement(rt::String("<quest id='" + id + "'/>")));
  }
  // A delayed call that completes "q", registered with the game while this
  // game acts (as a script's own "addInvokeLater" is); the flag is clear
  // again when this returns.
  rt::Ref<orvexfl::InvokeLater> later() {
    orvexfl::transition::ActionKeyScope acting(true);
    auto call = rt::make<orvexfl::InvokeLater>(rt::nativeFunction([this](rt::Args) {
                                                 p->state->completeQuest(p, Quest::get(rt::String("q")), false);
                                                 return rt::Dynamic();
                                               }),
                                               0);
    mining::Main::addInvokeLater(call);
    return call;
  }
  std::vector<int32_t> codes() const {
    std::vector<int32_t> out;
    for (const auto& e : sent) out.push_back(e->getCode());
    return out;
  }
  // Every sent event written and read back as the receiving game does.
  std::vector<rt::Ref<ev::NetworkEvent>> received() const {
    std::vector<rt::Ref<ev::NetworkEvent>> out;
    for (const auto& e : sent) {
      auto bytes = rt::make<rt::io::BytesOutput>();
      e->write(bytes, {});
      rt::Ref<ev::NetworkEvent> back;
      if (e->getCode() == ev::CompleteQuest::CODE) back = rt::make<ev::CompleteQuest>();
      else if (e->getCode() == ev::UpdateFlag::CODE) back = rt::make<ev::UpdateFlag>();
      EXPECT_TRUE(back) << e->getCode();
      if (!back) continue;
      back->read(rt::make<rt::io::BytesInput>(bytes->getBytes()), {});
      out.push_back(back);
    }
    return out;
  }

  rt::Ref<mining::item::ItemInfo> ore;
  rt::Ref<mining::Player> p;
  rt::Ref<rt::DynStringMap> vars;
  rt::Ref<rt::Function> send;
  rt::Ref<mining::network::WatchState> watch;
  std::vector<rt::Ref<ev::NetworkEvent>> sent;
};

// Each way a trigger of the local player fires with the action flag clear:
// what its script changes in the shared state goes out once, and the other
// game that replays it ends with the quest complete and sends nothing back.
TEST_F(WatchStateOwnChangeTest, ATriggerFiredOutsideInputSendsItsChangesOnceAndTheReplayEchoesNothing) {
  struct Case {
    const char* what;
    // Makes the trigger (its script completes `q`) and
    // causes what fires it, all with the flag clear.
    std::function<rt::Ref<XmlEvent>()> fire;
  };
  const std::string script = "<complete quest='q'/>";
  const Case cases[] = {
      {"a completable quest's trigger made by a script off the frame clock (fires at once)",
       [&]() -> rt::Ref<XmlEvent> {
         return rt::make<CanCompleteEvent>(element("canComplete='q' once='true'", script), p, vars);
       }},
      {"an item trigger fired by a pickup that no input made",
       [&]() -> rt::Ref<XmlEvent> {
         auto e = rt::make<OnItemEvent>(element("onItem='ore'", script), p, vars, ore);
         p->inventory->addItems(ore, 1);
         return e;
       }},
      {"a completion trigger fired by a quest this game completed off input",
       [&]() -> rt::Ref<XmlEvent> {
         auto first = quest("first");
         p->state->addQuest(first);
         auto e = rt::make<OnCompleteEvent>(element("onComplete='first'", script), p, vars, first);
         p->state->completeQuest(p, first, false);
         return e;
       }},
      {"a walk-in (on foot) trigger made while the player stands there",
       [&]() -> rt::Ref<XmlEvent> {
         return rt::make<MountEvent>(element("onMount='null'", script), p, rt::String("null"), vars);
       }},
      {"a delayed call made by this game's action, run later on the clock",
       [&]() -> rt::Ref<XmlEvent> {
         rt::Ref<orvexfl::InvokeLater> call = later();
         call->enter_frame(1);
         return nullptr;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto q = quest("q");
    p->state = rt::make<mining::State>();
    app->state = p->state;
    watch->stop();
    watch = rt::make<mining::network::WatchState>(rt::String("ann"), p->state, send);
    p->state->addQuest(q);
    sent.clear();
    ASSERT_FALSE(orvexfl::TouchAdapter::__is_action_key);

    rt::Ref<XmlEvent> trigger = c.fire();
    EXPECT_TRUE(p->state->questComplete(rt::String("q")));
    EXPECT_FALSE(orvexfl::TouchAdapter::__is_action_key) << "the flag comes back after the run";
    ASSERT_EQ(codes(), std::vector<int32_t>{ev::CompleteQuest::CODE});

    // The other game: its own state, watched the same way; it replays what
    // came in as received events are replayed.
    std::vector<rt::Ref<ev::NetworkEvent>> incoming = received();
    sent.clear();
    auto there = rt::make<mining::State>();
    there->addQuest(q);
    app->state = there;
    auto far = rt::make<mining::network::WatchState>(rt::String("bo"), there, send);
    for (const auto& e : incoming) EXPECT_TRUE(e->run(nullptr));
    far->stop();
    EXPECT_TRUE(there->questComplete(rt::String("q")));
    EXPECT_TRUE(sent.empty()) << "the replay is not sent back";
    if (trigger) trigger->kill();
    app->state = p->state;
  }
}

// A trigger that a received change fires: one of the local player's (a
// quest the change completes or makes completable here) waits until the
// replay is over, then runs as this game's action and is sent once, after
// the change; one of another player's copy runs at once and sends nothing.
// The replayed change itself is never sent back. The replay is held open as
// the host holds it over the event's forward.
TEST_F(WatchStateOwnChangeTest, ATriggerFiredByAReceivedChangeRunsAfterTheReplayAndOnlyTheLocalOneSends) {
  struct Case {
    const char* what;
    bool own;
    // Makes the trigger (its script completes "q") and the received event
    // that fires it.
    std::function<std::pair<rt::Ref<XmlEvent>, rt::Ref<ev::NetworkEvent>>()> make;
  };
  const std::string script = "<complete quest='q'/>";
  const Case cases[] = {
      {"the local player's completion trigger, fired by a received completion", true,
       [&] {
         auto first = quest("first");
         p->state->addQuest(first);
         p->state->addQuest(quest("q"));
         rt::Ref<XmlEvent> e = rt::make<OnCompleteEvent>(element("onComplete='first'", script), p, vars, first);
         return std::make_pair(e, rt::Ref<ev::NetworkEvent>(rt::make<ev::CompleteQuest>(rt::String("bo"), first)));
       }},
      {"the local player's completable-quest trigger, fired by a received quest", true,
       [&] {
         rt::Ref<XmlEvent> e = rt::make<CanCompleteEvent>(element("canComplete='q' once='true'", script), p, vars);
         return std::make_pair(e, rt::Ref<ev::NetworkEvent>(rt::make<ev::AddQuest>(rt::String("bo"), quest("q"))));
       }},
      {"another player's completion trigger, fired by a received completion", false,
       [&] {
         auto other = remote();
         field->addObject(other);
         other->state = p->state;
         auto first = quest("first");
         p->state->addQuest(first);
         p->state->addQuest(quest("q"));
         rt::Ref<XmlEvent> e = rt::make<OnCompleteEvent>(element("onComplete='first'", script), other, vars, first);
         return std::make_pair(e, rt::Ref<ev::NetworkEvent>(rt::make<ev::CompleteQuest>(rt::String("bo"), first)));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    p->state = rt::make<mining::State>();
    app->state = p->state;
    watch->stop();
    watch = rt::make<mining::network::WatchState>(rt::String("ann"), p->state, send);
    auto [trigger, incoming] = c.make();
    ASSERT_FALSE(p->state->questComplete(rt::String("q")));
    sent.clear();
    {
      ev::ReplayReactions::Scope replay;
      EXPECT_TRUE(incoming->run(nullptr));
      EXPECT_EQ(p->state->questComplete(rt::String("q")), !c.own) << "this game's reaction waits for the replay";
      EXPECT_TRUE(sent.empty()) << "the replay is not sent back";
    }
    EXPECT_TRUE(p->state->questComplete(rt::String("q")));
    EXPECT_EQ(ev::ReplayReactions::held(), 0u);
    EXPECT_FALSE(orvexfl::TouchAdapter::__is_action_key) << "the flag comes back after the run";
    if (c.own) {
      ASSERT_EQ(codes(), std::vector<int32_t>{ev::CompleteQuest::CODE}) << "the reaction, once";
      auto told = rt::as<ev::CompleteQuest>(received().front());
      ASSERT_TRUE(told && told->quest);
      EXPECT_EQ(told->quest->id.std(), "q");
      EXPECT_EQ(told->user.std(), "ann");
    } else {
      EXPECT_TRUE(sent.empty()) << "another player's reaction is its own game's to tell";
    }
    trigger->kill();
  }
}

// A trigger of another player's copy on this game is not this game's to
// tell: its script runs as before, with the flag as it found it.
TEST_F(WatchStateOwnChangeTest, AnotherPlayersTriggerDoesNotActForThisGame) {
  auto other = remote();
  field->addObject(other);
  other->state = p->state;
  auto q = quest("q");
  p->state->addQuest(q);
  sent.clear();
  auto trigger = rt::make<CanCompleteEvent>(element("canComplete='q'", "<complete quest='q'/>"), other, vars);
  EXPECT_TRUE(p->state->questComplete(rt::String("q"))) << "the trigger ran";
  EXPECT_TRUE(sent.empty());
  trigger->kill();
}

// A delayed call made while a received event is carried out runs as that
// event's effect: what it changes is not sent. One made while the flag is
// clear outside any replay keeps the flag as it finds it.
TEST_F(WatchStateOwnChangeTest, ADelayedCallMadeByAReplayOrWithoutTheFlagSendsNothing) {
  auto q = quest("q");
  auto completing = [this] {
    return rt::make<orvexfl::InvokeLater>(rt::nativeFunction([this](rt::Args) {
                                            p->state->completeQuest(p, Quest::get(rt::String("q")), false);
                                            return rt::Dynamic();
                                          }),
                                          0);
  };
  for (bool replaying : {true, false}) {
    SCOPED_TRACE(replaying ? "made while a received event runs" : "made with the flag clear");
    p->state->addQuest(q);
    sent.clear();
    rt::Ref<orvexfl::InvokeLater> call = completing();
    if (replaying) {
      ev::NetworkEvent::Handling handling(rt::make<ev::CompleteQuest>(rt::String("bo"), q));
      orvexfl::transition::ActionKeyScope acting(true);
      mining::Main::addInvokeLater(call);
    } else {
      mining::Main::addInvokeLater(call);
    }
    call->enter_frame(1);
    EXPECT_TRUE(p->state->questComplete(rt::String("q")));
    EXPECT_TRUE(sent.empty());
    p->state->removeQuest(rt::String("q"));
  }
}

}  // namespace
