#pragma once
// A building in which animals live. Its definition fixes the number of
// animal slots ("animals"; each an `Animal` growth slot made here and owned
// for the pen's whole life, handed "prefix") and the animal items it
// accepts ("animal" children with "id"). It ticks its animals with its
// area's "tick" (whole units, the fraction carried; not on a joined game,
// whose animals follow the host's), joins the farms its
// definition names ("attachFarm", as an attribute and as children) as an
// upgrade, gives its animals back as items when dismantled, hands them to
// the pen that replaces it, saves every slot in its record and is stocked
// by placement XML ("addAnimal" children with "id", "count", "value").
//
// Record: the structure payload, then every slot's record in slot order
// (no count: the definition gives it). Older saves: below 18 one ignored
// byte, except the legacy "wyrm_pen" layouts (a byte count and legacy
// entries, with or without slot records, converted to the "wyrm" and "pig"
// kinds). The reader takes slot records only while the payload has bytes
// left, so a record of a pen whose definition now has more slots loads the
// slots it has and leaves the others empty.
//
// Its sprite is the `PenRenderer`; operating it opens the farm window.

#include "mining/item/Animal.hpp"
#include "mining/structure/Farm.hpp"
#include "mining/structure/FarmBase.hpp"
#include "mining/structure/IFarmUpgrade.hpp"
#include <vector>

#include "runtime/StringMap.hpp"
#include "runtime/Subscription.hpp"

namespace mining::structure {

class Pen : public FarmBase, public IFarmUpgrade {
 public:
  RT_CLASS(Pen)
  Pen() = default;
  Pen(rt::Ref<StructureInfo> info, int32_t xPos, int32_t yPos);
  explicit Pen(rt::EmptyTag) : FarmBase(rt::EmptyTag{}) {}
  void construct(rt::Ref<StructureInfo> info, int32_t xPos, int32_t yPos);

  // ---- fields, in declaration order ----
  // Accepted animal item ids (keys only).
  rt::Ref<rt::StringMap<bool>> house;
  // Ids of the farm definitions it attaches to (keys only).
  rt::Ref<rt::StringMap<bool>> attachFarm;
  // Tick time below one whole unit, carried to the next tick; not saved.
  double partial = 0;

  // The first save version whose pen records hold only slot records.
  static constexpr int32_t SLOTS_VERSION = 18;

  bool acceptAnimal(const rt::Ref<item::ItemInfo>& info);
  rt::Ref<item::Animal> getAnimal(int32_t index);
  // The area's "tick": whole units with the fraction carried.
  void _handleTick(const rt::Ref<rt::Event>& event);
  void tickBy(double delta);
  // IFarmUpgrade: joins the farm when its definition is one it names.
  void addFarm(const rt::Ref<Farm>& farm) override;

  // ---- overrides ----
  void addedToArea(const rt::Ref<rt::Object>& area, bool built) override;
  void removedFromArea(const rt::Ref<rt::Object>& area) override;
  bool sendToBack() override;
  rt::String getIdle() override;
  void onOperate(const rt::Ref<rt::Object>& player) override;
  rt::Ref<platform::display::DisplayObject> createRenderer() override;
  void onDismantle(const rt::Ref<rt::Object>& player) override;
  void upgradeFrom(const rt::Ref<Structure>& old) override;
  void loadXML(const rt::Ref<orvexfl::IXml>& element, const rt::Ref<rt::DynStringMap>& vars) override;
  void write(const rt::Ref<rt::io::Output>& out) override;
  void read(const rt::Ref<rt::io::Input>& in, int32_t version, const rt::Dynamic& extra = rt::Dynamic()) override;
  void onLoad(const rt::Ref<rt::io::Input>& in, int32_t version) override;

 private:
  // The farms of its area named by `attachFarm`.
  std::vector<rt::Ref<Farm>> namedFarms(const rt::Ref<rt::Object>& area);
  void markFarmsDirty(const rt::Ref<rt::Object>& area);
  void readLegacy(const rt::Ref<rt::io::Input>& in, int32_t version);
  rt::Subscription tick_;
};

}  // namespace mining::structure
