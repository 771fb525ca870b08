#include "mining/renderer/ObjectLayerRenderer.hpp"

#include "runtime/CapturedFunction.hpp"

#include "lerp/AlphaKeyframe.hpp"
#include "lerp/LerpSpriteFL.hpp"
#include "mining/enemy/Enemy.hpp"
#include "mining/enemy/EnemyRenderer.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/CollectLoot.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/ItemObject.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "mining/world/RemoveEvent.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"
#include "tiles/render/StaticPlayAnimation.hpp"

namespace mining::renderer {

using platform::display::DisplayObject;
using platform::display::Sprite;

namespace {

bool alphaRuns(const DisplayObject& s) {
  static const rt::String key = lerps::Tracks::keyOf(lerps::AlphaKeyframe::__staticClass());
  auto* l = dynamic_cast<const lerps::LerpSpriteBase*>(&s);
  if (!l || !l->tracks || !l->tracks->tracks) return false;
  const rt::Ref<lerps::LerpTrack>* t = l->tracks->tracks->find(key);
  return t && *t && (*t)->to;
}

// A function that takes the sprite out of the parent it has when it runs.
// The sprite's own fade calls this, so the sprite is captured where the
// cycle collector sees it: a fade that never ends (its sprite left the frame
// hub) must not keep the sprite alive in a cycle nothing can break.
rt::Ref<rt::Function> removeLater(const rt::Ref<DisplayObject>& sprite) {
  return rt::make<rt::CapturedFunction>(std::initializer_list<rt::Dynamic>{rt::Dynamic(sprite)},
                                        [](const rt::DynArray& c, rt::Args) -> rt::Dynamic {
                                          orvexfl::OrvexFL::remove(c.get(0).as<DisplayObject>());
                                          return rt::Dynamic();
                                        });
}

}  // namespace

ObjectLayerRenderer::ObjectLayerRenderer(const rt::Ref<AreaRenderer>& a, const rt::Ref<world::ObjectLayer>& l)
    : area(a), layer(l) {}

ObjectLayerRenderer::~ObjectLayerRenderer() = default;

void ObjectLayerRenderer::init(const rt::Ref<rt::Event>& event) {
  destroy(event);
  if (!layer) return;
  if (!addListener_) {
    addListener_ = rt::self(this, &ObjectLayerRenderer::add_object);
    remListener_ = rt::self(this, &ObjectLayerRenderer::rem_object);
  }
  layer->addEventListener(world::Object::ADD_OBJECT, addListener_);
  layer->addEventListener(world::Object::REM_OBJECT, remListener_);
  updateObjects();
}

void ObjectLayerRenderer::destroy(const rt::Ref<rt::Event>&) {
  if (!layer || !addListener_) return;
  layer->removeEventListener(world::Object::ADD_OBJECT, addListener_);
  layer->removeEventListener(world::Object::REM_OBJECT, remListener_);
  if (world::ItemObject::keeping) {
    auto list = layer->objectList->items();
    for (const auto& x : list) if (auto io = rt::as<world::ItemObject>(x)) io->keepSprite();
  }
  if (enemy::EnemyRenderer::keeping) {
    auto list = layer->objectList->items();
    for (const auto& x : list) {
      auto e = rt::as<enemy::Enemy>(x);
      if (auto r = e ? rt::as<enemy::EnemyRenderer>(e->renderer) : nullptr) r->keepAnimations();
    }
  }
}

void ObjectLayerRenderer::updateObjects() {
  orvexfl::OrvexFL::removeAllChildren(rt::Ref<platform::display::DisplayObjectContainer>(this));
  if (!layer) return;
  auto list = layer->objectList->items();
  for (const auto& o : list) addObject(rt::as<world::Object>(o));
}

void ObjectLayerRenderer::add_object(const rt::Ref<orvexfl::events::ObjectEvent>& event) {
  if (event) addObject(event->data.as<world::Object>());
}

void ObjectLayerRenderer::giveSprite(world::Object& o) {
  if (!o.renderer) o.renderer = o.createRenderer();
  o.set_darkness(1);
  if (o.renderer) {
    o.renderer->__dispatcher = rt::Ref<rt::EventDispatcher>(&o);
    o.updateRendererPos(o.xPos, o.yTile, true);
  }
}

void ObjectLayerRenderer::prepareFade(const rt::Ref<DisplayObject>& sprite) {
  auto* l = dynamic_cast<lerps::LerpSpriteFL*>(sprite.get());
  if (!l || dynamic_cast<tiles::render::StaticPlayAnimation*>(sprite.get())) return;
  l->tracks = nullptr;
  l->destroy(nullptr);
  orvexfl::OrvexFL::addEnterFrame(static_cast<orvexfl::EnterFrameHandler*>(l));
}

void ObjectLayerRenderer::fadeOut(const rt::Ref<DisplayObject>& sprite, int32_t frames, bool keepAlpha) {
  auto* l = dynamic_cast<lerps::LerpSpriteBase*>(sprite.get());
  if (keepAlpha && alphaRuns(*sprite)) return;
  if (l)
    l->lerp(rt::make<lerps::AlphaKeyframe>(0), frames, removeLater(sprite));
  else
    orvexfl::OrvexFL::remove(sprite);
}

void ObjectLayerRenderer::addObject(const rt::Ref<world::Object>& o) {
  rt::Ref<AreaRenderer> owner = area.lock();
  if (!o || !owner || o->get_area().get() != static_cast<rt::Object*>(owner->area.get())) return;
  giveSprite(*o);
  rt::Ref<lerps::LerpSpriteBase> r = o->renderer;
  if (!r) return;
  if (r->stageRaw()) {
    // Still shown elsewhere (fading out after the object left, or held by
    // another view): that sprite fades away and the object gets a new one.
    prepareFade(r);
    fadeOut(r, 10, true);
    o->renderer = nullptr;
    giveSprite(*o);
    r = o->renderer;
    if (!r) return;
  }
  rt::Ref<Sprite> s = getLayer(o->getLayer());
  if (o->isBack())
    s->addChildAt(r, 0);
  else
    s->addChild(r);
}

rt::Ref<Sprite> ObjectLayerRenderer::getLayer(int32_t n) {
  if (n <= 0) {
    rt::Ref<AreaRenderer> owner = area.lock();
    return owner ? owner->back : nullptr;
  }
  while (get_numChildren() < n) addChild(rt::make<Sprite>());
  return rt::as<Sprite>(getChildAt(n - 1));
}

void ObjectLayerRenderer::rem_object(const rt::Ref<world::RemoveEvent>& event) {
  if (!event) return;
  rt::Ref<world::Object> o = event->data.as<world::Object>();
  if (!o) return;
  rt::Ref<lerps::LerpSpriteBase> r = o->renderer;
  if (!r || !r->parentRaw()) return;
  platform::display::DisplayObjectContainer* p = r->parentRaw();
  rt::Ref<AreaRenderer> owner = area.lock();
  if (p->parentRaw() != this && !(owner && p == owner->back.get())) return;
  prepareFade(r);
  if (!event->killer) {
    fadeOut(r, 10, false);
    return;
  }
  const bool flag = orvexfl::TouchAdapter::__is_action_key;
  // Traced captures, as above: the object holds the sprite whose fade holds
  // this call. This layer is held weakly: it contains the sprite, and a
  // strong hold from the sprite's own track would keep the whole layer (and
  // its view) alive through display lists the collector cannot see.
  rt::WeakRef<ObjectLayerRenderer> weakSelf(this);
  r->lerp(rt::make<lerps::AlphaKeyframe>(1), 10,
          rt::make<rt::CapturedFunction>(
              std::initializer_list<rt::Dynamic>{rt::Dynamic(event), rt::Dynamic(o), rt::Dynamic(r)},
              [flag, weakSelf](const rt::DynArray& c, rt::Args) {
                if (rt::Ref<ObjectLayerRenderer> self = weakSelf.lock())
                  self->kill(c.get(0).as<world::RemoveEvent>(), c.get(1).as<world::Object>(),
                             c.get(2).as<lerps::LerpSpriteBase>(), flag);
                return rt::Dynamic();
              }));
}

void ObjectLayerRenderer::kill(const rt::Ref<world::RemoveEvent>& event, const rt::Ref<world::Object>& o,
                               const rt::Ref<lerps::LerpSpriteBase>& sprite, bool actionFlag) {
  // The death effect sees the flag of the removal; whatever it held before
  // is in force again afterwards, also when the effect throws.
  orvexfl::transition::ActionKeyScope actionKey(actionFlag);
  CollectLoot::kill(event ? event->element : nullptr, area.lock(), event ? event->killer : nullptr, o, sprite, nullptr);
}

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::ObjectLayerRenderer, "com.tamsinvoll.mining.renderer.ObjectLayerRenderer",
            orvexfl::InitSprite)
void mining::renderer::ObjectLayerRenderer::__reflect(rt::ClassBuilder<ObjectLayerRenderer>& b) {
  using R = ObjectLayerRenderer;
  b.ctor<rt::Ref<AreaRenderer>, rt::Ref<world::ObjectLayer>>()
      .property("area", &R::get_area, &R::set_area)
      .field("layer", &R::layer)
      .method("init", &R::init)
      .method("destroy", &R::destroy)
      .method("updateObjects", &R::updateObjects)
      .method("add_object", &R::add_object)
      .method("addObject", &R::addObject)
      .method("getLayer", &R::getLayer)
      .method("rem_object", &R::rem_object)
      .method("kill", &R::kill);
}
