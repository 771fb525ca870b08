// Named script events of attackable objects in a running game: the local
// player's hooks run the definition's scripts as its own action, others'
// only the continuation.

#include <gtest/gtest.h>

#include "mining/MainFixture.hpp"
#include "mining/world/AttackableObject.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Anon.hpp"
#include "runtime/Function.hpp"
#include "runtime/Xml.hpp"

namespace {

using mining::world::AttackableInfo;
using mining::world::AttackableObject;

class DoorInfo : public AttackableInfo {
 public:
  RT_CLASS(DoorInfo)
  explicit DoorInfo(const rt::Ref<orvexfl::IXml>& xml) : AttackableInfo(xml) {}
  explicit DoorInfo(rt::EmptyTag) : AttackableInfo(rt::EmptyTag{}) {}
  rt::String getType() override { return rt::String("enemy"); }
};

class Door : public AttackableObject {
 public:
  RT_CLASS(Door)
  Door(const rt::Ref<mining::world::ObjectInfo>& info) : AttackableObject(info, rt::Dynamic(-32), rt::Dynamic(16)) {}
  // Not owned, and null until the fixture's door() fills it in. doOperate dereferences it
  // unchecked, so a Door made any other way must not be operated.
  std::vector<std::string>* notes = nullptr;
  int32_t getLayer() override { return 2; }
  bool isBlocking(const rt::Ref<mining::world::ObjectInfo>&) override { return false; }
  void doOperate(const rt::Ref<rt::Object>&) override { notes->push_back("operated"); }
};

}  // namespace

RT_REGISTER(DoorInfo, "attackable_events_test.DoorInfo", mining::world::AttackableInfo)
void DoorInfo::__reflect(rt::ClassBuilder<DoorInfo>&) {}
RT_REGISTER(Door, "attackable_events_test.Door", mining::world::AttackableObject)
void Door::__reflect(rt::ClassBuilder<Door>&) {}

namespace {

class AttackableObjectEventsTest : public minetest::MainFixture {
 protected:
  // The player is assigned after start(), so this object is the local player whatever start() left
  // in that field. It is a bare Anon because the hooks only need to recognise it as the same
  // object.
  void SetUp() override {
    MainFixture::SetUp();
    start();
    local = rt::make<rt::Anon>();
    app->player = local;
  }
  // Parses the XML, makes the definition and then the object, and finally places the "note"
  // function in the object's own variables. Scripts and doOperate therefore write to one list, and
  // their relative order can be checked.
  rt::Ref<Door> door(const char* xml) {
    auto d = rt::make<Door>(
        rt::make<DoorInfo>(rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(xml)), rt::String(""))));
    d->notes = &notes;
    d->vars->set(rt::String("note"), noteVars()->get(rt::String("note")));
    return d;
  }
  rt::Ref<rt::Anon> local;
};

TEST_F(AttackableObjectEventsTest, TheLocalPlayersOperateScriptRunsFirstAsItsOwnAction) {
  auto d = door("<enemy id='door'><operate><action>note(player == null ? 'none' : 'player')</action>"
                "<action>note(this.front_defense)</action></operate></enemy>");
  orvexfl::TouchAdapter::__is_action_key = false;
  d->onOperate(local);
  // The "-1" is the object's own front_defense, meaning no override is set; the definition's value
  // would be 0 here. It shows that "this" in a script is the object and not its definition.
  EXPECT_EQ(notes, (std::vector<std::string>{"player", "-1", "operated"}));
  EXPECT_FALSE(orvexfl::TouchAdapter::__is_action_key);

  notes.clear();
  d->onOperate(rt::make<rt::Anon>());  // a remote player: no script
  EXPECT_EQ(notes, std::vector<std::string>{"operated"});
}

TEST_F(AttackableObjectEventsTest, AScriptEndingByAPlainStopLeavesTheActionUndone) {
  auto d = door("<enemy id='door'><operate><action>note('a')</action><stop/></operate></enemy>");
  d->onOperate(local);
  // No "operated" follows "a": the action is the continuation of the script, and a plain stop ends
  // the script without running it.
  EXPECT_EQ(notes, std::vector<std::string>{"a"});
}

TEST_F(AttackableObjectEventsTest, HooksRunTheirNamedEventsWithTheNamedVariable) {
  auto d = door("<enemy id='door'><over><action>note('over')</action></over><out><action>note('out')</action></out>"
                "<enter><action>note(seen)</action></enter></enemy>");
  // The variable is preset to "x" so that the later "y" can only come from the value handed to
  // runEvent, which takes precedence while the event runs.
  d->vars->set(rt::String("seen"), rt::Dynamic(rt::String("x")));
  d->onOver(local);
  d->onOut(local);
  d->runEvent(local, rt::String("enter"), nullptr, rt::String("seen"), rt::Dynamic(rt::String("y")));
  // None of these hooks leads to doOperate, so the list holds just the script notes in the order
  // of the calls.
  EXPECT_EQ(notes, (std::vector<std::string>{"over", "out", "y"}));
}

}  // namespace
