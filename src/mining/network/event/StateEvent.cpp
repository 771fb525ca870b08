/*
 * Turns a state's own change events into compact records and back into changes on another state.
 * fromStateEvent picks the code from the event type and fills only the fields that code uses;
 * write and read carry exactly those fields, and apply calls the matching setter. The four switch
 * on the same codes, so a new code has to be added to each of them, and to the range check in
 * read.
 */
#include "mining/network/event/StateEvent.hpp"

#include "mining/Main.hpp"
#include "mining/TimeEvent.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Throw.hpp"

namespace mining::network::event {

using orvex::common::Pair;

// Tests run by the shape of the event's data: time first, then data that is a quest or a plain
// key, and last data that is a Pair. Null means there is nothing to send.
rt::Ref<StateEvent> StateEvent::fromStateEvent(const rt::Ref<State>& state, const rt::Ref<rt::Event>& e) {
  std::string_view type = e->type.view();
  if (type == "set_time") {
    auto out = rt::make<StateEvent>(SET_TIME, rt::String());
    // A time change carries its hour, fade and direction; another event of
    // the type carries none of them.
    const rt::Ref<mining::TimeEvent> t = rt::as<mining::TimeEvent>(e);
    // Without a TimeEvent the fields become 0, 0 and false, so `forwards` does not keep its
    // default of true.
    out->time = t ? t->time : 0;
    out->number = t ? t->frames : 0;
    out->forwards = t && t->forwards;
    return out;
  }
  auto oe = rt::as<orvexfl::events::ObjectEvent>(e);
  if (!oe) return nullptr;
  const rt::Dynamic& d = oe->data;
  // For these types the event's data is just the key. The value is fetched from the state
  // afterwards, so the record holds what the state has now, not something the event carried.
  auto keyed = [&](int32_t code) { return rt::make<StateEvent>(code, d.toStringOrNull()); };
  if (type == "add_quest" || type == "rem_quest" || type == "complete_quest") {
    auto q = d.as<npc::Quest>();
    if (!q) return nullptr;
    // Only the id is kept; the receiver looks the quest up again by it.
    int32_t code = type == "add_quest" ? ADD_QUEST : type == "rem_quest" ? REMOVE_QUEST : COMPLETE_QUEST;
    return rt::make<StateEvent>(code, q->id);
  }
  if (type == "update_flag") {
    auto out = keyed(UPDATE_FLAG);
    out->number = state->getFlag(out->key) ? 1 : 0;
    return out;
  }
  if (type == "update_achievement") {
    auto out = keyed(UPDATE_ACHIEVEMENT);
    out->number = state->getAchievement(out->key) ? 1 : 0;
    return out;
  }
  if (type == "update_var") {
    auto out = keyed(UPDATE_VAR);
    out->number = state->getVar(out->key);
    return out;
  }
  if (type == "update_tile") {
    auto out = keyed(UPDATE_DIG_COUNT);
    out->number = state->getDigCount(out->key);
    return out;
  }
  if (type == "update_enemy") {
    auto out = keyed(UPDATE_KILL_COUNT);
    out->number = state->getKillCount(out->key);
    return out;
  }
  if (type == "update_string") {
    auto out = keyed(UPDATE_STRING);
    out->text = state->getString(out->key);
    return out;
  }
  // The remaining types need two values, so data that is not a Pair ends the search here.
  auto pair = d.as<Pair>();
  if (!pair) return nullptr;
  if (type == "update_contact") {
    auto out = rt::make<StateEvent>(UPDATE_CONTACT, pair->first.toStringOrNull());
    out->text = pair->second.toStringOrNull();
    // The same event type announces both a set and a removed contact; asking the state whether it
    // still has the key tells them apart.
    out->removed = !state->hasContact(out->key);
    return out;
  }
  if (type == "add_recipe" || type == "first_recipe") {
    // The Pair holds the key first and the recipe second. The recipe is sent as its id, which
    // apply resolves again.
    auto out = rt::make<StateEvent>(type == "add_recipe" ? ADD_RECIPE : SET_FIRST_RECIPE, pair->first.toStringOrNull());
    auto r = pair->second.as<item::Recipe>();
    out->text = r ? r->id : rt::String();
    return out;
  }
  return nullptr;
}

void StateEvent::write(const rt::Ref<rt::io::Output>& out) {
  out->writeByte(code);
  // A time change has no key, so it must leave before the key is written; read branches at the
  // same point.
  if (code == SET_TIME) {
    out->writeDouble(time);
    out->writeInt32(number);
    out->writeByte(forwards ? 1 : 0);
    return;
  }
  out->writeStr(key);
  switch (code) {
    case UPDATE_FLAG:
    // Reduced to 0 or 1, since the field is a full integer but only one byte is sent.
    case UPDATE_ACHIEVEMENT: out->writeByte(number ? 1 : 0); break;
    case UPDATE_VAR:
    case UPDATE_DIG_COUNT:
    case UPDATE_KILL_COUNT: out->writeInt32(number); break;
    // A contact is its removed flag followed by the same text record the string and recipe codes
    // use, hence the fall through. The text is written even for a removed contact, and read
    // expects it.
    case UPDATE_CONTACT: out->writeByte(removed ? 1 : 0); [[fallthrough]];
    case UPDATE_STRING:
    case ADD_RECIPE:
    case SET_FIRST_RECIPE: out->writeStr(text); break;
    // The quest codes end here: the key alone says everything.
    default: break;
  }
}

rt::Ref<StateEvent> StateEvent::read(const rt::Ref<rt::io::Input>& in) {
  auto e = rt::make<StateEvent>();
  e->code = in->readByte();
  if (e->code == SET_TIME) {
    e->time = in->readDouble();
    e->number = in->readInt32();
    e->forwards = in->readByte() != 0;
    return e;
  }
  // Checked before the key is read, because the layout of an unknown code cannot be known. Codes
  // 27 to 38 pass, while 26 or 39 throws; 105 has already returned above.
  if (e->code < ADD_QUEST || e->code > SET_FIRST_RECIPE)
    rt::throwString("Unknown state event code: " + std::to_string(e->code));
  e->key = in->readStr();
  switch (e->code) {
    case UPDATE_FLAG:
    case UPDATE_ACHIEVEMENT: e->number = in->readByte(); break;
    case UPDATE_VAR:
    case UPDATE_DIG_COUNT:
    case UPDATE_KILL_COUNT: e->number = in->readInt32(); break;
    // The flag has to be read before the text, mirroring write; swapping them would misread the
    // rest of the record.
    case UPDATE_CONTACT: e->removed = in->readByte() != 0; [[fallthrough]];
    case UPDATE_STRING:
    case ADD_RECIPE:
    case SET_FIRST_RECIPE: e->text = in->readStr(); break;
    default: break;
  }
  return e;
}

// Calls the state's ordinary setters, except for the time, which goes to the running game and
// leaves `state` unused.
void StateEvent::apply(const rt::Ref<State>& state) {
  switch (code) {
    case ADD_QUEST: state->addQuest(npc::Quest::get(key)); break;
    case REMOVE_QUEST: state->removeQuest(key); break;
    // The sender has paid and been rewarded: only the record moves here.
    case COMPLETE_QUEST: state->completeQuest(nullptr, npc::Quest::get(key), false, nullptr, 1, false); break;
    case UPDATE_FLAG: state->setFlag(key, number != 0); break;
    case UPDATE_ACHIEVEMENT: state->setAchievement(key, number != 0); break;
    case UPDATE_VAR: state->setVar(key, number); break;
    case UPDATE_DIG_COUNT: state->setDigCount(key, number); break;
    case UPDATE_KILL_COUNT: state->setKillCount(key, number); break;
    case UPDATE_STRING: state->setString(key, text); break;
    case UPDATE_CONTACT:
      // A removal ignores the text that came with it.
      if (removed) state->removeContact(key);
      else state->setContact(key, text, true);
      break;
    case ADD_RECIPE:
      // An id that resolves to no recipe changes nothing, here and for the first recipe below.
      if (auto r = item::Recipe::get(text)) state->addRecipe(key, r);
      break;
    case SET_FIRST_RECIPE:
      if (auto r = item::Recipe::get(text)) state->setFirstRecipe(key, r);
      break;
    case SET_TIME: {
      mining::Main::__setGameTime(time, number, forwards);
      break;

    }
    // Reached by an event not built through read, such as a default one, whose code is 0.
    default: rt::throwString("Unknown state event code: " + std::to_string(code));
  }
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::StateEvent, "com.tamsinvoll.mining.network.event.StateEvent", rt::Object)
void mining::network::event::StateEvent::__reflect(rt::ClassBuilder<StateEvent>& b) {
  b.ctor<int32_t, rt::String>()
      .field("code", &StateEvent::code)
      .field("key", &StateEvent::key)
      .field("number", &StateEvent::number)
      .field("text", &StateEvent::text)
      .field("removed", &StateEvent::removed)
      .field("time", &StateEvent::time)
      .field("forwards", &StateEvent::forwards)
      .method("write", &StateEvent::write)
      .staticMethod("read", &StateEvent::read)
      .method("apply", &StateEvent::apply);
}
