/*
 * Keeps a player's level in each skill together with the running cost of them all. set is the path
 * for changes: it looks the skill up, limits the level, stores it, moves the stats through
 * Skill::apply and announces the result; reset and read both go through it. write stores levels
 * only, since read rebuilds stats and points by setting the levels again.
 */
#include "mining/Skills.hpp"

#include <algorithm>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Trace.hpp"

namespace mining {

rt::String Skills::SKILL_CHANGE("skill_change");

namespace {
constexpr int32_t kEnd = 0xFFFF;
}

Skills::Skills(const rt::Ref<Player>& p) : player(p), skills(rt::make<rt::StringMap<int32_t>>()) {}

rt::Ref<Player> Skills::get_player() const { return player.lock(); }

int32_t Skills::get(const rt::String& id) const { return skills->get(id); }

void Skills::set(const rt::String& id, int32_t level) {
  rt::Ref<Skill> skill = Skill::get(id);
  if (!skill) return;
  rt::Ref<Player> p = player.lock();
  // Without a player or its type the maximum is 0, so read needs both in place or the levels it
  // sets end up at 0.
  int32_t max = (p && p->info) ? p->info->getMaxLevel(id) : 0;
  if (max > LEVEL_MAX) {
    RT_TRACE(rt::Dynamic(rt::String("Warning: skill " + id.std() + ": maximum level " + std::to_string(max) +
                                    " kept at " + std::to_string(LEVEL_MAX))));
    max = LEVEL_MAX;
  }
  if (level < 1) level = 0;
  if (level > max) level = max;
  int32_t old = get(id);
  if (old == level) return;
  // points is adjusted by difference: with costs 10 and 5, going from level 1 to 3 subtracts 10
  // and adds 45. The level is stored before apply so that the skill's script can already read the
  // new one.
  points -= skill->getCost(old);
  skills->set(id, level);
  if (p) skill->apply(p, level - old);
  points += skill->getCost(level);
  dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(rt::Atom(SKILL_CHANGE), rt::Dynamic(skill)));
}

void Skills::reset() {
  for (const rt::String& id : skills->keys()) set(id, 0);
  rt::Ref<Player> p = player.lock();
  Main::runEvent(rt::String("adjustSkills"), p, (p && p->info) ? p->info->xml : nullptr, rt::Dynamic(p), nullptr,
                 nullptr, nullptr);
}

void Skills::write(const rt::Ref<rt::io::Output>& out) {
  for (const auto& e : *skills) {
    if (e.value == 0) continue;
    out->writeStr(e.key);
    int32_t level = e.value;
    if (level < 0 || level > LEVEL_MAX) {
      // Only a level set around `set` can be out of range; the record holds one byte.
      level = std::clamp(level, 0, LEVEL_MAX);
      RT_TRACE(rt::Dynamic(rt::String("Warning: skill " + e.key.std() + ": level " + std::to_string(e.value) +
                                      " written as " + std::to_string(level))));
    }
    out->writeByte(level);
  }
  // Stands where the next id's length would be, which is how read knows the end.
  out->writeUInt16(kEnd);
}

void Skills::read(const rt::Ref<rt::io::Input>& in) {
  for (;;) {
    int32_t n = in->readUInt16();
    if (n == kEnd) return;
    // The level byte is consumed even when set rejects the id, which keeps the following entries
    // aligned.
    rt::String id = in->readString(n);
    set(id, in->readByte());
  }
}

RT_REGISTER(Skills, "com.tamsinvoll.mining.Skills", rt::EventDispatcher)
void Skills::__reflect(rt::ClassBuilder<Skills>& b) {
  b.ctor<rt::Ref<Player>>()
      .property("player", &Skills::get_player, nullptr)
      .field("skills", &Skills::skills)
      .field("points", &Skills::points)
      .method("get", &Skills::get)
      .method("set", &Skills::set)
      .method("reset", &Skills::reset)
      .method("write", &Skills::write)
      .method("read", &Skills::read)
      .staticField("SKILL_CHANGE", &Skills::SKILL_CHANGE);
}

}  // namespace mining
