#pragma once
// Keeps the ids that records read from another game carry from being
// registered while it lives: a world object or a structure read from a
// message must not enter its id registry before the message was checked (a
// refused or hostile record would take over the entry of a live one).
// `Object::readId` and `Structure::onLoad` hand the id they read to the
// innermost live hold instead of registering it; the reader registers it
// itself once the record is accepted. Holds nest; each puts the previous one
// back when it ends, also by an exception. Main thread only.

#include <cstdint>

namespace mining::world {

class RecordIdHold {
 public:
  RecordIdHold() : previous_(active_) { active_ = this; }
  ~RecordIdHold() { active_ = previous_; }
  RecordIdHold(const RecordIdHold&) = delete;
  RecordIdHold& operator=(const RecordIdHold&) = delete;

  // The id of the last record read while this hold was the innermost (a
  // record's own id comes after those of the records inside it); -1 when
  // the records carried none.
  int32_t id = -1;

  // Called with the id a record carried: true when a hold took it (the
  // caller registers nothing), false when no hold is live.
  static bool keep(int32_t id) {
    if (!active_) return false;
    active_->id = id;
    return true;
  }

 private:
  RecordIdHold* previous_;
  static inline RecordIdHold* active_ = nullptr;
};

}  // namespace mining::world
