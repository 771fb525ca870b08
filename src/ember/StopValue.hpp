#pragma once
// A stop value: the record ({__STOP: "break"}, "continue" or "return") that
// break, continue and return travel as (Interp::SBreak, SContinue, SReturn).
// There is one of each for the whole process, shared by every interpreter
// and thread, and a script can hold one in a name (`x = break`): its field
// is fixed, and writing any field throws "Invalid field:" + name, as writing
// a name a class does not declare does, so no script can leave state on it
// for other runs, mods or threads to see. Otherwise it reads and prints as
// the anonymous record it is.

#include "runtime/Anon.hpp"

namespace ember {

class StopValue : public rt::Anon {
 public:
  explicit StopValue(const char* what);
  void __set(rt::Atom name, const rt::Dynamic& value, bool property) override;
};

}  // namespace ember
