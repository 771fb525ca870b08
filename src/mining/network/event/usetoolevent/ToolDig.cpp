/*
 * Plays a remote player's digging as crack growth, one step per stage frame. The constructor fixes
 * what stays the same for the whole use (power, offset lists, facing, completion callback), and
 * `start` ties the playback to its view's stage events. Each `enter_frame` first checks that the
 * use is still current, then stores the player's stat and break power in members before it calls
 * `mine` cell by cell, since `mine` reads them from there. `destroy` only pauses the frame
 * listener, while `kill` also drops the stage listeners and so ends the playback.
 */
#include "mining/network/event/usetoolevent/ToolDig.hpp"

#include "mining/Iteration.hpp"
#include "mining/Player.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/BreakBrick.hpp"
#include "mining/renderer/PlayerRendererBase.hpp"
#include "mining/world/Area.hpp"
#include "orvexfl/IXml.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "platform/Lib.hpp"
#include "runtime/Xml.hpp"
#include "tiles/Tile.hpp"

namespace mining::network::event::_UseToolEvent {

namespace {

// A missing attribute or text that is no integer counts as 0, so a "dig" element with only x="1"
// means the cell beside the target on the same row.
int32_t intAttr(const rt::String& v) { return v.isNull() ? 0 : rt::parseInt(v.view()).value_or(0); }

int32_t signOf(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// The (x, y) of each "dig" element an iterator of elements hands out.
void digOffsets(const rt::Dynamic& it, std::vector<std::pair<int32_t, int32_t>>& out) {
  static const rt::String dig("dig"), ax("x"), ay("y");
  while (!it.isNull() && Iteration::hasNext(it)) {
    const rt::Dynamic v = Iteration::next(it);
    // An element may arrive as either XML type, depending on which one made the iterator; a value
    // of neither type is skipped.
    if (rt::Ref<rt::Xml> x = v.as<rt::Xml>()) {
      if (x->get_nodeName() == dig) out.emplace_back(intAttr(x->get(ax)), intAttr(x->get(ay)));
    } else if (rt::Ref<orvexfl::IXml> ix = v.as<orvexfl::IXml>()) {
      if (ix->nodeName() == dig) out.emplace_back(intAttr(ix->get(ax)), intAttr(ix->get(ay)));
    }
  }
}

// The "dig" children of the first child element named `name`.
void innerOffsets(const rt::Ref<orvexfl::IXml>& xml, const rt::String& name,
                  std::vector<std::pair<int32_t, int32_t>>& out) {
  static const rt::String dig("dig");
  const rt::Dynamic it = xml->elementsNamed(name);
  // Without such an element `out` stays empty, and the stroke gets no extra cells from that
  // pattern.
  if (it.isNull() || !Iteration::hasNext(it)) return;
  const rt::Dynamic first = Iteration::next(it);
  if (rt::Ref<rt::Xml> x = first.as<rt::Xml>())
    digOffsets(rt::Dynamic(x->elementsNamed(dig)), out);
  else if (rt::Ref<orvexfl::IXml> ix = first.as<orvexfl::IXml>())
    digOffsets(ix->elementsNamed(dig), out);
}

}  // namespace

ToolDig::ToolDig(const rt::Ref<mining::Player>& p, const rt::Ref<item::ItemInfo>& t, const rt::String& n,
                 const rt::Ref<renderer::AreaRenderer>& view, const rt::Ref<renderer::PlayerRendererBase>& r,
                 int32_t tx, int32_t ty, int32_t dx, int32_t dy)
    : player(p), tool(rt::as<item::Equipment>(t)), name(n), tx(tx), ty(ty), dx(dx), dy(dy), area(view) {
  if (r) {
    func = r->equipComplete;
    // With an x scale of 0 this is 0, and every pattern offset then falls in the target's own
    // column.
    s = signOf(r->get_scaleX());
  }
  // Without equipment the offset lists stay empty, so only the target cell is tried each frame.
  if (!tool) return;
  static const rt::String MINE("mine"), DIG("dig"), HORIZ("horiz"), VERT("vert");
  power = tool->mine;
  if (!name.isNull())
    if (rt::Ref<orvexfl::IXml> mod = item::ItemInfo::getMod(name)) power += intAttr(mod->get(MINE));
  if (const rt::Ref<orvexfl::IXml>& xml = tool->xml) {
    digOffsets(xml->elementsNamed(DIG), all_);
    innerOffsets(xml, HORIZ, horiz_);
    innerOffsets(xml, VERT, vert_);
  }
}

rt::Ref<ToolDig> ToolDig::start(const rt::Ref<mining::Player>& player, const rt::Ref<item::ItemInfo>& tool,
                                const rt::String& name, const rt::Ref<renderer::AreaRenderer>& view,
                                const rt::Ref<renderer::PlayerRendererBase>& renderer, int32_t tx, int32_t ty,
                                int32_t dx, int32_t dy) {
  auto dig = rt::make<ToolDig>(player, tool, name, view, renderer, tx, ty, dx, dy);
  // Without a view no listener is registered, so the returned reference is all that holds the
  // playback.
  if (!view) return dig;
  dig->added_ = rt::Subscription(view, rt::Event::ADDED_TO_STAGE, rt::bind(dig.get(), &ToolDig::init));
  dig->removed_ = rt::Subscription(view, rt::Event::REMOVED_FROM_STAGE, rt::bind(dig.get(), &ToolDig::destroy));
  // A view already on the stage sends no "added" event for it, so the first start has to be made
  // here.
  if (view->get_stage()) dig->init();
  return dig;
}

void ToolDig::init(const rt::Ref<rt::Event>&) {
  // Dropping an earlier frame listener first keeps a repeated "added" event from leaving two of
  // them running.
  destroy();
  frame_ = rt::Subscription(platform::Lib::stage(), rt::Event::ENTER_FRAME, rt::bind(this, &ToolDig::enter_frame));
  // The first step is played at once. The frame listener must be in place before it, because this
  // call may `kill` the playback and has to find the listener to clear.
  enter_frame();
}

void ToolDig::destroy(const rt::Ref<rt::Event>&) { frame_.clear(); }

// With the stage listeners gone nothing calls `init` again. The marked cells are kept, so `marks`
// still answers afterwards.
void ToolDig::kill() {
  destroy();
  added_.clear();
  removed_.clear();
}

void ToolDig::enter_frame(const rt::Ref<rt::Event>&) {
  rt::Ref<mining::Player> p = player.lock();
  rt::Ref<renderer::PlayerRendererBase> r = p ? rt::as<renderer::PlayerRendererBase>(p->renderer) : nullptr;
  rt::Ref<renderer::AreaRenderer> view = area.lock();
  if (!r || !view) {
    kill();
    return;
  }
  const rt::Ref<rt::Function>& now = r->equipComplete;
  // The callback counts as unchanged when it is the same object (or both are null), or when
  // `equals` says that two separate function objects mean the same.
  if (now.get() != func.get() && !(now && func && now->equals(*func))) {
    kill();
    return;
  }
  static const rt::String MINE("mine");
  stat_ = p->statOrZero(MINE);
  breakPower_ = p->getBreakPower(tool, false);
  // A `dy` of 0 counts as downward, so the offsets keep their sign.
  const int32_t sy = dy < 0 ? -1 : 1;
  const double d = orvexfl::OrvexFL::frameTime;
  mine(tx, ty, d);
  // With the target at (10, 5), facing -1 and digging up, the offset (2, 1) gives the cell (8, 4).
  for (const auto& [ox, oy] : all_) mine(tx + ox * s, ty + oy * sy, d);
  // Any sideways part selects the "horiz" pattern, also when `dy` is not 0.
  for (const auto& [ox, oy] : dx != 0 ? horiz_ : vert_) mine(tx + ox * s, ty + oy * sy, d);
}

void ToolDig::mine(int32_t x, int32_t y, double d) {
  rt::Ref<renderer::AreaRenderer> view = area.lock();
  rt::Ref<mining::Player> p = player.lock();
  rt::Ref<world::Area> shown = view ? view->area : nullptr;
  if (!shown || !p) return;
  tiles::Tile* tile = shown->tileAt(x, y, 0);
  if (!tile) {
    // Erasing the mark makes this run once per marked cell; an empty cell that was never marked is
    // left alone.
    if (tiles_.erase(key(x, y)) != 0) view->endBrickBreak(x, y, true);
    return;
  }
  // Holds the tile for the rest of this step, since `tileAt` gave only a plain pointer.
  const rt::Ref<tiles::Tile> held(tile);
  const int32_t cost = world::Area::getMineCost(held, true);
  const int32_t l = stat_ + power - cost;
  if (l < -1) return;
  if (!p->canMineTile(tool, rt::Dynamic(held), x, y, cost)) return;
  tiles_.insert(key(x, y));
  if (l < 1) return;
  // A stat of 3 with power 2 against cost 4 gives l = 1; with break power 2 the crack then
  // advances 2 frames per unit of delta.
  const double advance = (l + breakPower_ - 1) * d;
  if (rt::Ref<renderer::BreakBrick> crack = view->getBrickBreak(x, y)) crack->setFrame(crack->frame + advance, false);
}

}  // namespace mining::network::event::_UseToolEvent

RT_REGISTER(mining::network::event::_UseToolEvent::ToolDig,
            "com.tamsinvoll.mining.network.event._UseToolEvent.ToolDig", rt::Object)
void mining::network::event::_UseToolEvent::ToolDig::__reflect(rt::ClassBuilder<ToolDig>& b) {
  using D = ToolDig;
  b.field("tool", &D::tool)
      .field("name", &D::name)
      .field("func", &D::func)
      .field("tx", &D::tx)
      .field("ty", &D::ty)
      .field("dx", &D::dx)
      .field("dy", &D::dy)
      .field("s", &D::s)
      .field("power", &D::power)
      .method("init", &D::init, rt::opt(rt::Ref<rt::Event>()))
      .method("destroy", &D::destroy, rt::opt(rt::Ref<rt::Event>()))
      .method("kill", &D::kill)
      .method("enter_frame", &D::enter_frame, rt::opt(rt::Ref<rt::Event>()))
      .method("mine", &D::mine);
}
