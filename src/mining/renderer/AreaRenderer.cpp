#include "mining/renderer/AreaRenderer.hpp"

#include "mining/renderer/BreakBrick.hpp"
#include "mining/world/Area.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Trace.hpp"

namespace mining::renderer {

namespace {

// The area's own lifecycle call, reached by name; a missing one is logged.
void callArea(const rt::Ref<world::Area>& area, const char* name, std::initializer_list<rt::Dynamic> args) {
  if (!area) return;
  bool found = false;
  rt::Reflect::callField(rt::Dynamic(area), rt::Atom(name), rt::Args(args.begin(), args.size()), &found);
  if (!found) RT_TRACE(rt::String(std::string("AreaRenderer: the area has no ") + name));
}

}  // namespace

rt::Ref<rt::DynArray> AreaRenderer::__loopLog;

AreaRenderer::AreaRenderer(const rt::Ref<world::Area>& a) : area(a) {}
AreaRenderer::~AreaRenderer() = default;

void AreaRenderer::init() { callArea(area, "load", {rt::Dynamic(rt::Ref<AreaRenderer>(this))}); }

void AreaRenderer::destroy() { callArea(area, "unload", {}); }

rt::Ref<BreakBrick> AreaRenderer::getBrickBreak(int32_t x, int32_t y) {
  if (!break_map) break_map = rt::make<rt::IntMap<rt::Ref<BreakBrick>>>();
  const int32_t key = tileKey(x, y);
  if (const rt::Ref<BreakBrick>* b = break_map->find(key))
    if (*b) return *b;
  auto crack = rt::make<BreakBrick>(x, y, rt::Ref<AreaRenderer>(this));
  break_map->set(key, crack);
  return crack;
}

void AreaRenderer::endBrickBreak(int32_t x, int32_t y, bool unpaused) {
  const int32_t key = tileKey(x, y);
  if (!break_map || !break_map->exists(key)) return;
  break_map->remove(key);
  if (!breaks) breaks = rt::make<rt::Array<int32_t>>();
  if (!breakFlags) breakFlags = rt::make<rt::Array<bool>>();
  breaks->push(key);
  breakFlags->push(unpaused);
}

void AreaRenderer::updateLoop(const rt::Dynamic& display, const rt::Ref<world::Area>&) {
  if (!__loopLog) __loopLog = rt::make<rt::DynArray>();
  __loopLog->push(display);
}

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::AreaRenderer, "com.tamsinvoll.mining.renderer.AreaRenderer", rt::EventDispatcher)
void mining::renderer::AreaRenderer::__reflect(rt::ClassBuilder<mining::renderer::AreaRenderer>& b) {
  using R = mining::renderer::AreaRenderer;
  b.ctor<>()
      .field("area", &R::area)
      .field("break_map", &R::break_map)
      .field("breaks", &R::breaks)
      .field("breakFlags", &R::breakFlags)
      .method("init", &R::init)
      .method("destroy", &R::destroy)
      .method("getBrickBreak", &R::getBrickBreak)
      .method("endBrickBreak", &R::endBrickBreak, rt::opt(false))
      .staticMethod("updateLoop", &R::updateLoop)
      .staticMethod("tileKey", &R::tileKey)
      .staticField("__loopLog", &R::__loopLog);
}
