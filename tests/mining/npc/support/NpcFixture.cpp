/*
 * Builds the world the NPC tests run in and the two job classes their definitions can name. SetUp
 * puts the player on a dirt floor and loads a few English texts; def() and npc() then turn XML
 * into a registered definition and a placed NPC. A probe job notes the NPC's state as it is
 * constructed and logs later calls, which tests read through probe() or ProbeJob::made(). That
 * list outlives a single test, so it is emptied at both ends of each one.
 */
#include "mining/npc/support/NpcFixture.hpp"

#include "mining/world/support/AreaFixture.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Throw.hpp"

namespace npctest {

namespace {

// A job class that cannot be made.
class BrokenJob : public rt::Object {
 public:
  RT_CLASS(BrokenJob)
  BrokenJob(const rt::Ref<mining::npc::NPC>&, const rt::Ref<orvexfl::XmlPath>&) { rt::throwString("no tools"); }
  explicit BrokenJob(rt::EmptyTag) {}
};

}  // namespace

// Copies the NPC's state at this moment, so a test can tell what was already set before the job
// was constructed, whatever changes later.
ProbeJob::ProbeJob(const rt::Ref<mining::npc::NPC>& n, const rt::Ref<orvexfl::XmlPath>& x) : npc(n), xml(x) {
  hadTalking = static_cast<bool>(n->talking);
  hadVars = static_cast<bool>(n->vars);
  tileThen = n->tile;
  // Held weakly, so the list does not keep a job alive and tests can see whether it was released.
  made().push_back(rt::WeakRef<ProbeJob>(this));
}

std::vector<rt::WeakRef<ProbeJob>>& ProbeJob::made() {
  static std::vector<rt::WeakRef<ProbeJob>> list;
  return list;
}

void ProbeJob::init(const rt::Ref<mining::npc::NPCRenderer>&) { calls.push_back("init"); }
void ProbeJob::destroy() { calls.push_back("destroy"); }
bool ProbeJob::handleIdle(const rt::Ref<mining::npc::NPCRenderer>&) {
  calls.push_back("handleIdle");
  return idleAnswer;
}
void ProbeJob::advanceFrame(const rt::Ref<mining::npc::NPCRenderer>&, double) {}
rt::Ref<rt::Array<rt::Ref<mining::enemy::Attack>>> ProbeJob::getAttacks() {
  return rt::make<rt::Array<rt::Ref<mining::enemy::Attack>>>();
}
void ProbeJob::onCancel() { calls.push_back("onCancel"); }
// The call is logged before the throw, so a failing tick still shows up in calls.
void ProbeJob::handleAway(const rt::Ref<mining::npc::NPC>&, double delta) {
  calls.push_back("handleAway " + rt::Dynamic(delta).toString().std());
  if (!awayFailure.empty()) rt::throwString(rt::String(awayFailure));
}

void NpcFixture::SetUp() {
  LocalPlayerFixture::SetUp();
  ProbeJob::made().clear();
  player = local();
  player->paused->set(rt::Dynamic(false));
  // Solid ground under row 3 (where NPCs and the player stand).
  const int32_t dirt = field->addTileIndex(rt::String("dirt"));
  // Covers columns -4 to 39 of row 4. With 16-pixel tiles the player at (32, 48) is in column 2,
  // row 3, directly above it.
  for (int32_t x = -4; x < 40; ++x) field->setTile(x, 4, 0, dirt);
  player->setPosition(32, 48);
  field->addObject(player);
  orvex::common::Lang::loadLanguage(
      *areatest::xml(R"(<lang id="en"><section id="npc"><text id="talk">Talk</text><text id="trade">Trade</text>)"
                     R"(<text id="null">Nothing</text></section><section id="shop"><text id="buy">Buy</text>)"
                     R"(</section></lang>)"),
      rt::String("data/"));
  orvex::common::Lang::setLang(rt::String("en"));
}

void NpcFixture::TearDown() {
  listeners_.clear();
  ProbeJob::made().clear();
  player = nullptr;
  LocalPlayerFixture::TearDown();
}

rt::Ref<mining::npc::NPCInfo> NpcFixture::def(const std::string& xml) {
  auto info = rt::make<mining::npc::NPCInfo>(
      rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(xml)), rt::String("data/core/")));
  mining::world::ObjectInfo::loadInfo(info);
  return info;
}

rt::Ref<mining::npc::NPC> NpcFixture::npc(const rt::Ref<mining::npc::NPCInfo>& info, int32_t x, int32_t y,
                                          bool inField) {
  auto n = rt::as<mining::npc::NPC>(info->create(rt::Dynamic(x), rt::Dynamic(y)));
  if (n && inField) field->addObject(n);
  return n;
}

// Null when the NPC has no job or one of another class; n itself must not be null. The pointer
// does not own the job.
ProbeJob* NpcFixture::probe(const rt::Ref<mining::npc::NPC>& n) { return dynamic_cast<ProbeJob*>(n->idle.get()); }

int NpcFixture::reportsOf(const std::string& prefix) {
  int count = 0;
  // Searching backwards from position 0 can match only at the start of the line, and each match
  // adds 1.
  for (const std::string& l : areatest::logLines()) count += l.rfind(prefix, 0) == 0;
  return count;
}

void NpcFixture::record(const rt::Ref<rt::EventDispatcher>& d, const char* type) {
  // The handler keeps its own copy of the text, since it may run after the caller's pointer is
  // gone.
  std::string name(type);
  auto f = rt::nativeFunction([this, name](rt::Args) {
    events.push_back(name);
    return rt::Dynamic();
  });
  d->addEventListener(rt::Atom(type), f);
  listeners_.push_back(f);
}

}  // namespace npctest

RT_REGISTER(npctest::ProbeJob, "com.tamsinvoll.mining.npc.ProbeJob", rt::Object)
void npctest::ProbeJob::__reflect(rt::ClassBuilder<ProbeJob>& b) {
  using C = npctest::ProbeJob;
  b.ctor<rt::Ref<mining::npc::NPC>, rt::Ref<orvexfl::XmlPath>>()
      .method("handleIdle", &C::handleIdle)
      .method("onCancel", &C::onCancel)
      .method("handleAway", &C::handleAway);
}

RT_REGISTER(npctest::BrokenJob, "com.tamsinvoll.mining.npc.BrokenJob", rt::Object)
void npctest::BrokenJob::__reflect(rt::ClassBuilder<BrokenJob>& b) {
  b.ctor<rt::Ref<mining::npc::NPC>, rt::Ref<orvexfl::XmlPath>>();
}
