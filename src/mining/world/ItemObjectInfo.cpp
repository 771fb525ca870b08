/*
 * Turns item definitions into things that can stand in the world: attributes are read from XML
 * onto a definition, and the resulting type text later selects the class of object to build.
 * Construction sets defaults and applies the item's own element; later elements are layered over
 * that through the same attribute reader. Placing goes through create, then either finishes at
 * once or, for signs, waits for a text prompt whose callback ends in setMessage. Icons are looked
 * up separately, from the item's name text first and its element last.
 */
#include "mining/world/ItemObjectInfo.hpp"

#include <cmath>

#include "mining/Main.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/seam/WindowOpener.hpp"
#include "mining/world/FuelableObject.hpp"
#include "mining/world/ItemObject.hpp"
#include "mining/world/Minecart.hpp"
#include "mining/world/PowerplantObject.hpp"
#include "mining/world/SignObject.hpp"
#include "mining/world/SmelterObject.hpp"
#include "mining/world/StorehouseObject.hpp"
#include "mining/world/TrapObject.hpp"
#include "mining/world/BasicObjectInfo.hpp"
#include "orvex/common/IteratorCalls.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "runtime/Std.hpp"
#include "runtime/Trace.hpp"
#include "tiles/Tile.hpp"

namespace mining::world {

namespace {

const rt::String kBlocking("blocking"), kType("type"), kTile("tile"), kLayer("layer"),
    kItemObjectInfoAnimation("animation"), kDamage("damage"), kCapture("capture"), kCaptureType("captureType"),
    kItemObjectInfoSpirit("spirit"), kLight("light"), kItemObjectInfoTrue("true"), kObject("object"),
    kItemObjectInfoIcon("icon"), kItemObjectInfoT("t");

// The first "light" child of an element, or null.
template <class X>
rt::Ref<rt::Object> firstLight(X& xml) {
  // Serves both element classes the loaders pass in. Children that don't convert to an object are
  // skipped, and the search stops at the first that does, so a second light has no effect.
  rt::Dynamic it = xml.elementsNamed(kLight);
  if (it.isNull()) return nullptr;
  while (orvex::common::iteratorHasNext(it))
    if (rt::Ref<rt::Object> e = orvex::common::iteratorNext(it).as<rt::Object>()) return e;
  return nullptr;
}

void badNumber(const rt::String& id, const rt::String& attribute, const rt::String& text) {
  RT_TRACE(rt::Dynamic(rt::String("Invalid " + attribute.std() + " of item object " + id.std() + ": " +
                                  (text.isNull() ? std::string("null") : text.std()))));
}

// Applies the attributes of an item element or an "itemObject" element.
template <class X>
void applyAttributes(ItemObjectInfo& d, X& xml) {
  // The exists tests are what allow layering: an element that gives only a tile leaves blocking,
  // layer and the rest alone. A blocking attribute with any text but "true" turns blocking off.
  if (xml.exists(kBlocking)) d.blocking = xml.get(kBlocking) == kItemObjectInfoTrue;
  if (xml.exists(kType)) d.type = xml.get(kType);
  if (xml.exists(kTile)) d.tile = xml.get(kTile);
  if (xml.exists(kLayer)) d.layer = BasicObjectInfo::parseLayer(xml.get(kLayer));
  if (xml.exists(kItemObjectInfoAnimation)) d.animation = xml.get(kItemObjectInfoAnimation);
  if (xml.exists(kDamage)) {
    // A damage that is no number leaves the value as it was.
    const rt::Dynamic v = rt::Std::parseInt(xml.get(kDamage));
    // Zero is a valid damage, so the test is for null and not for a zero result.
    if (v.isNull())
      badNumber(d.id, kDamage, xml.get(kDamage));
    else
      d.damage = v.toInt();
  }
  if (xml.exists(kCapture)) {
    // A capture that is no number would make every catch roll NaN: it is
    // logged and the value kept.
    const double c = rt::Std::parseFloat(xml.get(kCapture));
    if (std::isnan(c)) {
      badNumber(d.id, kCapture, xml.get(kCapture));
    } else {
      d.capture = c;
      // The sign carries the kind of capture: capture="0.25" with captureType="spirit" is stored
      // as -0.25. On an element without capture the captureType is not looked at, so it can't flip
      // a value loaded earlier.
      if (xml.get(kCaptureType) == kItemObjectInfoSpirit) d.capture = -d.capture;
    }
  }
  // A later light child replaces the whole LightInfo; attributes of the earlier one are not merged
  // in.
  if (rt::Ref<rt::Object> l = firstLight(xml)) d.light = rt::make<LightInfo>(l);
}

// On success the tile is in out. A null id returns before the lookup, and a failed lookup leaves
// out null, so createIcon can reuse one variable for several tries.
bool tileRegistered(const rt::String& id, rt::Ref<tiles::Tile>& out) {
  if (id.isNull()) return false;
  out = tiles::Tile::get(id);
  return static_cast<bool>(out);
}

}  // namespace

// The base is built before the body can check i, so its arguments test i themselves; only then
// does the body throw for a null item.
ItemObjectInfo::ItemObjectInfo(const rt::Ref<item::ItemInfo>& i, const rt::String& id, const rt::String& name)
    : ObjectInfo(!id.isNull() ? id : (i ? i->id : rt::String()), 0, i ? i->xml : nullptr) {
  if (!i) rt::throwNullReference();
  // The defaults must come before loadXML, which writes only the attributes it finds; set
  // afterwards, they would wipe out what the element gave.
  capture = 0;
  damage = 0;
  blocking = false;
  item = rt::make<item::Item>(i, 0, name);
  layer = DEFAULT_LAYER;
  loadXML(i->xml);
  // Replaces whatever type loadXML has just read, and leaves it null for an item without an
  // element. Elements applied later can still change it, since the loaders don't repeat this step.
  type = i->xml ? i->xml->get(kObject) : rt::String();
}

ItemObjectInfo::ItemObjectInfo(rt::EmptyTag) : ObjectInfo(rt::EmptyTag{}) {}

ItemObjectInfo::~ItemObjectInfo() = default;

rt::Ref<item::ItemInfo> ItemObjectInfo::itemInfo() const { return item ? item->info : nullptr; }

rt::String ItemObjectInfo::itemName() const { return item ? item->getNameStr() : rt::String(); }

void ItemObjectInfo::loadXML(const rt::Ref<orvexfl::IXml>& xml) {
  if (xml) applyAttributes(*this, *xml);
}

void ItemObjectInfo::loadAdditional(const rt::Ref<orvexfl::IXml>& xml) { loadXML(xml); }

void ItemObjectInfo::loadAdditionalElement(const rt::Ref<rt::Xml>& xml) {
  if (xml) applyAttributes(*this, *xml);
}

namespace {

using Maker = rt::Ref<world::Object> (*)(const rt::Ref<ObjectInfo>&, double, double);

// Gives every class the same function signature, so that kKinds can hold the makers as plain
// function pointers.
template <class T>
rt::Ref<world::Object> makeKind(const rt::Ref<ObjectInfo>& d, double x, double y) {
  return rt::create<T>(d, x, y);
}

// The class of each object type; any other type (or none) is a plain ItemObject.
struct Kind {
  const char* type;
  Maker make;
  // The placed item's value becomes the object's fuel.
  bool takesValue;
};
// A new type with its own class needs a row here. takesValue has an effect only for a class that
// casts to FuelableObject, because place hands the value over through that cast.
constexpr Kind kKinds[] = {
    {"fuelable", &makeKind<FuelableObject>, true},   {"minecart", &makeKind<Minecart>, false},
    {"powerplant", &makeKind<PowerplantObject>, true}, {"sign", &makeKind<SignObject>, false},
    {"smelter", &makeKind<SmelterObject>, true},     {"storehouse", &makeKind<StorehouseObject>, false},
    {"trap", &makeKind<TrapObject>, false},
};

// Null means no special class: create then builds an ItemObject, and place passes no value on.
const Kind* kindOf(const rt::String& type) {
  if (type.isNull()) return nullptr;
  for (const Kind& k : kKinds)
    if (type == k.type) return &k;
  return nullptr;
}

}  // namespace

rt::Ref<world::Object> ItemObjectInfo::create(rt::Dynamic xv, rt::Dynamic yv) {
  const double x = xv.toFloat(), y = yv.toFloat();
  rt::Ref<ObjectInfo> self(this);
  if (const Kind* k = kindOf(type)) return k->make(self, x, y);
  return rt::create<ItemObject>(self, x, y);
}

// The parameters in the name text are tried before the item element, so an alias can show another
// icon than the item it shares that element with.
rt::Dynamic ItemObjectInfo::createIcon() {
  const rt::String params = itemName();
  rt::Ref<tiles::Tile> t;
  if (tileRegistered(item::ItemInfo::getParameter(params, kItemObjectInfoT), t)) return rt::Dynamic(t);
  if (rt::Ref<orvexfl::IXml> mod = item::ItemInfo::getMod(params))
    if (tileRegistered(mod->get(kItemObjectInfoIcon), t)) return rt::Dynamic(t);
  rt::Ref<item::ItemInfo> i = itemInfo();
  if (i && i->xml && tileRegistered(i->xml->get(kItemObjectInfoIcon), t)) return rt::Dynamic(t);
  return rt::Dynamic();
}

void ItemObjectInfo::place(double x, double y, int32_t value, const rt::Ref<rt::Function>& onPlaced) {
  // Checked before create, so that a missing completion doesn't leave a new object that nobody
  // receives.
  if (!onPlaced) rt::throwString(rt::String("Null Function Pointer"));
  rt::Ref<world::Object> o = create(rt::Dynamic(x), rt::Dynamic(y));
  const Kind* kind = kindOf(type);
  if (kind && kind->takesValue) {
    // The fuel follows the placed item's value before anyone sees the object.
    if (rt::Ref<FuelableObject> f = rt::as<FuelableObject>(o)) f->setValue(value);
  } else if (type == rt::String("sign")) {
    // onPlaced is only a reference and may be gone when the prompt is answered, so the callback
    // holds its own counted copy, and one of the object too.
    rt::Ref<rt::Function> done = onPlaced;
    rt::Ref<rt::Object> ui =
        orvexfl::Application::instance ? rt::Ref<rt::Object>(orvexfl::Application::instance->container) : nullptr;
    auto prompt = mining::seam::WindowOpener::open(
        "textInput", {ui, orvex::common::Lang::getText(rt::String("common"), rt::String("sign_message")),
                      rt::nativeFunction([o, done](rt::Args a) {
                        setMessage(o, done, rt::arg(a, 0).toStringOrNull());
                        return rt::Dynamic();
                      }),
                      rt::String(""), -1, 220});
    if (orvexfl::Application::instance)
      if (rt::Ref<orvexfl::ContainerSprite> c = orvexfl::Application::instance->container) c->addDisplay(prompt, 2);
    // The completion must not run here, as the prompt's callback calls it after the text is set.
    // Falling through would hand over a sign without its message, and then a second time once the
    // player answers.
    return;
  }
  rt::callFunction(rt::Dynamic(onPlaced), {rt::Dynamic(o)});
}

void ItemObjectInfo::setMessage(const rt::Ref<world::Object>& object, const rt::Ref<rt::Function>& onPlaced,
                                const rt::String& text) {
  // An object that is no sign skips the text but still reaches the completion.
  if (rt::Ref<SignObject> sign = rt::as<SignObject>(object)) sign->set_message(text);
  if (onPlaced) rt::callFunction(rt::Dynamic(onPlaced), {rt::Dynamic(object)});
}

}  // namespace mining::world

RT_REGISTER(mining::world::ItemObjectInfo, "com.tamsinvoll.mining.world.ItemObjectInfo", mining::world::ObjectInfo)
void mining::world::ItemObjectInfo::__reflect(rt::ClassBuilder<ItemObjectInfo>& b) {
  using T = ItemObjectInfo;
  // Id and name are optional here as in C++: left out, they are null, and the definition takes the
  // item's own id.
  b.ctor<rt::Ref<item::ItemInfo>, rt::String, rt::String>(rt::opt(rt::Dynamic()), rt::opt(rt::Dynamic()))
      .field("item", &T::item)
      .field("blocking", &T::blocking)
      .field("layer", &T::layer)
      .field("type", &T::type)
      .field("tile", &T::tile)
      .field("animation", &T::animation)
      .field("damage", &T::damage)
      .field("capture", &T::capture)
      .field("light", &T::light)
      .method("loadXML", &T::loadXML)
      .method("loadAdditional", &T::loadAdditional)
      .method("place", &T::place)
      .staticMethod("setMessage", &T::setMessage);
}
