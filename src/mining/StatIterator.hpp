#pragma once
// Walks the stats list of a player type and yields the names the given
// player may see: entries without a flag, and entries whose flag the
// player's state holds (every entry when the player is null).

#include "orvex/common/Pair.hpp"
#include "runtime/Array.hpp"

namespace mining {

class Player;

class StatIterator : public rt::Object {
 public:
  StatIterator(rt::Ref<rt::Array<rt::Ref<orvex::common::Pair>>> stats, rt::Ref<Player> player);

  rt::Ref<rt::Array<rt::Ref<orvex::common::Pair>>> stats;
  int32_t pos = 0;
  rt::Ref<Player> player;
  rt::String current;

  rt::String getNext();
  bool hasNext() const { return !current.isNull(); }
  rt::String next();

  RT_CLASS(StatIterator)
};

}  // namespace mining
