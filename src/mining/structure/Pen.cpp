// Pens: construction from the definition, ticking, farms, the idle state,
// dismantling, upgrades, stocking from placement XML, and the record with
// its legacy layouts.

#include "mining/structure/Pen.hpp"

#include <algorithm>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/item/CropInfo.hpp"
#include "mining/item/FarmItem.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/seam/Session.hpp"
#include "mining/structure/PenInternal.hpp"
#include "mining/structure/PenRenderer.hpp"
#include "mining/seam/WindowOpener.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/TickUnits.hpp"
#include "orvex/common/IteratorCalls.hpp"
#include "orvexfl/events/FloatEvent.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"
#include "runtime/io/Input.hpp"

namespace mining::structure {

namespace {

const rt::String kWyrmPen("wyrm_pen"), kWyrm("wyrm"), kPig("pig");
const rt::Atom kTick("tick");

// Gathers the matching children into a list, in document order; null XML gives an empty list, and
// entries that are not `rt::Xml` are left out.
std::vector<rt::Ref<rt::Xml>> penChildren(const rt::Ref<orvexfl::IXml>& xml, const char* name) {
  std::vector<rt::Ref<rt::Xml>> out;
  if (!xml) return out;
  const rt::Dynamic it = xml->elementsNamed(rt::String(name));
  while (!it.isNull() && orvex::common::iteratorHasNext(it))
    if (auto x = orvex::common::iteratorNext(it).as<rt::Xml>()) out.push_back(x);
  return out;
}

// Whether another slot record may follow. A slot record takes at least six
// bytes (crop id, maturity, terminator), so the three-byte id that follows
// the payload of a network record is never taken for one; a source that
// does not know what is left is read on.
bool hasSlotRecord(const rt::Ref<rt::io::Input>& in) {
  const int64_t left = in->knownLeft();
  return left < 0 || left > 3;
}

}  // namespace

Pen::Pen(rt::Ref<StructureInfo> i, int32_t x, int32_t y) { construct(std::move(i), x, y); }

// Sets up the slots and both id sets from the definition. Their number is fixed here, and `read`,
// `loadXML` and `upgradeFrom` fill existing slots without adding any.
void Pen::construct(rt::Ref<StructureInfo> i, int32_t x, int32_t y) {
  partial = 0;
  FarmBase::construct(std::move(i), x, y);
  rt::Ref<orvexfl::IXml> xml = info ? info->xml : nullptr;
  const int32_t n = pen_detail::intAttr(xml, "animals");
  // The slots keep the pen's test weakly: the pen owns them.
  rt::Ref<rt::Function> accept = rt::self(this, &Pen::acceptAnimal);
  for (int32_t k = 0; k < n; ++k) {
    const rt::String prefix = xml ? xml->get(rt::String("prefix")) : rt::String();
    addSlot(rt::make<item::Animal>(rt::Ref<Structure>(this), rt::Dynamic(accept),
                                   prefix.isNull() ? rt::String("") : prefix));
  }
  // The slots were handed `acceptAnimal` above, and that test dereferences `house`, so it must not
  // be called before this set exists.
  house = rt::make<rt::StringMap<bool>>();
  for (const rt::Ref<rt::Xml>& e : penChildren(xml, "animal"))
    if (const rt::String id = e->get(rt::String("id")); !id.isNull()) house->set(id, true);
  attachFarm = rt::make<rt::StringMap<bool>>();
  // A farm can be named by the attribute or by child elements; both end in the same set, so an id
  // given twice counts once.
  if (xml && xml->exists(rt::String("attachFarm"))) attachFarm->set(xml->get(rt::String("attachFarm")), true);
  for (const rt::Ref<rt::Xml>& e : penChildren(xml, "attachFarm"))
    if (const rt::String id = e->get(rt::String("id")); !id.isNull()) attachFarm->set(id, true);
}

bool Pen::acceptAnimal(const rt::Ref<item::ItemInfo>& i) { return i && !i->id.isNull() && house->exists(i->id); }

// `crops` is the base's list of general crop slots, so the cast may give null as well as a bad
// index; callers check the result.
rt::Ref<item::Animal> Pen::getAnimal(int32_t index) {
  if (!crops || index < 0 || index >= crops->length()) return nullptr;
  return rt::as<item::Animal>(crops->get(index));
}

// ---- ticking ----

void Pen::_handleTick(const rt::Ref<rt::Event>& event) {
  // A joined game's animals follow the host's (the area's tick still runs).
  if (seam::Session::live().joined()) return;
  auto e = rt::as<orvexfl::events::FloatEvent>(event);
  if (e) tickBy(e->value);
}

// Written as a negation so that NaN is turned away too, which `delta <= 0` would let through.
// `partial` carries the fraction of a time unit between calls, so short frames still add up.
void Pen::tickBy(double delta) {
  if (!(delta > 0)) return;
  handleTick(world::TickUnits::take(delta, partial));
}

// ---- farms ----

std::vector<rt::Ref<Farm>> Pen::namedFarms(const rt::Ref<rt::Object>& areaObject) {
  // The farms are looked up in the area on every call instead of being remembered, so farms built
  // or removed since the last call are accounted for. An object that is no area gives an empty
  // list, and structures with a listed id that are not farms are skipped.
  std::vector<rt::Ref<Farm>> out;
  auto a = rt::as<world::Area>(areaObject);
  if (!a || !attachFarm) return out;
  for (const rt::String& id : attachFarm->keys()) {
    rt::Ref<rt::Array<rt::Ref<Structure>>> list = a->getStructuresById(id);
    for (int32_t k = 0; list && k < list->length(); ++k)
      if (auto farm = rt::as<Farm>(list->get(k))) out.push_back(farm);
  }
  return out;
}

// Called when the pen enters an area and when it leaves, since both change which upgrades the
// named farms have.
void Pen::markFarmsDirty(const rt::Ref<rt::Object>& areaObject) {
  for (const rt::Ref<Farm>& farm : namedFarms(areaObject)) farm->__dirty = true;
}

// Registers the pen as an upgrade of the farm, but only if the farm's id is in `attachFarm`; any
// other farm is left untouched.
void Pen::addFarm(const rt::Ref<Farm>& farm) {
  if (!farm || !farm->info || !attachFarm || !attachFarm->exists(farm->info->id)) return;
  farm->addUpgrade(rt::Ref<Structure>(this));
}

void Pen::addedToArea(const rt::Ref<rt::Object>& a, bool built) {
  FarmBase::addedToArea(a, built);
  markFarmsDirty(a);
  // The subscription is kept in `tick_`, which `removedFromArea` clears so that a pen taken out of
  // its area stops ticking with it.
  if (auto d = rt::as<rt::EventDispatcher>(a)) tick_ = rt::Subscription(d, kTick, rt::self(this, &Pen::_handleTick));
}

void Pen::removedFromArea(const rt::Ref<rt::Object>& a) {
  FarmBase::removedFromArea(a);
  markFarmsDirty(a);
  tick_.clear();
}

// The farms' upgrade order follows only when the base really moved the pen, which keeps the two in
// step. Without an area `namedFarms` is empty and the loop does nothing.
bool Pen::sendToBack() {
  if (!FarmBase::sendToBack()) return false;
  for (const rt::Ref<Farm>& farm : namedFarms(area.lock())) farm->shiftUpgrade(rt::Ref<Structure>(this));
  return true;
}

// ---- idle state, window, sprite ----

rt::String Pen::getIdle() {
  static const rt::String kIdle("idle"), kOn("on"), kOff("off");
  rt::String state = kIdle;
  // Asking for the idle state also passes the power state on to the sprite, provided the renderer
  // is a `PenRenderer`. A pen that uses no power stays with "idle".
  if (usePower) {
    const bool powered = isPowered();
    if (auto r = rt::as<PenRenderer>(renderer)) r->updatePowered(powered);
    state = powered ? kOn : kOff;
  }
  return info ? info->getAnim(state, kIdle, animation) : state;
}

// The pen opens its window under the name "farm" and, unlike `Modify`, does not call the base's
// `onOperate`.
void Pen::onOperate(const rt::Ref<rt::Object>& player) {
  auto window = mining::seam::WindowOpener::open("farm", {rt::Dynamic(player), rt::Dynamic(rt::Ref<rt::Object>(this)),
                                                          rt::Dynamic(windowLayer())});
  showWindow(window, player);
}

rt::Ref<platform::display::DisplayObject> Pen::createRenderer() { return rt::make<PenRenderer>(rt::Ref<Pen>(this)); }

// ---- dismantling, upgrades, stocking ----

void Pen::onDismantle(const rt::Ref<rt::Object>& player) {
  FarmBase::onDismantle(player);
  auto p = rt::as<mining::Player>(player);
  for (int32_t k = 0; crops && k < crops->length(); ++k) {
    rt::Ref<item::Animal> animal = getAnimal(k);
    rt::Ref<item::Item> it = animal ? animal->getItem() : nullptr;
    // Given one at a time, because each animal has its own value and custom name.
    if (it && p && p->inventory) p->inventory->addItems(it->info, 1, it->value, it->getNameStr());
  }
}

// Slots are matched by index. Going from 4 slots to 2, animals 0 and 1 move into the new pen while
// 2 and 3 go to the player's inventory.
void Pen::upgradeFrom(const rt::Ref<Structure>& old) {
  if (auto from = rt::as<Pen>(old)) {
    const int32_t mine = crops ? crops->length() : 0, theirs = from->crops ? from->crops->length() : 0;
    const int32_t both = std::min(mine, theirs);
    for (int32_t k = 0; k < both; ++k) {
      rt::Ref<item::Animal> to = getAnimal(k), was = from->getAnimal(k);
      // An empty old slot clears its counterpart here as well, so the shared slots end up exactly
      // like the old ones.
      if (to) to->setItem(was ? was->getItem() : nullptr);
    }
    // Animals that find no slot here go back to the player who builds over
    // the old pen, rather than vanishing with it.
    std::vector<rt::Ref<item::Item>> left;
    for (int32_t k = both; k < theirs; ++k)
      if (rt::Ref<item::Animal> was = from->getAnimal(k))
        if (rt::Ref<item::Item> it = was->getItem()) left.push_back(it);
    if (!left.empty()) {
      rt::Ref<mining::Main> app = mining::Main::running();
      auto p = app ? rt::as<mining::Player>(app->player) : nullptr;
      for (const rt::Ref<item::Item>& it : left) {
        if (p && p->inventory)
          p->inventory->addItems(it->info, 1, it->value, it->getNameStr());
        else
          RT_TRACE(rt::Dynamic(rt::String("Pen " + infoId().std() + ": no player takes the " + it->info->id.std() +
                                          " that has no slot after the upgrade")));
      }
    }
  }
  // Called last, so the old pen's slots have been read before the base deals with the old
  // structure.
  FarmBase::upgradeFrom(old);
}

void Pen::loadXML(const rt::Ref<orvexfl::IXml>& element, const rt::Ref<rt::DynStringMap>& vars) {
  FarmBase::loadXML(element, vars);
  const int32_t slots = crops ? crops->length() : 0;
  // Runs on across all "addAnimal" elements, so they fill the slots one after another. With 4
  // slots, a count of 3 and then a count of 2 fill slots 0 to 2 and slot 3; the fifth animal is
  // dropped.
  int32_t k = 0;
  for (const rt::Ref<rt::Xml>& add : penChildren(element, "addAnimal")) {
    const int32_t count = pen_detail::intAttr(add, "count", 1);
    rt::Ref<item::ItemInfo> def = item::ItemInfo::get(add->get(rt::String("id")));
    // An id no item has is reported by the lookup and the element skipped.
    if (!def) continue;
    // The element's "value" is subtracted from the durability: durability 100 with "value" 30
    // gives an item of value 70, and without "value" it stays at 100. The result is clamped when
    // the item is made.
    int32_t value = pen_detail::intAttr(def->xml, "durability");
    if (add->exists(rt::String("value"))) value -= pen_detail::intAttr(add, "value");
    for (int32_t c = 0; c < count && k < slots; ++c, ++k)
      if (rt::Ref<item::Animal> animal = getAnimal(k))
        animal->setItem(rt::make<item::Item>(def, item::Item::clampValue(value), rt::String()));
  }
}

// ---- record ----

void Pen::write(const rt::Ref<rt::io::Output>& out) {
  FarmBase::write(out);
  // No slot count is written. `read` stops at its own number of slots or at the end of the
  // payload, so each slot must read exactly what it wrote.
  for (int32_t k = 0; crops && k < crops->length(); ++k) crops->get(k)->write(out);
}

// The old layout is a count byte followed by a string and a u16 per entry; version 17 has slot
// records after that.
void Pen::readLegacy(const rt::Ref<rt::io::Input>& in, int32_t version) {
  const int32_t n = in->readByte();
  // The growth values come before the slots' contents are settled, so they are held back until the
  // crops have been read or changed below.
  std::vector<int32_t> growth;
  for (int32_t k = 0; k < n; ++k) {
    in->readStr();  // the legacy entry's name, dropped
    growth.push_back(in->readUInt16());
  }
  const int32_t slots = crops ? crops->length() : 0;
  if (version == 17)
    for (int32_t k = 0; k < slots && hasSlotRecord(in); ++k) crops->get(k)->read(in, version);
  // Records before version 17 name no crop per slot, so every slot is set to the wyrm crop; a slot
  // that already has it is left alone.
  if (version < 17) {
    rt::Ref<item::CropInfo> wyrm = item::CropInfo::get(kWyrm);
    for (int32_t k = 0; k < slots; ++k)
      if (crops->get(k)->info.get() != wyrm.get()) crops->get(k)->changeCrop(wyrm);
  }
  // `next` moves on only for slots that hold something, so an empty slot uses up no value. With
  // growths 5 and 9 and slot 0 empty, slot 1 gets 5 and slot 2 gets 9.
  size_t next = 0;
  for (int32_t k = 0; k < slots && next < growth.size(); ++k) {
    rt::Ref<item::CropSlot> slot = crops->get(k);
    if (!slot->items || slot->items->length() == 0) continue;
    slot->items->get(0)->growth = growth[next++];
  }
}

void Pen::read(const rt::Ref<rt::io::Input>& in, int32_t version, const rt::Dynamic& extra) {
  FarmBase::read(in, version, extra);
  // Other pens of that age stored a single byte here. It has no use now but must be consumed, or
  // whatever follows in the stream would be read one byte off.
  if (version < SLOTS_VERSION) {
    if (infoId() == kWyrmPen)
      readLegacy(in, version);
    else
      in->readByte();
    return;
  }
  // A record holds as many slot records as the pen had slots when it was
  // written; slots past what the payload holds stay as they are.
  for (int32_t k = 0; crops && k < crops->length() && hasSlotRecord(in); ++k) crops->get(k)->read(in, version);
}

void Pen::onLoad(const rt::Ref<rt::io::Input>& in, int32_t version) {
  FarmBase::onLoad(in, version);
  // Applies only to old records of the wyrm pen, and only to slot 0: where `readLegacy` gave every
  // slot the wyrm crop, the first one becomes a pig here.
  if (version >= SLOTS_VERSION || infoId() != kWyrmPen || !crops || crops->length() == 0) return;
  rt::Ref<item::CropInfo> pig = item::CropInfo::get(kPig);
  if (crops->get(0)->info.get() != pig.get()) crops->get(0)->changeCrop(pig);
}

}  // namespace mining::structure

