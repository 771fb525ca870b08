// Planted crops: construction with their slot, ticking, joining farms, the
// window, the seed given back on removal, the sprite and the record.

#include "mining/structure/Crop.hpp"

#include <cmath>

#include "mining/Iteration.hpp"
#include "mining/Player.hpp"
#include "mining/item/CropSlot.hpp"
#include "mining/item/FarmItemIterator.hpp"
#include "mining/seam/Session.hpp"
#include "mining/world/ItemObject.hpp"
#include "mining/structure/Farm.hpp"
#include "mining/structure/FarmBase.hpp"
#include "mining/structure/FarmUpgradeRenderer.hpp"
#include "mining/seam/WindowOpener.hpp"
#include "orvexfl/Window.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/TickUnits.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/SingleIterator.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/Drawable.hpp"
#include "orvexfl/events/FloatEvent.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "runtime/RunBudget.hpp"
#include "runtime/Trace.hpp"

namespace mining::structure {

namespace {

using orvex::common::Lang;

const rt::Atom kUpdateCrop("update_crop");
const rt::Atom kTick(world::Area::TICK);

rt::Ref<StructureInfo> structureOf(const rt::Ref<item::CropInfo>& crop) { return crop ? crop->structure : nullptr; }

}  // namespace

Crop::Crop(rt::Ref<item::CropInfo> c, int32_t x, int32_t y) { construct(std::move(c), x, y); }

// Builds the structure base first, because the slot made next takes a reference to this crop as
// its structure. The slot's update_crop event isn't heard yet, as the listeners are added in
// addedToArea, so the base is given the crop's definition directly.
void Crop::construct(rt::Ref<item::CropInfo> crop, int32_t x, int32_t y) {
  partial = 0;
  Structure::construct(structureOf(crop), x, y);
  slot = rt::make<item::CropSlot>(rt::Ref<Structure>(this));
  // The slot takes the crop the way every change of crop goes
  // ("prepare_change_crop", the crop, its products, "update_crop").
  if (slot->info.get() != crop.get()) slot->changeCrop(crop);
  // The set of farm ids this crop joins, filled from an attribute and from child elements; the map
  // keys drop repeats. An attribute "a" with children "a" and "b" gives the two keys a and b.
  attachFarm = rt::make<rt::StringMap<bool>>();
  if (crop && crop->xml) {
    static const rt::String kAttach("attachFarm"), kId("id");
    if (crop->xml->exists(kAttach)) attachFarm->set(crop->xml->get(kAttach), true);
    Iteration::forEach(crop->xml->elementsNamed(kAttach), [&](const rt::Dynamic& v) {
      if (auto e = v.as<rt::Xml>(); e && e->exists(kId)) attachFarm->set(e->get(kId), true);
    });
  }
}

// ---- ticking ----

void Crop::_handleTick(const rt::Ref<rt::Event>& event) {
  // A joined game's crops follow the host's.
  if (seam::Session::live().joined()) return;
  // An event that carries no number counts as one tick.
  double delta = 1;
  if (auto fe = rt::as<orvexfl::events::FloatEvent>(event)) delta = fe->value;
  // The negated comparison turns NaN away along with zero and negative values.
  if (!(delta > 0)) return;
  handleTick(world::TickUnits::take(delta, partial));
}

void Crop::handleTick(int32_t n) {
  if (n > 0 && slot) slot->tick(n);
}

// ---- the slot ----

rt::Ref<rt::Object> Crop::getSlots() { return rt::make<orvex::common::SingleIterator>(rt::Dynamic(slot)); }

rt::Ref<item::CropSlot> Crop::getSlot(int32_t index) { return index == 0 ? slot : nullptr; }

rt::Ref<orvex::common::mutables::Mutable> Crop::getSelectAnimalTitle() {
  static const rt::String kCommon("common"), kAdd("add_animal");
  return Lang::getText(kCommon, kAdd);
}

rt::Ref<item::FarmItemIterator> Crop::getFarmItems() {
  return rt::make<item::FarmItemIterator>(rt::Dynamic(getSlots()));
}

rt::Ref<item::ItemInfo> Crop::getNextItem() { return FarmBase::pickRipe(rt::Dynamic(getSlots())); }

// Runs on the slot's update_crop event once the crop has been added to an area. The definition is
// switched before the renderer is refreshed, so both renderer calls run with the new crop's info
// in place.
void Crop::update_crop(const rt::Ref<rt::Event>&) {
  // An emptied slot keeps the last crop's definition (a structure always
  // has one).
  if (slot && slot->info && slot->info->structure) info = slot->info->structure;
  if (renderer) {
    updateRendererPos();
    updateRendererLoop();
  }
}

// ---- farms ----

void Crop::addFarm(const rt::Ref<Farm>& farm) {
  if (!farm || !attachFarm || !attachFarm->exists(farm->infoId())) return;
  farm->addUpgrade(rt::Ref<Structure>(this));
}

bool Crop::sendToBack() {
  // A refusal by the base ends here, before any farm is shifted.
  if (!Structure::sendToBack()) return false;
  Farm::shiftFarms(area.lock(), attachFarm, rt::Ref<Structure>(this));
  return true;
}

// Both listeners are made once and kept, so removedFromArea can name the same functions when it
// unregisters them. Each is removed before it is added, which leaves a single registration when
// the crop is added again without a removal in between.
void Crop::addedToArea(const rt::Ref<rt::Object>& a, bool built) {
  Structure::addedToArea(a, built);
  Farm::flagFarms(a, attachFarm);
  if (!cropListener_) cropListener_ = rt::self(this, &Crop::update_crop);
  if (!tickListener_) tickListener_ = rt::self(this, &Crop::_handleTick);
  if (slot) {
    slot->removeEventListener(kUpdateCrop, cropListener_);
    slot->addEventListener(kUpdateCrop, cropListener_);
  }
  if (auto d = rt::as<rt::EventDispatcher>(a)) {
    d->removeEventListener(kTick, tickListener_);
    d->addEventListener(kTick, tickListener_);
  }
}

// Undoes addedToArea with the area passed in and the kept listeners, and flags the farms again as
// on adding. The slot and its crop stay, so the crop can be added to an area later and go on from
// there.
void Crop::removedFromArea(const rt::Ref<rt::Object>& a) {
  Structure::removedFromArea(a);
  Farm::flagFarms(a, attachFarm);
  if (slot && cropListener_) slot->removeEventListener(kUpdateCrop, cropListener_);
  if (tickListener_)
    if (auto d = rt::as<rt::EventDispatcher>(a)) d->removeEventListener(kTick, tickListener_);
}

// ---- presentation and operating ----

rt::Ref<platform::display::DisplayObject> Crop::createRenderer() {
  return rt::make<FarmUpgradeRenderer>(rt::Ref<Crop>(this));
}

rt::Dynamic Crop::getTooltip(const rt::Ref<rt::Object>& player) {
  rt::Dynamic base = Structure::getTooltip(player);
  if (!base.isNull()) return base;
  static const rt::String kSection("structure.tooltip"), kCrop("crop");
  return rt::Dynamic(Lang::getText(kSection, kCrop));
}

void Crop::onOperate(const rt::Ref<rt::Object>& player) {
  rt::Ref<orvexfl::Application> app = orvexfl::Application::instance;
  rt::Ref<orvexfl::ContainerSprite> layer = app ? app->container : nullptr;
  auto window = rt::cast<orvexfl::Window>(
      mining::seam::WindowOpener::open("farm", {rt::Dynamic(player), rt::Dynamic(rt::Ref<rt::Object>(this)), rt::Dynamic(layer)}));
  double width = 0, height = 0;
  if (window->bg) {
    width = orvexfl::Drawable::widthOf(window->bg);
    height = orvexfl::Drawable::heightOf(window->bg);
  }
  static const rt::String kCommon("common"), kRemove("remove");
  // The button's callback holds the crop weakly, so it doesn't keep a removed crop alive, and a
  // press after the crop is gone does nothing. The player is held strongly through who.
  rt::WeakRef<Crop> self(rt::Ref<Crop>(this));
  rt::Ref<rt::Object> who = player;
  world::ItemObject::collectWindow(window, width, height, rt::nativeFunction([self, who](rt::Args) {
                                    if (rt::Ref<Crop> c = self.lock()) c->removeStructure(who);
                                    return rt::Dynamic();
                                  }),
                                  Lang::getText(kCommon, kRemove));
  // With no application there is no layer, and the window is made but not added to any display
  // here.
  if (layer) layer->addDisplay(window, 2);
}

void Crop::_removeBy(const rt::Ref<rt::Object>& player) {
  // The seed of the crop the slot holds; an empty slot gives nothing back
  // (its seed went back when it was emptied).
  if (!slot || !slot->info) return;
  // The seed is found by name: crop id "wheat" looks up "wheat_seed". An unregistered seed, or a
  // player that isn't a mining::Player, ends with nothing given.
  rt::Ref<item::ItemInfo> seed = item::ItemInfo::get(slot->info->id + "_seed");
  if (!seed) return;
  if (auto p = rt::as<mining::Player>(player)) p->addItems(seed, 1);
}

// ---- record ----

void Crop::write(const rt::Ref<rt::io::Output>& out) {
  // read takes the parts back in this order, base first and slot second, so a change here needs a
  // matching change and version test there.
  Structure::write(out);
  slot->write(out);
}

// The base part is read outside the try, so a record ending there still throws; only an end inside
// the slot part is tolerated.
void Crop::read(const rt::Ref<rt::io::Input>& in, int32_t version, const rt::Dynamic& extra) {
  Structure::read(in, version, extra);
  try {
    // For records before version 18 a single byte is read here and dropped, which keeps the input
    // in step, and the slot is not touched.
    if (version >= 18)
      slot->read(in, version);
    else
      in->readByte();
  } catch (const rt::LimitExceeded&) {
    // This handler stands first so that an exceeded limit goes on to the caller instead of
    // reaching the end-of-input test below.
    throw;
  } catch (const rt::Throw& t) {
    if (!rt::io::isEof(t)) throw;
    // The crop stays planted, its slot as far as the record went.
    RT_TRACE(rt::Dynamic(rt::String("Warning: the record of crop " + infoId().std() + " ends inside its slot")));
  }
}

}  // namespace mining::structure

