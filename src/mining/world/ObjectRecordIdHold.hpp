#pragma once
// Keeps the ids that object records carry from being registered while it
// lives: an object read from a joined game's request must not enter the id
// pool before the host has checked it (a refused or hostile record would take
// over the entry of a live object). `Object::readId` hands the id it read to
// the innermost live hold instead of registering it; the reader registers it
// itself once the object is accepted. Holds nest; each puts the previous one
// back when it ends, also by an exception. Main thread only.

#include <cstdint>

namespace mining::world {

class ObjectRecordIdHold {
 public:
  ObjectRecordIdHold() : previous_(active_) { active_ = this; }
  ~ObjectRecordIdHold() { active_ = previous_; }
  ObjectRecordIdHold(const ObjectRecordIdHold&) = delete;
  ObjectRecordIdHold& operator=(const ObjectRecordIdHold&) = delete;

  // The id of the last record read while this hold was the innermost (an
  // object's own id comes after those of the records inside it); -1 when the
  // records carried none.
  int32_t id = -1;

  // Called with the id a record carried: true when a hold took it (the
  // caller registers nothing), false when no hold is live.
  static bool keep(int32_t id) {
    if (!active_) return false;
    active_->id = id;
    return true;
  }

 private:
  ObjectRecordIdHold* previous_;
  static inline ObjectRecordIdHold* active_ = nullptr;
};

}  // namespace mining::world
