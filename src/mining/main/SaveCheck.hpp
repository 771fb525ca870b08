#pragma once
// A whole save read once against scratch registries, to learn whether it
// would load, in steps that may run frames apart. Each step swaps in the
// check's own area, object and structure registries and their id counters,
// its own game state as the running game's `state`, its own local-action
// flag and load-error flag, reads on, and puts the live ones back: between
// steps the game sees its own world untouched, and the read sees only what
// it made. Nothing is granted to the player. Main::checkSave runs one to its
// end at once; Main::importDecodedApart runs one a slice per frame.
//
// What the read traces on this thread (a definition the save names that the
// game lacks, which a damaged save names in raw bytes) is the check's own:
// the start of the first such line is kept, the rest are dropped,
// and none reaches the log. A read that throws throws on with that first
// line added, so its caller's one log line says what did not read.

#include <cstdint>
#include <optional>
#include <string>

#include "mining/Steps.hpp"
#include "mining/State.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Object.hpp"
#include "runtime/Anon.hpp"
#include "runtime/IntMap.hpp"
#include "runtime/io/Bytes.hpp"

namespace mining::main {

class SaveCheck {
 public:
  SaveCheck(rt::Ref<rt::io::Bytes> data, int32_t version);
  // An unfinished read is ended inside the check's own state.
  ~SaveCheck();
  SaveCheck(const SaveCheck&) = delete;
  SaveCheck& operator=(const SaveCheck&) = delete;

  // Reads on: at most `records` records (each structure, object, area,
  // remote player and the header and the state are one), and none after
  // `seconds` have passed, but always at least one. True while more is left;
  // false once the save has been read whole. What the read threw leaves
  // here, and the check is then over (done, without a header).
  bool step(int64_t records, double seconds);
  bool done() const { return steps_.done(); }
  // The save's header once it has been read whole, else null.
  rt::Ref<rt::Anon> header() const { return done() && !failed_ ? header_ : nullptr; }
  // The records read so far.
  int64_t records() const { return records_; }

 private:
  class Swap;
  Steps read(rt::Ref<rt::io::Bytes> data, int32_t version);

  rt::Ref<rt::IntMap<rt::Ref<world::Area>>> areas_;
  rt::Ref<rt::IntMap<rt::Ref<world::Object>>> objects_;
  decltype(structure::Structure::__structures) structures_;
  int32_t areaId_, objectId_, structureId_;
  rt::Ref<State> state_;
  bool actionKey_;
  bool error_ = false;
  rt::Ref<rt::Anon> header_;
  rt::Ref<world::Area> area_;
  int64_t records_ = 0;
  bool failed_ = false;
  std::string firstComplaint_;
  int64_t complaints_ = 0;
  Steps steps_;
};

}  // namespace mining::main
