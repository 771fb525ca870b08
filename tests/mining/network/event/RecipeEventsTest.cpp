// The recipe events: bodies (list name first, then the recipe id), reading
// the recipe by id, validity and flags, and the list changes a receiving
// host and joined game make.
#include <gtest/gtest.h>

#include "mining/network/Client.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/event/AddRecipe.hpp"
#include "mining/network/event/SetFirstRecipe.hpp"
#include "mining/network/support/EventBytes.hpp"
#include "mining/network/support/RecordingConnection.hpp"
#include "mining/network/support/RecordingServer.hpp"
#include "mining/support/StateFixture.hpp"
#include "runtime/Throw.hpp"

namespace {

using minetest::Bytes;
using minetest::Strings;
using mining::State;
using mining::network::Client;
using mining::network::Server;
namespace ev = mining::network::event;

// Two recipes and an empty state are enough to follow a named list through its changes. Events go
// through their byte form before they run, so the recipe is always looked up again by id, and the
// tests compare the list's order, the recorded `events` and the host's forwards. Server::instance
// or Client::instance sets the role; both are global and are cleared after each test.
class RecipeEventsTest : public minetest::StateFixture {
 protected:
  void SetUp() override {
    StateFixture::SetUp();
    local = rt::make<State>();
    // Loaded before any body is read, because reading finds a recipe by its id. The second recipe
    // makes order visible in a list.
    abc = recipe("abc");
    other = recipe("other");
  }
  void TearDown() override {
    Server::instance = nullptr;
    Client::instance = nullptr;
    abc = other = nullptr;
    StateFixture::TearDown();
  }
  // Takes the event instead of bytes, so the type is deduced from the argument and the encoding is
  // done here.
  template <class E>
  rt::Ref<E> receiveOnHost(const rt::Ref<E>& sent, nettest::RecordingConnection& bob) {
    if (!Server::instance) Server::instance = nettest::recordingServer();
    auto e = nettest::readBody<E>(nettest::bodyOf(sent));
    // Forwarding hangs on run's result alone, whether or not the list changed.
    if (e->run(&bob)) Server::instance->forwardEvent(e, rt::String("bob"));
    return e;
  }
  Strings list(const char* key) {
    Strings out;
    // A list the state lacks gives an empty result, the same as a list with no recipes.
    if (auto l = local->recipes->get(rt::String(key)))
      for (int32_t i = 0; i < l->length(); ++i) out.push_back(l->get(i)->id.std());
    return out;
  }
  rt::Ref<mining::item::Recipe> abc;
  rt::Ref<mining::item::Recipe> other;
};

TEST_F(RecipeEventsTest, BodiesAreTheListNameThenTheRecipeId) {
  // List name and recipe id are the same text here; the order is shown by the rows "empty list,
  // other recipe" and "no recipe", where the two differ.
  const Bytes abcAbc = {0x03, 0x00, 'a', 'b', 'c', 0x03, 0x00, 'a', 'b', 'c'};
  const struct {
    const char* name;
    rt::Ref<ev::NetworkEvent> event;
    int32_t code;
    Bytes body;
  } cases[] = {
      {"add", rt::make<ev::AddRecipe>(rt::String("abc"), abc), 37, abcAbc},
      {"first", rt::make<ev::SetFirstRecipe>(rt::String("abc"), abc), 38, abcAbc},
      {"empty list, other recipe", rt::make<ev::AddRecipe>(rt::String(""), other), 37,
       {0x00, 0x00, 0x05, 0x00, 'o', 't', 'h', 'e', 'r'}},
      {"no recipe", rt::make<ev::SetFirstRecipe>(rt::String("k"), nullptr), 38, {0x01, 0x00, 'k', 0xFF, 0xFF}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.event->getCode(), c.code);
    // A null recipe is written as the length 0xFF, 0xFF, while the empty list name is 0x00, 0x00.
    EXPECT_EQ(nettest::bodyOf(c.event), c.body);
    EXPECT_EQ(c.event->getChannel(rt::String("ann"), {}), 0);
    EXPECT_TRUE(c.event->sendTo(rt::String("ann")));
    EXPECT_FALSE(c.event->compress());
    EXPECT_TRUE(c.event->shouldForward());
    EXPECT_FALSE(c.event->forwardSelf());
    EXPECT_FALSE(c.event->blockSendEvents());
  }
}

TEST_F(RecipeEventsTest, ReadingResolvesTheRecipeAndValidityNeedsListAndRecipe) {
  auto add = nettest::readBody<ev::AddRecipe>({0x01, 0x00, 'k', 0x03, 0x00, 'a', 'b', 'c'});
  EXPECT_EQ(add->structure.std(), "k");
  EXPECT_EQ(add->recipe, abc);
  EXPECT_TRUE(add->isValid());
  // An empty list name is accepted; the null one in the next case is not.
  EXPECT_TRUE(nettest::readBody<ev::SetFirstRecipe>({0x00, 0x00, 0x03, 0x00, 'a', 'b', 'c'})->isValid());
  EXPECT_FALSE(nettest::readBody<ev::SetFirstRecipe>({0xFF, 0xFF, 0x03, 0x00, 'a', 'b', 'c'})->isValid());
  galaxytest::traces().clear();
  EXPECT_FALSE(nettest::readBody<ev::AddRecipe>({0x01, 0x00, 'k', 0x02, 0x00, 'z', 'z'})->isValid());
  EXPECT_FALSE(nettest::readBody<ev::AddRecipe>({0x01, 0x00, 'k', 0x00, 0x00})->isValid());
  EXPECT_FALSE(nettest::readBody<ev::AddRecipe>({0x01, 0x00, 'k', 0xFF, 0xFF})->isValid());
  // Three reads were invalid but only the unknown id "zz" leaves a line; the empty and the null id
  // are not reported.
  EXPECT_EQ(galaxytest::traces(), (Strings{"No Recipe found: zz"}));
  // The id's length says three characters but one follows, so reading throws.
  EXPECT_THROW(nettest::readBody<ev::AddRecipe>({0x01, 0x00, 'k', 0x03, 0x00, 'a'}), rt::Throw);
}

TEST_F(RecipeEventsTest, TheHostAddsAndMovesRecipesAndPassesEachOnPastItsSender) {
  record(local);
  nettest::RecordingConnection bob(rt::String("bob"));
  // A list this game lacks is made with the one recipe.
  receiveOnHost(rt::make<ev::AddRecipe>(rt::String("k"), abc), bob);
  // A new recipe goes to the end of the list, after abc.
  receiveOnHost(rt::make<ev::AddRecipe>(rt::String("k"), other), bob);
  EXPECT_EQ(list("k"), (Strings{"abc", "other"}));
  // Held already: nothing changes or is announced.
  receiveOnHost(rt::make<ev::AddRecipe>(rt::String("k"), abc), bob);
  // Moves other from the second place to the front; abc shifts back and neither is lost or
  // doubled.
  receiveOnHost(rt::make<ev::SetFirstRecipe>(rt::String("k"), other), bob);
  EXPECT_EQ(list("k"), (Strings{"other", "abc"}));
  // First already: the order stays, the move is still announced.
  receiveOnHost(rt::make<ev::SetFirstRecipe>(rt::String("k"), other), bob);
  EXPECT_EQ(list("k"), (Strings{"other", "abc"}));
  // Five events leave four entries: the repeated add is silent, the repeated move is not.
  EXPECT_EQ(events,
            (Strings{"add_recipe:(k,abc)", "add_recipe:(k,other)", "first_recipe:(k,other)", "first_recipe:(k,other)"}));
  // All five are passed on, even the add that changed nothing here, since a peer's list may differ
  // from the host's.
  EXPECT_EQ(Server::instance->forwarded->length(), 5);
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(Server::instance->excluded->get(i).toString().std(), "bob");
  EXPECT_TRUE(bob.sent.empty());
}

TEST_F(RecipeEventsTest, MovingARecipeNeverAddsOneOnAJoinedGame) {
  Client::instance = rt::make<Client>();
  record(local);
  nettest::RecordingConnection host;
  // The list "k" does not exist yet; the move must cope with that and still report a valid event.
  EXPECT_TRUE(nettest::readBody<ev::SetFirstRecipe>(nettest::bodyOf(rt::make<ev::SetFirstRecipe>(rt::String("k"), abc)))->run(&host));
  // Now the list exists but lacks abc, which is the second case to try.
  local->addRecipe("k", other);
  // The direct add above is recorded too, so it is dropped before the move runs.
  events.clear();
  EXPECT_TRUE(nettest::readBody<ev::SetFirstRecipe>(nettest::bodyOf(rt::make<ev::SetFirstRecipe>(rt::String("k"), abc)))->run(&host));
  // abc was neither inserted nor put first.
  EXPECT_EQ(list("k"), (Strings{"other"}));
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(host.sent.empty());
  // A received move is not sent out again as this game's own.
  EXPECT_EQ(Client::instance->sent->length(), 0);
}

}  // namespace
