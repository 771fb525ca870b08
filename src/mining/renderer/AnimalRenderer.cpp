/*
 * Draws a farm animal as an animated tile and keeps it in step with the animal's state. A crop
 * event rebuilds everything from the item and its definition, while a percent event from the first
 * product only chooses between the growth and the idle animation. The animal is held weakly, so
 * each use locks it again and copes with its being gone. Frame advances also mirror the picture
 * from time to time, unless the definition fixes its facing.
 */
#include "mining/renderer/AnimalRenderer.hpp"

#include "mining/item/Animal.hpp"
#include "mining/item/CropInfo.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "runtime/EventDispatcher.hpp"
#include "runtime/Math.hpp"
#include "runtime/Std.hpp"
#include "tiles/EmptyTile.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"

namespace mining::renderer {

namespace {

const rt::String& kSingle() {
  static const rt::String s("single");
  return s;
}

// Tile.get of a name (which reports a name it does not know); null for no name.
rt::Ref<tiles::Tile> tileNamed(const rt::String& name) { return name.isNull() ? nullptr : tiles::Tile::get(name); }

// The fallback covers a missing attribute only; one that is present goes to parseFloat whatever it
// holds.
double floatAttr(const rt::Ref<rt::Xml>& x, const char* name, double fallback) {
  const rt::String v = x->get(rt::String(name));
  return v.isNull() ? fallback : rt::Std::parseFloat(v);
}

}  // namespace

AnimalRenderer::AnimalRenderer(const rt::Ref<rt::Object>& animal, bool f)
    : PlayAnimation(nullptr, rt::String(), FPS, true, nullptr), first(f), animal_(animal) {
  farmItem = nullptr;
  idleAnim = kSingle();
  growthAnim = rt::String();
  // A random start within one TURN keeps animals created together from turning at the same moment.
  flip = rt::Math::random() * TURN;
}

void AnimalRenderer::init(const rt::Ref<rt::Event>& event) {
  PlayAnimation::init(event);
  if (auto d = rt::as<rt::EventDispatcher>(animal_.lock()))
    cropUpdated_ = rt::Subscription(d, item::CropSlot::UPDATE_CROP, rt::self(this, &AnimalRenderer::cropUpdated));
  // The constructor passes no tile to the base, so the first picture is built here.
  update();
}

void AnimalRenderer::destroy(const rt::Ref<rt::Event>& event) {
  PlayAnimation::destroy(event);
  cropUpdated_.clear();
  dropFarmItem();
}

void AnimalRenderer::dropFarmItem() {
  // The subscription goes together with the item, so a product that was replaced can no longer
  // drive this renderer.
  percentUpdated_.clear();
  farmItem = nullptr;
}

void AnimalRenderer::cropUpdated(const rt::Ref<rt::Event>& event) {
  // Counts the rebuilds caused by crop events; direct calls of update are left out.
  ++updates;
  update(event);
}

void AnimalRenderer::update(const rt::Ref<rt::Event>&) {
  // Keeps the renderer alive until the end, even if a call below releases the last other
  // reference.
  rt::Ref<AnimalRenderer> hold(this);
  dropFarmItem();
  rt::Ref<item::Animal> animal = rt::as<item::Animal>(animal_.lock());
  rt::Ref<item::Item> it = animal ? animal->getItem() : nullptr;
  // Clearing comes before the test, so an animal whose item is gone leaves no old picture behind.
  clearAll();
  if (!it) return;
  rt::Ref<orvexfl::IXml> def = animal->info ? animal->info->xml : nullptr;
  // A null name means that this animal has no growth display, which the later steps test for.
  growthAnim = def && def->exists(rt::String("growthAnim")) ? def->get(rt::String("growthAnim")) : rt::String();
  fixedFacing_ = def && def->exists(rt::String("flip"));
  // Only "pos" on a renderer that is not the first gives -1; other values, and the first renderer,
  // give 1.
  if (fixedFacing_) set_scaleX(def->get(rt::String("flip")) == rt::String("pos") && !first ? -1 : 1);
  rt::Ref<rt::Xml> tileChild = def ? world::ObjectInfo::firstChild(def, rt::String("tile")) : nullptr;
  if (tileChild) {
    rt::Ref<tiles::Tile> t = tileNamed(tileChild->get(rt::String("id")));
    tile = t ? rt::Ref<rt::Object>(t) : rt::Ref<rt::Object>(tiles::EmptyTile::get());
    const double x = floatAttr(tileChild, "x", -0.5);
    const double y = floatAttr(tileChild, "y", -0.8);
    const rt::String name = tileChild->exists(rt::String("animation")) ? tileChild->get(rt::String("animation"))
                                                                       : kSingle();
    setAnimation(name, x, y);
  } else {
    const rt::String text = it->name ? it->name->getValue().toString() : rt::String();
    rt::Ref<item::ItemInfo> itemDef = it->info;
    // The picture is sought in order: the "t" parameter of the item's text, the icon of its mod
    // item, the item's own icon, and last the empty tile.
    rt::Ref<tiles::Tile> t = tileNamed(item::ItemInfo::getParameter(text, rt::String("t")));
    rt::Ref<item::ItemInfo> mod = item::ItemInfo::getModItem(text);
    if (!t && mod && mod->xml) t = tileNamed(mod->xml->get(rt::String("icon")));
    if (!t && itemDef && itemDef->xml) t = tileNamed(itemDef->xml->get(rt::String("icon")));
    tile = t ? rt::Ref<rt::Object>(t) : rt::Ref<rt::Object>(tiles::EmptyTile::get());
    if (itemDef) itemDef->tint(rt::Ref<platform::display::DisplayObject>(this), text);
    rt::String name;
    // An animation on the mod item takes precedence over the item's own.
    if (mod && mod->xml && mod->xml->exists(rt::String("animation")))
      name = mod->xml->get(rt::String("animation"));
    else if (itemDef)
      name = itemDef->animation;
    // A name with no known animation falls back to "single" instead of being passed on.
    rt::Ref<tiles::TileAnimation> found =
        !name.isNull() && tiles::TileAnimation::anims ? tiles::TileAnimation::find(name) : nullptr;
    setAnimation(found ? name : kSingle(), -0.5, -0.8);
  }
  loop = true;
  onComplete = nullptr;
  if (!growthAnim.isNull() && animal->items && animal->items->length() > 0) {
    // Remembers the animation just set, as update_grow replaces it during growth and needs it to
    // return.
    idleAnim = animation;
    farmItem = animal->items->get(0);
    if (farmItem)
      percentUpdated_ =
          rt::Subscription(farmItem, item::FarmItem::UPDATE_PERCENT, rt::self(this, &AnimalRenderer::update_grow));
    // Called at once, because the next percent event may be some time away and the product may
    // already be half grown.
    update_grow();
  }
}

void AnimalRenderer::update_grow(const rt::Ref<rt::Event>&) {
  rt::Ref<item::Animal> animal = rt::as<item::Animal>(animal_.lock());
  if (!growthAnim.isNull() && animal && animal->items && animal->items->length() > 0) {
    rt::Ref<item::FarmItem> p = animal->items->get(0);
    // A product without a growing time has nothing to show growing.
    if (p && p->time > 0) {
      // The growth value counts down to 0. With time 10 and growth 500 the fraction is 1 - 500 /
      // 2000 = 0.75; at growth 0 it is exactly 1, and the idle animation takes over.
      const double fraction = 1.0 - static_cast<double>(p->growth) / (static_cast<double>(p->time) * 200.0);
      if (fraction != 1) {
        setAnimation(growthAnim, 0, 0);
        loop = false;
        onComplete = nullptr;
        // Turns the animation's length into a count of frames: a length of 8 at a deltaFrame of 2
        // gives 4, so a fraction of 0.75 selects frame 3.
        const double total = anim ? anim->totalLength() / deltaFrame : 1;
        setFrame(total * fraction);
        return;
      }
    }
  }
  // Reached when nothing is growing: no growth animation, no animal or product, no growing time,
  // or a finished product.
  setAnimation(idleAnim, 0, 0);
  loop = true;
  onComplete = nullptr;
}

void AnimalRenderer::advanceFrame(double delta) {
  rt::Ref<AnimalRenderer> hold(this);
  if (!growthAnim.isNull() && animation == growthAnim)
    TileAnimationRenderer::advanceFrame(delta);  // keyframes only: the growth frame stays put
  else
    PlayAnimation::advanceFrame(delta);
  rt::Ref<item::Animal> animal = rt::as<item::Animal>(animal_.lock());
  if (animal && animal->info && animal->info->xml && !fixedFacing_) {  // `update` read its "flip"
    flip -= delta;
    if (flip < 0) {
      // Adding TURN rather than assigning it carries the overshoot along: a flip of 0.2 less a
      // delta of 0.5 restarts at TURN - 0.3. Negating the scale mirrors the picture and keeps its
      // size.
      flip += TURN;
      set_scaleX(-get_scaleX());
    }
  }
}

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::AnimalRenderer, "com.tamsinvoll.mining.renderer.AnimalRenderer",
            tiles::render::PlayAnimation)
void mining::renderer::AnimalRenderer::__reflect(rt::ClassBuilder<mining::renderer::AnimalRenderer>& b) {
  using T = mining::renderer::AnimalRenderer;
  // Scripts reach these members by the quoted names, so a renamed member must keep its string. The
  // animal has no setter here, and both update methods may be called without an event.
  b.ctor<rt::Ref<rt::Object>, bool>()
      .property("animal", &T::get_animal, nullptr)
      .field("flip", &T::flip)
      .field("first", &T::first)
      .field("growthAnim", &T::growthAnim)
      .field("idleAnim", &T::idleAnim)
      .field("farmItem", &T::farmItem)
      .field("updates", &T::updates)
      .method("update", &T::update, rt::opt(rt::Dynamic()))
      .method("update_grow", &T::update_grow, rt::opt(rt::Dynamic()));
}
