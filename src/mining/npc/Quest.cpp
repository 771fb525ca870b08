#include "mining/npc/Quest.hpp"

#include "mining/Main.hpp"
#include "mining/Registry.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"
#include "runtime/Convert.hpp"
#include "runtime/StringTools.hpp"

namespace mining::npc {

rt::Ref<rt::StringMap<rt::Ref<Quest>>> Quest::quests;

namespace {
int32_t intAttr(const rt::Ref<rt::Xml>& xml, const char* name) {
  rt::String v = xml->get(name);
  if (v.isNull()) return 0;
  auto n = rt::parseInt(v.view());
  return n ? *n : 0;
}
}  // namespace

Quest::Quest(const rt::Ref<rt::Xml>& xml) : requires_(rt::make<rt::Array<rt::Ref<Requirement>>>()), xml(xml) {
  if (!xml) return;
  id = xml->get("id");
  giver = xml->get("giver");
  achievement = xml->get("achievement");
  coins = intAttr(xml, "coins");
  exp = intAttr(xml, "exp");
  for (const pugi::xml_node& n : xml->node().children("require")) requires_->push(rt::make<Requirement>(xml->wrap(n)));
}

rt::Ref<Quest> Quest::get(const rt::String& id) {
  return Registry::find(quests, id, "No Quest found: ");
}

void Quest::add(const rt::Ref<Quest>& quest) {
  Registry::store(quests, quest->id, quest, "Overwrite Quest: ");
}

rt::Ref<Quest> Quest::loadQuest(const rt::Ref<rt::Xml>& xml) {
  auto q = rt::make<Quest>(xml);
  add(q);
  return q;
}

void Quest::reset() { quests = nullptr; }

bool Quest::hasCanCompleteEvent() const {
  return xml && xml->node().child("canComplete");
}

void Quest::runCanCompleteEvent(const rt::Ref<rt::Object>& player, const rt::Ref<rt::Function>& onComplete) {
  orvexfl::transition::ActionKeyScope acting(true);
  rt::Ref<orvexfl::IXml> view = xml ? rt::Ref<orvexfl::IXml>(rt::make<orvexfl::XmlPath>(xml, rt::String())) : nullptr;
  Main::runEvent(rt::String("canComplete"), player, view, rt::Dynamic(player), onComplete, nullptr, nullptr);
}

}  // namespace mining::npc

RT_REGISTER(mining::npc::Quest, "com.tamsinvoll.mining.npc.Quest", rt::Object)
void mining::npc::Quest::__reflect(rt::ClassBuilder<Quest>& b) {
  b.ctor<rt::Ref<rt::Xml>>()
      .field("id", &Quest::id)
      .field("giver", &Quest::giver)
      .field("achievement", &Quest::achievement)
      .field("requires", &Quest::requires_)
      .field("coins", &Quest::coins)
      .field("exp", &Quest::exp)
      .field("xml", &Quest::xml)
      .staticField("quests", &Quest::quests)
      .staticMethod("get", &Quest::get)
      .staticMethod("loadQuest", &Quest::loadQuest)
      .staticMethod("reset", &Quest::reset)
      .method("hasCanCompleteEvent", &Quest::hasCanCompleteEvent)
      .method("runCanCompleteEvent", &Quest::runCanCompleteEvent);
}
