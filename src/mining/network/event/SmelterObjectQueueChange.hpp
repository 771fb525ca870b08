#pragma once
// A change of a placed smelting object's processing queue (code 73),
// repeated on the other games: units added (ADD), units removed starting
// with the waiting or the finished side (REM: the queue's `removeItems` flag
// false, REM_DONE: true), the unit in progress finished or taken away
// (REM_CURRENT). Removing settles the fuel tied to what was removed.
//
// Body: the object header, the recipe id (string, 0xFFFF for null), u16
// count (sent as the nearest of 0..65535, with a log line), u8 type. Valid
// when the object is a `SmelterObject` with a queue, the recipe resolved (a
// non-empty id this game does not know is reported "No Recipe found: ") and
// the type is 3 or less; the body is read whole in every case. It rides the
// stream, goes to every other game and does not block sends: the replay's
// queue events carry no local action, so the watchers send nothing for them.

#include "mining/item/Recipe.hpp"
#include "mining/item/SmeltQueue.hpp"
#include "mining/network/event/ObjectNetworkEvent.hpp"

namespace mining::network::event {

class SmelterObjectQueueChange : public ObjectNetworkEvent {
 public:
  RT_CLASS(SmelterObjectQueueChange)
  static constexpr int32_t CODE = 73;
  static constexpr int32_t ADD = 0;
  static constexpr int32_t REM = 1;
  static constexpr int32_t REM_DONE = 2;
  static constexpr int32_t REM_CURRENT = 3;

  SmelterObjectQueueChange() = default;
  SmelterObjectQueueChange(rt::Ref<world::Object> object, rt::Ref<item::Recipe> recipe, int32_t count,
                           int32_t type)
      : ObjectNetworkEvent(std::move(object)), recipe(std::move(recipe)), count(count), type(type) {}

  rt::Ref<item::Recipe> recipe;
  int32_t count = 0;
  int32_t type = 0;

  int32_t getCode() const override { return CODE; }
  bool isValid() override;
  void execute(IConnection* connection) override;
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;

  // Removes `count` of `recipe` starting with the list `side` selects (the
  // queue's `removeItems` flag), counting the unit in progress of that recipe
  // and then the other list when the first held too few, and settles fuel:
  // taken as finished (`side` equal to the queue's `craft`) the object burns
  // what the units still owed, taken back unfinished it gets back what they
  // had burned. A unit in progress without a fuel speed (0 or less) burns
  // nothing while it works, so it settles no fuel.
  void remove(const rt::Ref<item::SmeltQueue>& queue, bool side);

 private:
  // The unit in progress is done: "progress" 1, the next unit, "update" 0,
  // "clear_current" with its recipe.
  static void finishCurrent(const rt::Ref<item::SmeltQueue>& queue);
};

}  // namespace mining::network::event
