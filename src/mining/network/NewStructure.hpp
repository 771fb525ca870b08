#pragma once
// The watcher of a structure that this joined game placed and whose id is
// still on its way from the host: a `WatchStructure` whose events wait in a
// `QueueEvents` (`events`). A structure event made meanwhile takes the
// structure's id when it is written, so the held events go out with the id
// the host gave.
//
// A structure already out of its area when the watcher is made (removed
// before its watcher existed) queues its `RemoveStructure` at once, as a
// removal of this game's.
//
// `receiveId(id, send)`, with the host's answer and the real send: the
// watcher stops, the structure is registered under the id ("add_structure"
// on the id registry, on which the player watcher makes its regular
// watcher), the held events go to `send` in order, and a structure removed
// while it waited gives the id up again at once ("rem_structure"). From then
// on the watcher sends through `send`. The host answers a request it refuses
// with `REFUSED_ID`: the entry is dropped, the structure stays without an id
// and its held events are never sent.

#include "mining/network/QueueEvents.hpp"
#include "mining/network/WatchStructure.hpp"

namespace mining::network {

class NewStructure : public WatchStructure {
 public:
  RT_CLASS(NewStructure)
  // The id of a refused request (the low 24 bits all set).
  static constexpr int32_t REFUSED_ID = 0xFFFFFF;

  NewStructure() = default;
  explicit NewStructure(rt::Ref<structure::Structure> structure);

  // The events waiting for the id; null once the answer came.
  rt::Ref<QueueEvents> events;

  void receiveId(int32_t id, const rt::Ref<rt::Function>& send);

  // What placing a structure cost this game's player, and how to give it
  // back should the host refuse the structure (a planted seed and the
  // planting cost, as a cancelled planting gives them back). The placing
  // code notes it on a joined game; an accepted structure forgets it, a
  // refused one gives it back once. Kept by a weak hold on the structure,
  // so a structure that is dropped takes its note with it.
  static void noteCost(const rt::Ref<structure::Structure>& structure, rt::Ref<rt::Function> giveBack);
  // Runs and forgets the note for the structure; false when it had none.
  static bool giveBackCost(const rt::Ref<structure::Structure>& structure);
  static void forgetCost(const rt::Ref<structure::Structure>& structure);
  // Whether the host's answer came (and whether it was a refusal).
  bool answered() const { return answered_; }
  bool refused() const { return refused_; }

 private:
  NewStructure(rt::Ref<structure::Structure> structure, rt::Ref<QueueEvents> queue);
  bool answered_ = false;
  bool refused_ = false;
};

}  // namespace mining::network
