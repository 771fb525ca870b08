#include "mining/world/Bush.hpp"

#include <cmath>

#include "lerp/AlphaKeyframe.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/item/ItemCt.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/renderer/CollectLoot.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/BushRenderer.hpp"
#include "mining/world/ObjectDarkenKeyframe.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/SingleIterator.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "orvexfl/events/FloatEvent.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"
#include "runtime/BoundMethod.hpp"
#include "runtime/Std.hpp"
#include "runtime/Trace.hpp"
#include "tiles/TileAnimation.hpp"

namespace mining::world {

using orvex::common::Lang;

namespace {

// A size attribute of the definition as an integer (unparsable: 0).
void sizeAttr(const rt::Ref<BushInfo>& def, const char* name, int32_t& target) {
  if (!def || !def->xml) return;
  const rt::String key(name);
  if (!def->xml->exists(key)) return;
  const rt::String v = def->xml->get(key);
  const rt::Dynamic n = v.isNull() ? rt::Dynamic() : rt::Std::parseInt(v);
  target = n.isNull() ? 0 : n.toInt();
}

// dynamic_cast for the growth step, which runs for every plant on every
// frame. Each registered class names one of its C++ base classes as its base
// (checked when it registers), so meeting T's record on the object's chain of
// class records proves the object is a T; inside dynamic_cast every level
// whose type does not match costs a string compare. An object whose chain
// does not show T still goes through dynamic_cast.
template <class T, class U>
T* stepCast(U* p) {
  if (!p) return nullptr;
  const rt::ClassInfo* want = &T::__staticClass();
  for (const rt::ClassInfo* c = p->__class(); c; c = c->base())
    if (c == want) return static_cast<T*>(p);
  return dynamic_cast<T*>(p);
}

// The bush's listener for its area's "tick". The step runs for every plant on
// every frame, so the listener reaches the bush through a plain pointer
// instead of a weak binding (whose lock and expiry test cost more than a ripe
// plant's whole step). That is safe because the bush owns the listener and
// its subscription takes it out of the area when the bush leaves the area or
// is destroyed; the destructor also clears the pointer, so a listener that
// somehow stayed behind does nothing.
class TickRelay final : public rt::Function {
 public:
  explicit TickRelay(Bush* bush) : bush(bush) {}
  int arity() const override { return 1; }
  rt::Dynamic call(rt::Args args) override {
    if (bush) bush->tickStep(args.empty() ? nullptr : args[0].object());
    return rt::Dynamic();
  }
  Bush* bush;
};

}  // namespace

Bush::~Bush() {
  if (tickListener_) static_cast<TickRelay*>(tickListener_.get())->bush = nullptr;
}

void Bush::construct(const rt::Ref<BushInfo>& def, int32_t x, int32_t y) {
  // The growth first: a maximum health that depends on it (a tree's) sees it.
  growth = (def ? def->grown : 0) + 2;
  xPos = x;
  yTile = y;
  info = def;
  sizeAttr(def, "width", _width);
  sizeAttr(def, "height", _height);
  health = getMaxHealth();
}

rt::Ref<BushInfo> Bush::getInfo() const { return rt::as<BushInfo>(info); }

// ---- area and renderer ----

rt::Ref<lerps::LerpSpriteBase> Bush::createRenderer() {
  return rt::make<_Bush::BushRenderer>(rt::Ref<Bush>(this));
}

void Bush::addedToArea() {
  TooltipObject::addedToArea();
  if (!tickListener_) tickListener_ = rt::make<TickRelay>(this);
  if (auto d = rt::as<rt::EventDispatcher>(area.lock())) tick_ = rt::Subscription(d, rt::Atom(Area::TICK), tickListener_);
}

void Bush::removedFromArea(const rt::Ref<rt::Object>& a) {
  TooltipObject::removedFromArea(a);
  tick_.clear();
}

void Bush::moveRenderer(int32_t, int32_t, bool created) {
  if (!renderer) return;
  rt::Ref<platform::geom::Rectangle> b = getBounds();
  renderer->set_x(std::floor(b->x + b->width * 0.5 + 0.5));
  renderer->set_y(std::floor(yTile + 16 + getOffsetY() + 0.5));
  if (created) {
    orvexfl::transition::ActionKeyScope actionKey(true);
    static const rt::String kInitRenderer("initRenderer");
    runEvent(kInitRenderer, nullptr, nullptr);
  }
}

// ---- growth ----

void Bush::handleTick(const rt::Ref<rt::Event>& event) { tickStep(event.get()); }

void Bush::tickStep(rt::Object* event) {
  // Runs for every plant on every frame: plain pointers, no counted copies.
  auto* def = stepCast<BushInfo>(info.get());
  if (!def) return;
  const double grown = def->grown, speed = def->speed;
  // A ripe bush does not grow.
  if (grown < growth) return;
  // Held while it grows: listeners of what follows (health, tooltip) may let
  // go of the last other reference to it.
  rt::Ref<Bush> hold(this);
  auto* shown = stepCast<tiles::render::TileAnimationRenderer>(renderer.get());
  // Growth waits while the harvest animation plays. A sprite that shows no
  // animation at all (a definition without a tile) holds nothing up.
  if (shown && !shown->animation.isNull() && shown->animation != def->growAnim()) return;
  double delta = 1;
  if (auto* fe = stepCast<orvexfl::events::FloatEvent>(event)) delta = fe->value;
  double next = growth + delta * speed;
  // One step above the threshold, so the bush ends up ripe.
  if (next > grown + speed) next = grown + speed;
  setGrowth(next);
  if (shown && renderer.get() == shown) shown->setFrame(next);
}

bool Bush::canCollect(const rt::Ref<rt::Object>&) {
  auto* def = dynamic_cast<BushInfo*>(info.get());
  return def && growth > def->grown;
}

bool Bush::setGrowth(double value) {
  if (value == growth) return false;
  growth = value;
  if (tooltip) {
    const bool ripe = canCollect(player_.lock());
    const double alpha = tooltip->get_alpha();
    if (ripe && alpha != 1)
      tooltip->lerp(rt::make<lerps::AlphaKeyframe>(1.0), 10);
    else if (!ripe && alpha != 0)
      tooltip->lerp(rt::make<lerps::AlphaKeyframe>(0.0), 10);
  }
  return true;
}

// ---- the player ----

bool Bush::hasPriority(const rt::Ref<rt::Object>& player, bool flag) {
  return TooltipObject::hasPriority(player, flag) && canCollect(player);
}

rt::Dynamic Bush::getAction(const rt::Ref<rt::Object>&) {
  static const rt::String kTooltip("tooltip"), kSection("object.tooltip"), kBush("bush");
  if (info && info->xml && info->xml->exists(kTooltip)) {
    rt::Ref<orvex::common::mutables::Mutable> text = Lang::getTextFromTitle(info->xml->get(kTooltip));
    return text ? rt::Dynamic(text) : rt::Dynamic();
  }
  return rt::Dynamic(Lang::getText(kSection, kBush));
}

void Bush::onEnter(const rt::Ref<rt::Object>& player) {
  TooltipObject::onEnter(player);
  player_ = player;
  if (!tooltip || canCollect(player)) return;
  // An unripe plant is neither labelled nor highlighted.
  tooltip->tracks = nullptr;
  if (renderer && renderer->tracks)
    renderer->tracks->tracks->remove(lerps::Tracks::keyOf(ObjectDarkenKeyframe::__staticClass()));
}

void Bush::onExit(const rt::Ref<rt::Object>& player) {
  TooltipObject::onExit(player);
  player_ = nullptr;
}

void Bush::onOperate(const rt::Ref<rt::Object>& player) {
  if (!canCollect(player)) return;
  rt::Ref<Bush> hold(this);
  setGrowth(0);
  dispatchEvent(rt::make<rt::Event>(HARVEST));
  rt::Ref<Area> a = getArea();
  if (a && a->renderer) {
    const rt::Dynamic loot = getLoot(nullptr, false);
    if (!loot.isNull()) renderer::CollectLoot::collect(loot, a->renderer, xPos, yTile + 8);
  }
  doHarvest();
  if (auto p = rt::as<mining::Player>(player)) p->addExp(1);
}

void Bush::doHarvest() {
  rt::Ref<Area> a = getArea();
  if (!a || !a->renderer || !renderer) return;
  rt::Ref<BushInfo> def = getInfo();
  auto shown = rt::as<tiles::render::PlayAnimation>(renderer);
  if (!def || !shown) return;
  const rt::String name = def->getAnim(rt::String("harvest"));
  if (!name.isNull() && tiles::TileAnimation::anims && tiles::TileAnimation::find(name)) {
    shown->setAnimation(name);
    shown->loop = false;
    shown->onComplete = rt::self(this, &Bush::regrow);
  } else {
    regrow(shown);
  }
}

void Bush::regrow(const rt::Ref<rt::Object>& sprite) {
  auto shown = rt::as<tiles::render::PlayAnimation>(sprite);
  if (!shown) shown = rt::as<tiles::render::PlayAnimation>(renderer);
  rt::Ref<BushInfo> def = getInfo();
  if (!shown || !def) return;
  shown->setAnimation(def->growAnim());
  shown->loop = false;
  shown->onComplete = nullptr;
  shown->setFrame(growth);
}

// ---- loot ----

rt::Dynamic Bush::getLoot(const rt::Ref<rt::Object>&, bool) {
  rt::Ref<BushInfo> def = getInfo();
  if (!def || def->loot.isNull()) return rt::Dynamic();
  rt::Ref<item::ItemInfo> item = item::ItemInfo::get(def->loot);
  if (!item) return rt::Dynamic();
  const int32_t count = def->getCount();
  // A table that yields less than one item gives nothing (never a stack
  // that would take items away).
  if (count < 1) return rt::Dynamic();
  return rt::Dynamic(rt::make<orvex::common::SingleIterator>(rt::Dynamic(rt::make<item::ItemCt>(item, count))));
}

// ---- kind ----

bool Bush::isBack() { return true; }
bool Bush::isBlocking(const rt::Ref<ObjectInfo>&) { return false; }
bool Bush::canFlip() { return false; }
bool Bush::canCritical() { return false; }
int32_t Bush::getLayer() { return 1; }

rt::Ref<platform::display::DisplayObject> Bush::createIcon(double, double) {
  rt::Ref<platform::display::DisplayObject> icon = TooltipObject::createIcon(0.5, 1.0);
  if (icon) icon->set_y(yTile + 16 + getOffsetY());
  return icon;
}

rt::Ref<tiles::Frame> Bush::getIconFrame() {
  rt::Ref<BushInfo> def = getInfo();
  return def ? Object::getFrame(def->growAnim(), growth) : nullptr;
}

// ---- scripts ----

void Bush::runEvent(const rt::String& name, const rt::Ref<rt::Object>& player, const rt::Ref<rt::Function>& onComplete) {
  if (!info || !info->xml || !ObjectInfo::firstChild(info->xml, name)) return;
  rt::Ref<rt::DynStringMap> vars = orvexfl::events::EventHandler::createVariables();
  if (player) npc::NPCEventHandler::setPlayerVariables(vars, player);
  if (rt::Ref<rt::Object> a = area.lock()) vars->set(rt::String("area"), rt::Dynamic(a));
  mining::Main::runEvent(name, player, info->xml, rt::Dynamic(rt::Ref<rt::Object>(this)), onComplete, vars, nullptr);
}

// ---- record ----

void Bush::write(const rt::Ref<rt::io::Output>& out) {
  TooltipObject::write(out);
  out->writeFloat(growth);
}

void Bush::read(const rt::Ref<rt::io::Input>& in, int32_t version) {
  TooltipObject::read(in, version);
  const double g = in->readFloat();
  if (std::isfinite(g) && g >= 0) {
    growth = g;
  } else {
    RT_TRACE(rt::Dynamic(rt::String("Bad plant growth in the record of ") + infoId() + ": " + rt::Dynamic(g).toString() +
                         ", read as 0"));
    growth = 0;
  }
  health = std::min(getMaxHealth(), health);
}

}  // namespace mining::world

RT_REGISTER(mining::world::Bush, "com.tamsinvoll.mining.world.Bush", mining::world::TooltipObject)
void mining::world::Bush::__reflect(rt::ClassBuilder<Bush>& b) {
  using B = Bush;
  b.construct<rt::Ref<BushInfo>, int32_t, int32_t>()
      .staticValue("HARVEST", HARVEST)
      .field("growth", &B::growth)
      .property("player", &B::get_player, &B::set_player)
      .method("getInfo", &B::getInfo)
      .method("canCollect", &B::canCollect)
      .method("setGrowth", &B::setGrowth)
      .method("handleTick", &B::handleTick)
      .method("doHarvest", &B::doHarvest)
      .method("regrow", &B::regrow, rt::opt(rt::Dynamic()))
      .method("runEvent", &B::runEvent, rt::opt(rt::Dynamic()));
}
