// The structure's sprite: which kind the definition asks for, where it stands
// in area pixels (centred on the footprint, shifted by the offsets, mirrored
// in place), how it follows the seam of a looping area, and how it is made
// anew when the definition changes. What it plays is structure/Animation.cpp.
//
// Position: x = xPos + offsetX + cx, where cx centres a tile graphic
// narrower or wider than the footprint (rounded half up; 0 with
// centerX="false"); y = yPos + offsetY + 16 - height, so a sprite as high as
// the footprint ends at the bottom of the tile row at yPos. flip="true"
// mirrors the sprite (scaleX = -scaleY) and moves it right by the tile
// width, so the mirrored picture covers the same box.

#include "mining/structure/Structure.hpp"

#include <cmath>
#include <optional>

#include "mining/Main.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/FloatingRenderer.hpp"
#include "mining/renderer/SpiritRenderer.hpp"
#include "mining/world/Area.hpp"
#include "orvexfl/TileDrawer.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Event.hpp"
#include "tiles/render/PlayAnimation.hpp"
#include "tiles/render/StaticPlayAnimation.hpp"
#include "tiles/render/TileAnimationRenderer.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"

namespace mining::structure {

namespace {

constexpr int32_t kTile = 16;

const rt::String& kTrue() {
  static const rt::String s("true");
  return s;
}

// What the tile graphic answers to getTileWidth with two null arguments.
int32_t renderTileWidthOf(const rt::Dynamic& tile) {
  if (tile.isNull()) return 0;
  return orvexfl::TileDrawer::widthOf(tile, 0, 0);
}

bool flipped(const Structure& s) {
  static const rt::String kFlip("flip");
  return s.info && s.info->xml && s.info->xml->get(kFlip) == kTrue();
}

// The sprite's place by the position rule, mirrored when the definition says so.
void place(Structure& s, platform::display::DisplayObject& sprite) {
  double x = s.getRendererX();
  sprite.set_y(s.getRendererY());
  if (flipped(s)) {
    sprite.set_scaleX(-sprite.get_scaleY());
    x += renderTileWidthOf(s.info->tile);
  }
  sprite.set_x(x);
}

int32_t centring(const Structure& s) {
  static const rt::String kCenterX("centerX");
  if (!s.info) return 0;
  if (s.info->xml && s.info->xml->get(kCenterX) == rt::String("false")) return 0;
  return static_cast<int32_t>(std::floor((s.info->width - renderTileWidthOf(s.info->tile)) * 0.5 + 0.5));
}

}  // namespace

int32_t Structure::getRendererX() const { return centring(*this) + (info ? info->offsetX : 0) + xPos; }

int32_t Structure::getRendererY() const {
  return (info ? info->offsetY : 0) + yPos + kTile - (info ? info->height : 0);
}

rt::Ref<platform::display::DisplayObject> Structure::getRenderer() {
  if (renderer) return renderer;
  rt::Ref<platform::display::DisplayObject> made = createRenderer();
  if (!made) return nullptr;
  renderer = made;
  place(*this, *made);
  updateRendererLoop();
  addOverlay(made, true);
  if (rt::as<tiles::render::PlayAnimation>(made)) animationUpdated(made);
  // A structure whose sprite leaves the display stops its looping sound.
  rt::WeakRef<Structure> self(rt::Ref<Structure>(this));
  made->addEventListener(rt::Event::REMOVED_FROM_STAGE, rt::nativeFunction([self](rt::Args) {
                           if (rt::Ref<Structure> s = self.lock()) s->stopSFX();
                           return rt::Dynamic();
                         }));
  // The "initRenderer" script runs as game logic, so that what it changes
  // is replicated like a player's doing.
  orvexfl::transition::ActionKeyScope actionKey(true);
  runEvent(rt::String("initRenderer"));
  return renderer;
}

rt::Ref<platform::display::DisplayObject> Structure::createRenderer() {
  if (!info) return rt::make<platform::display::Sprite>();
  static const rt::String kFps("fps");
  const rt::String animationName = getIdle();
  const double fps = info->xml && info->xml->exists(kFps) ? rt::parseFloat(info->xml->get(kFps).view()) : 10.0;
  rt::Ref<mining::Main> app = mining::Main::running();
  const rt::Ref<rt::Object> player = app ? app->player : nullptr;
  // Only a scripted transparency reads the variables here; without one the
  // binding waits while the map was never made (see VarsStep).
  static const rt::String kAlpha("alpha");
  rt::Ref<rt::DynStringMap> v;
  if ((info->xml && info->xml->exists(kAlpha)) || !putOffVars(VarsStep(player))) v = getVars(player);
  // The idle animation plays once, then checkIdle picks the next one.
  return makeRenderer(rt::Ref<rt::Object>(this), info->xml, info->tile, animationName, fps, false, v,
                      rt::self(this, &Structure::checkIdle));
}

rt::Ref<platform::display::DisplayObject> Structure::makeRenderer(
    const rt::Ref<rt::Object>& owner, const rt::Ref<orvexfl::IXml>& element, const rt::Dynamic& tileValue,
    const rt::String& animationName, double fps, bool loop, const rt::Ref<rt::DynStringMap>& v,
    const rt::Ref<rt::Function>& onComplete, double alignX, double alignY) {
  static const rt::String kRenderer("renderer"), kWaterLine("waterLine"), kRotate("rotate"), kAlpha("alpha"),
      kFloating("floating"), kSpirit("spirit"), kStatic("static");
  const rt::String kind = element ? element->get(kRenderer) : rt::String();
  const rt::Ref<rt::Object> tile = tileValue.as<rt::Object>();
  // A rate that is not a number plays at the default rate rather than
  // standing still and ending every frame.
  if (std::isnan(fps)) fps = 10;
  rt::Ref<platform::display::DisplayObject> sprite;
  if (kind == kFloating) {
    const rt::String line = element->get(kWaterLine);
    const std::optional<int32_t> parsed = line.isNull() ? std::nullopt : rt::parseInt(line.view());
    sprite = rt::make<renderer::FloatingRenderer>(parsed.value_or(0), tile, animationName, fps, loop, onComplete,
                                                  alignX, alignY);
  } else if (kind == kSpirit) {
    sprite = rt::make<renderer::SpiritRenderer>(tile, animationName, fps, loop, onComplete, alignX, alignY);
  } else if (kind == kStatic) {
    sprite = rt::make<tiles::render::StaticPlayAnimation>(tile, animationName, fps, loop, onComplete, alignX, alignY);
  } else if (fps != 0) {
    sprite = rt::make<tiles::render::PlayAnimation>(tile, animationName, fps, loop, onComplete, alignX, alignY);
  } else {
    auto still = rt::make<tiles::render::TileAnimationRenderer>(tile, 1.0);
    still->setAnimation(animationName, alignX, alignY);
    sprite = still;
  }
  if (element && element->get(kRotate) == kTrue()) sprite->set_rotation(90);
  if (element && element->exists(kAlpha) && v) _updateAlpha(owner, sprite, element, v);
  return sprite;
}

void Structure::updateRendererPos() {
  if (!renderer) return;
  place(*this, *renderer);
  updateRendererLoop();
}

void Structure::updateRendererLoop() {
  if (!renderer) return;
  const double before = renderer->get_x();
  renderer::AreaRenderer::updateLoop(renderer, rt::as<world::Area>(area.lock()));
  const double after = renderer->get_x();
  if (after == before || !tileMap) return;
  // The overlays drawn in the area's layer follow the wrap; those inside
  // the sprite move with it anyway.
  for (const rt::String& key : tileMap->keys()) {
    auto overlay = tileMap->get(key).as<platform::display::DisplayObject>();
    if (overlay && overlay->parentRaw() != renderer.get()) overlay->set_x(after - before + overlay->get_x());
  }
}

void Structure::updateRenderer() {
  rt::Ref<platform::display::DisplayObject> old = renderer;
  rt::Ref<platform::display::DisplayObjectContainer> parent = old ? old->get_parent() : nullptr;
  if (!parent) {
    renderer = nullptr;
    return;
  }
  const int32_t at = parent->getChildIndex(old);
  // Leaving the display runs the old sprite's own clean-up (its sound stops).
  parent->removeChild(old);
  renderer = nullptr;
  rt::Ref<platform::display::DisplayObject> made = getRenderer();
  if (made) parent->addChildAt(made, std::min(at, parent->get_numChildren()));
}

}  // namespace mining::structure
