#pragma once
// A change of a smelter's processing queue (code 50): items of a recipe
// queued (`ADD`), taken out unfinished (`REM`) or finished (`REM_DONE`), or
// the unit being processed dropped (`REM_CURRENT`). The receiving game makes
// the same change on its copy's queue, even where its progress differs from
// the sender's: it takes the items from the list the sender took them from
// first, then the unit being processed, then the other list, and settles the
// fuel each taken unit had burned or still owed (`remove`).
//
// Body: u24 structure id (the structure event header), the recipe's id as a
// string record, u16 count (a count above 65,533 goes out as 65,533, below 0
// as 0), u8 type.
//
// Valid when the structure resolves to a `Smelter`, the recipe resolves
// (`Recipe.get`: a non-empty unknown id is reported as "No Recipe found: ")
// and the type is below 4. The body is read whole in every case.

#include "mining/item/Recipe.hpp"
#include "mining/network/event/StructureNetworkEvent.hpp"
#include "mining/structure/Structure.hpp"

namespace mining::item {
class SmeltQueue;
}

namespace mining::network::event {

class SmelterQueueChange : public StructureNetworkEvent {
 public:
  RT_CLASS(SmelterQueueChange)
  static constexpr int32_t CODE = 50;
  static constexpr int32_t ADD = 0;
  static constexpr int32_t REM = 1;
  static constexpr int32_t REM_DONE = 2;
  static constexpr int32_t REM_CURRENT = 3;
  // The largest count the body carries.
  static constexpr int32_t MAX_COUNT = 0xFFFD;

  SmelterQueueChange() = default;
  SmelterQueueChange(rt::Ref<structure::Structure> structure, rt::Ref<item::Recipe> recipe, int32_t count,
                     int32_t type)
      : StructureNetworkEvent(std::move(structure)), recipe(std::move(recipe)), count(count), type(type) {}

  rt::Ref<item::Recipe> recipe;
  // The number of items the change is about (1 for REM_CURRENT).
  int32_t count = 0;
  // ADD, REM, REM_DONE or REM_CURRENT.
  int32_t type = 0;

  int32_t getCode() const override { return CODE; }
  bool isValid() override;
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  void execute(IConnection* connection) override;

  // Takes `count` items of `recipe` out of the queue, finished ones when
  // `done`; see the header comment. A unit whose work needs no fuel (a fuel
  // speed of 0 or less) settles no fuel.
  void remove(const rt::Ref<item::SmeltQueue>& queue, bool done);
};

}  // namespace mining::network::event
