/*
 * Builds quest definitions from data elements, keeps them in a static registry by id and answers
 * lookups for their texts and requirements. Construction reads the attributes, turns the children
 * into requirement records, appends those of a named recipe and keeps the completion script for
 * later. Loading stores the finished quest in the registry; once the data load is over, settling
 * removes shared recipe records whose item never arrived. Text lookup goes back to the registry to
 * follow the base quests. The completion script runs through an event handler, which receives the
 * quest, the player and the callback.
 */
#include "mining/npc/Quest.hpp"

#include <algorithm>
#include <vector>

#include "mining/Iteration.hpp"
#include "mining/Registry.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/item/Recipe.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"
#include "runtime/Trace.hpp"

namespace mining::npc {

rt::Ref<rt::StringMap<rt::Ref<Quest>>> Quest::quests;

namespace {

using orvex::common::Lang;

// A missing attribute and one that is no number both give 0, so a quest without "coins" or "exp"
// simply pays none.
int32_t intAttr(orvexfl::IXml& xml, const char* name) {
  const rt::String v = xml.get(rt::String(name));
  return v.isNull() ? 0 : rt::parseInt(v.view()).value_or(0);
}

// The requirement kinds whose records need a registered id; an element of
// one of them that gives no record names something the data lacks.
bool isCheckedKind(const rt::String& kind) {
  // Other child elements, such as the "canComplete" script, also yield no record when read as
  // requirements. Testing the kind keeps them from marking the quest broken.
  return kind == rt::String("item") || kind == rt::String("kill") || kind == rt::String("dig");
}

}  // namespace

Quest::Quest(const rt::Ref<orvexfl::IXml>& view) : requires_(rt::make<rt::Array<rt::Ref<Requirement>>>()), xml(view) {
  if (!view) rt::throwNullReference();
  id = view->get(rt::String("id"));
  giver = view->get(rt::String("giver"));
  coins = intAttr(*view, "coins");
  exp = intAttr(*view, "exp");
  achievement = view->get(rt::String("achievement"));
  const rt::Dynamic children = view->elements();
  while (Iteration::hasNext(children)) {
    rt::Ref<orvexfl::IXml> child = Iteration::next(children).as<orvexfl::IXml>();
    if (!child) continue;
    // The null variable map means that id and count are taken literally: no expression in them is
    // evaluated while the data loads.
    if (rt::Ref<Requirement> r = Requirement::fromXML(child, nullptr)) {
      requires_->push(r);
    } else if (isCheckedKind(child->nodeName()) && child->get(rt::String("defineLater")) != rt::String("true")) {
      // Reading goes on after a failure, so the requirements that did read stay listed in a broken
      // quest.
      broken = true;
      RT_TRACE(rt::Dynamic(rt::String("Quest ") + (id.isNull() ? rt::String("null") : id) + " can never be completed: no " +
                           child->nodeName() + " " + child->get(rt::String("id"))));
    }
  }
  const rt::String recipeId = view->get(rt::String("recipe"));
  if (!recipeId.isNull()) {
    // The recipe is looked up while the quest is being built, so it has to be registered before a
    // quest that names it is loaded.
    if (rt::Ref<item::Recipe> recipe = item::Recipe::get(recipeId)) {
      // The record objects themselves are appended, not copies. Settling one through the recipe
      // therefore changes what the quest sees too.
      if (recipe->requires_)
        for (const rt::Ref<Requirement>& r : recipe->requires_->items()) requires_->push(r);
    } else {
      broken = true;
    }
  }
  // Just the element is stored here; its children are turned into a handler when the script runs.
  // Further "canComplete" children are ignored.
  const rt::Dynamic scripts = view->elementPathsNamed(rt::String("canComplete"));
  if (Iteration::hasNext(scripts)) canComplete = Iteration::next(scripts).as<orvexfl::IXml>();
}

// A null element is passed on as a null view, so it ends in the same null reference error as a
// null view given directly.
Quest::Quest(const rt::Ref<rt::Xml>& element)
    : Quest(rt::Ref<orvexfl::IXml>(element ? rt::make<orvexfl::XmlPath>(element, rt::String("")) : nullptr)) {}

// --- registry --------------------------------------------------------------------------------

rt::Ref<Quest> Quest::loadQuest(const rt::Ref<orvexfl::IXml>& xml) {
  // The quest is fully built before it is stored, so a constructor that throws leaves the registry
  // as it was.
  auto q = rt::make<Quest>(xml);
  Registry::store(quests, q->id, q, "Overwrite Quest: ");
  return q;
}

rt::Ref<Quest> Quest::loadQuest(const rt::Ref<rt::Xml>& xml) {
  if (!xml) rt::throwNullReference();
  return loadQuest(rt::Ref<orvexfl::IXml>(rt::make<orvexfl::XmlPath>(xml, rt::String(""))));
}

rt::Ref<Quest> Quest::get(const rt::String& id) { return Registry::find(quests, id, "No Quest found: "); }

rt::Ref<Quest> Quest::_get(const rt::String& id) { return Registry::find(quests, id, nullptr); }

// Answers false, without a message, for a null id and also while no registry has been created yet.
bool Quest::exists(const rt::String& id) { return quests && !id.isNull() && quests->exists(id); }

void Quest::reset() { Registry::reset(quests); }

void Quest::settleRequirements() {
  if (!quests) return;
  // A record the recipe settled earlier answers from its stored result, so recipes and quests may
  // be settled in either order. The quest's own children were read without waiting for items and
  // have nothing to settle.
  for (const rt::Ref<Quest>& quest : quests->values())
    if (quest) Requirement::settleAll(quest->requires_);
}

// --- texts -----------------------------------------------------------------------------------

rt::Ref<orvex::common::mutables::Mutable> Quest::getText(const rt::String& attribute, const rt::String& section) {
  // The chain of "extends" is walked once: a quest met again ends it as a
  // quest without a base does.
  std::vector<const Quest*> visited;
  Quest* q = this;
  while (true) {
    // Recorded before the base is looked up, so a quest that extends itself is recognised on the
    // first round.
    visited.push_back(q);
    if (rt::Ref<orvex::common::mutables::Mutable> t =
            Lang::getTextFromTitle(q->xml ? q->xml->get(attribute) : rt::String()))
      return t;
    // The table is asked whether it has the text first, because getText would answer a missing one
    // too and the base quest would never get its turn.
    if (Lang::hasText(section, q->id)) return Lang::getText(section, q->id);
    const rt::String base = q->xml ? q->xml->get(rt::String("extends")) : rt::String();
    // The silent lookup is used, so a base id that is not registered ends the chain without a log
    // message.
    Quest* next = base.isNull() ? nullptr : _get(base).get();
    // The fallback uses the id of the last quest reached, not of the one asked. If A extends B and
    // B extends A and neither has a text, the walk stops at B and the answer is the table's reply
    // for B.
    if (!next || std::find(visited.begin(), visited.end(), next) != visited.end())
      return Lang::getText(section, q->id);
    q = next;
  }
}

rt::Ref<orvex::common::mutables::Mutable> Quest::getName() {
  return getText(rt::String("name"), rt::String("quests"));
}

rt::Ref<orvex::common::mutables::Mutable> Quest::getDesc() {
  return getText(rt::String("desc"), rt::String("quest.description"));
}

// --- requirements ----------------------------------------------------------------------------

rt::Ref<Requirement> Quest::getRequirementById(const rt::String& reqId) {
  // The list is searched in order, so with duplicate ids a requirement from the quest's own
  // children wins over one from the recipe.
  for (const rt::Ref<Requirement>& r : requires_->items())
    if (r && r->id == reqId) return r;
  return nullptr;
}

rt::Dynamic Quest::getRequirements() { return rt::Dynamic(requires_->iterator()); }

int32_t Quest::numRequirements() { return requires_->length(); }

// --- completion script -----------------------------------------------------------------------

void Quest::runCanCompleteEvent(const rt::Ref<rt::Object>& player, const rt::Ref<rt::Function>& onComplete) {
  // The callback is still called when there is no script, so a caller waiting for it can carry on.
  if (!canComplete) {
    RT_TRACE(rt::Dynamic(rt::String("Quest ") + (id.isNull() ? rt::String("null") : id) +
                         " has no canComplete script to run"));
    if (onComplete) onComplete->call(rt::Args());
    return;
  }
  // Opened before the handler is built and held until this method returns, so the flag covers the
  // whole runAll call.
  orvexfl::transition::ActionKeyScope acting(true);
  // The script's elements are fetched anew for each run, so the same quest can run its script
  // repeatedly. The callback is handed to the handler and not called here.
  auto handler = rt::make<NPCEventHandler>(canComplete->elements(), player, rt::Dynamic(rt::Ref<Quest>(this)),
                                           onComplete, nullptr, rt::Dynamic());
  NPCEventHandler::runAll(handler);
}

}  // namespace mining::npc

