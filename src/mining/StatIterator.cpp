/*
 * Looks one entry ahead: the constructor fetches the first visible name into current, hasNext
 * tests it, and next returns it while fetching the following one.
 */
#include "mining/StatIterator.hpp"

#include "mining/Player.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining {

StatIterator::StatIterator(rt::Ref<rt::Array<rt::Ref<orvex::common::Pair>>> list, rt::Ref<Player> p)
    : stats(std::move(list)), player(std::move(p)) {
  current = getNext();
}

rt::String StatIterator::getNext() {
  // pos moves past hidden and null entries for good, and a direct call takes an entry away from
  // next.
  while (stats && pos < stats->length()) {
    rt::Ref<orvex::common::Pair> pair = stats->get(pos++);
    if (!pair) continue;
    rt::String flag = pair->second.isNull() ? rt::String() : pair->second.toString();
    // A player without state or flags sees no flagged entry.
    bool visible = !player || flag.isNull() ||
                   (player->state && player->state->flags && player->state->flags->exists(flag));
    if (visible) return pair->first.toString();
  }
  return rt::String();
}

rt::String StatIterator::next() {
  // Past the end this returns a null string.
  rt::String v = current;
  current = getNext();
  return v;
}

RT_REGISTER(StatIterator, "com.tamsinvoll.mining.StatIterator", rt::Object)
void StatIterator::__reflect(rt::ClassBuilder<StatIterator>& b) {
  b.ctor<rt::Ref<rt::Array<rt::Ref<orvex::common::Pair>>>, rt::Ref<Player>>()
      .field("stats", &StatIterator::stats)
      .field("player", &StatIterator::player)
      .field("current", &StatIterator::current)
      .method("getNext", &StatIterator::getNext)
      .method("hasNext", &StatIterator::hasNext)
      .method("next", &StatIterator::next);
}

}  // namespace mining