RT_REGISTER(mining::structure::Crop, "com.tamsinvoll.mining.structure.Crop", mining::structure::Structure)
void mining::structure::Crop::__reflect(rt::ClassBuilder<mining::structure::Crop>& b) {
  using C = mining::structure::Crop;
  // The rt::opt values stand in for trailing arguments a reflected call leaves out: a null event
  // for update_crop, false for addedToArea and null for read's extra.
  b.construct<rt::Ref<item::CropInfo>, int32_t, int32_t>()
      .implements(FarmBaseInterface::__staticClass())
      .implements(IFarmUpgrade::__staticClass())
      .field("slot", &C::slot)
      .field("attachFarm", &C::attachFarm)
      .field("partial", &C::partial)
      .method("_handleTick", &C::_handleTick)
      .method("handleTick", &C::handleTick)
      .method("getSlots", &C::getSlots)
      .method("getSlot", &C::getSlot)
      .method("getSelectAnimalTitle", &C::getSelectAnimalTitle)
      .method("getFarmItems", &C::getFarmItems)
      .method("getNextItem", &C::getNextItem)
      .method("addFarm", &C::addFarm)
      .method("sendToBack", &C::sendToBack)
      .method("update_crop", &C::update_crop, rt::opt(rt::Ref<rt::Event>()))
      .method("addedToArea", &C::addedToArea, rt::opt(false))
      .method("removedFromArea", &C::removedFromArea)
      .method("createRenderer", &C::createRenderer)
      .method("getTooltip", &C::getTooltip)
      .method("onOperate", &C::onOperate)
      .method("_removeBy", &C::_removeBy)
      .method("write", &C::write)
      .method("read", &C::read, rt::opt(rt::Dynamic()));
}