// The quoted names are what scripts use, so renaming a C++ member must leave them alone. The cast
// picks one loadQuest overload, the one taking a view, since a bare name would be ambiguous.
RT_REGISTER(mining::npc::Quest, "com.tamsinvoll.mining.npc.Quest", rt::Object)
void mining::npc::Quest::__reflect(rt::ClassBuilder<Quest>& b) {
  using Q = Quest;
  using FromView = rt::Ref<Q> (*)(const rt::Ref<orvexfl::IXml>&);
  b.ctor<rt::Ref<orvexfl::IXml>>()
      .field("id", &Q::id)
      .field("giver", &Q::giver)
      .field("achievement", &Q::achievement)
      .field("requires", &Q::requires_)
      .field("coins", &Q::coins)
      .field("exp", &Q::exp)
      .field("canComplete", &Q::canComplete)
      .field("xml", &Q::xml)
      .field("broken", &Q::broken)
      .staticField("quests", &Q::quests)
      .staticMethod("loadQuest", static_cast<FromView>(&Q::loadQuest))
      .staticMethod("get", &Q::get)
      .staticMethod("_get", &Q::_get)
      .staticMethod("exists", &Q::exists)
      .staticMethod("reset", &Q::reset)
      .method("getName", &Q::getName)
      .method("getDesc", &Q::getDesc)
      .method("getText", &Q::getText)
      .method("getRequirementById", &Q::getRequirementById)
      .method("getRequirements", &Q::getRequirements)
      .method("numRequirements", &Q::numRequirements)
      .method("hasCanCompleteEvent", &Q::hasCanCompleteEvent)
      .method("runCanCompleteEvent", &Q::runCanCompleteEvent);
}