RT_REGISTER(mining::structure::Pen, "com.tamsinvoll.mining.structure.Pen", mining::structure::FarmBase)
void mining::structure::Pen::__reflect(rt::ClassBuilder<mining::structure::Pen>& b) {
  using P = mining::structure::Pen;
  // Callers by name may leave out `built` (false) and the `extra` of `read` (null).
  b.construct<rt::Ref<StructureInfo>, int32_t, int32_t>()
      .implements(IFarmUpgrade::__staticClass())
      .field("house", &P::house)
      .field("attachFarm", &P::attachFarm)
      .field("partial", &P::partial)
      .method("acceptAnimal", &P::acceptAnimal)
      .method("getAnimal", &P::getAnimal)
      .method("_handleTick", &P::_handleTick)
      .method("addFarm", &P::addFarm)
      .method("addedToArea", &P::addedToArea, rt::opt(false))
      .method("removedFromArea", &P::removedFromArea)
      .method("sendToBack", &P::sendToBack)
      .method("getIdle", &P::getIdle)
      .method("onOperate", &P::onOperate)
      .method("createRenderer", &P::createRenderer)
      .method("onDismantle", &P::onDismantle)
      .method("upgradeFrom", &P::upgradeFrom)
      .method("loadXML", &P::loadXML)
      .method("write", &P::write)
      .method("read", &P::read, rt::opt(rt::Dynamic()))
      .method("onLoad", &P::onLoad);
}
