/*
 * Draws a shot and flies it through its area. The constructor builds the centred picture and the
 * hit size, and notes where the shooter stood; init then fires at once or hides the sprite and
 * lets show launch it after the delay. Each step enters through advanceFrame, which runs
 * __advanceFrame inside the projectile's wrap: steer, test for hits, move, then update light,
 * scale and tint. The projectile holds the true pixel position, speed and remaining range, and the
 * sprite is moved by the same amounts, so both must change together. The area is held weakly and
 * locked at each use, so it may be gone at any step.
 */
#include "mining/world/ProjectileRenderer.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "lerp/AlphaKeyframe.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/seam/Session.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Light.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/Projectile.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "orvexfl/GlowSprite.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/PriorityManager.hpp"
#include "orvexfl/TileDrawer.hpp"
#include "orvexfl/WindowCount.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Stage.hpp"
#include "platform/geom/ColorTransform.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/Math.hpp"
#include "tiles/EmptyTile.hpp"
#include "tiles/Tile.hpp"
#include "tiles/render/PlayAnimation.hpp"
#include "tiles/render/TileOffsetRenderer.hpp"

namespace mining::world {

// When set, this replaces the built-in random source in drawRandom, which makes the choice of tile
// variant repeatable.
rt::Ref<rt::Function> ProjectileRenderer::random;

namespace {

constexpr int32_t kTile = 16;
constexpr int32_t kHalf = 8;

int32_t projectileRendererRoundHalfUp(double v) { return rt::floatToInt(std::floor(v + 0.5)); }

// The tile nearest to a pixel position, halves going up: 7 gives 0, 8 gives 1, -8 gives 0 and -9
// gives -1.
int32_t tileOf(int32_t pixel) { return rt::floatToInt(std::floor(pixel / static_cast<double>(kTile) + 0.5)); }

int32_t projectileRendererSignOf(double v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// The result lies in 0..1 with 1 included, whatever the replaceable source returns; NaN and
// infinities count as 0. Callers that scale it to an index must cap the result.
double drawRandom() {
  const double r = ProjectileRenderer::random ? ProjectileRenderer::random->call({}).toFloat() : rt::Math::random();
  return std::isfinite(r) ? std::clamp(r, 0.0, 1.0) : 0.0;
}

}  // namespace

ProjectileRenderer::ProjectileRenderer(const rt::Ref<Projectile>& p, const rt::Ref<rt::Object>& a) : projectile(p) {
  if (!projectile) rt::throwString(rt::kNullObjectReference);
  Projectile& pr = *projectile;

  // The drawer: the tile, one of its variants, or nothing to draw.
  rt::Ref<rt::Object> drawer;
  if (rt::Ref<tiles::Tile> tile = tiles::Tile::get(pr.tile)) {
    drawer = tile;
    if (pr.frames >= 1) {
      // The cap is needed because drawRandom can return exactly 1: with 4 frames, 0.99 gives 3,
      // but 1.0 would give 4, one past the last variant.
      const int32_t offset = std::min(rt::floatToInt(std::floor(drawRandom() * pr.frames)), pr.frames - 1);
      drawer = rt::make<tiles::render::TileOffsetRenderer>(rt::Dynamic(tile), offset, 0);
    }
  } else {
    drawer = tiles::EmptyTile::get();
  }
  glow = pr.hasFlag(Projectile::GLOW);
  if (pr.scale > 0) {
    set_scaleY(pr.scale);
    set_scaleX(pr.scale);
  }

  // Measured on the drawer, before any scale or rotation; the sizes serve both to centre the
  // picture and as the fallback hit size.
  const int32_t tileW = orvexfl::TileDrawer::widthOf(rt::Dynamic(drawer), 0, 0);
  const int32_t tileH = orvexfl::TileDrawer::heightOf(rt::Dynamic(drawer), 0, 0);
  rt::Ref<platform::display::DisplayObject> picture;
  if (!pr.animation.isNull()) {
    play = rt::make<tiles::render::PlayAnimation>(drawer, pr.animation, pr.fps, true, nullptr);
    picture = play;
  } else {
    picture = item::ItemInfo::_createIcon(rt::Dynamic(drawer));
  }
  // Shifts the picture so that its middle lies on the sprite's origin, which scaling, mirroring
  // and rotation turn about. Odd sizes round up: 15 and 16 both give -8.
  picture->set_x(-std::floor(tileW * 0.5 + 0.5));
  picture->set_y(-std::floor(tileH * 0.5 + 0.5));
  // The shot's own tint is handed the picture, not this sprite, because applyWaterTint writes the
  // sprite's own colour transform.
  pr.tint(picture);
  addChild(picture);
  area = rt::as<Area>(a);

  // The sprite's origin is the shot's centre, half a tile right of and below xPos and yPos. Later
  // moves add differences to the sprite position instead of setting it afresh.
  set_x(kHalf + pr.xPos);
  set_y(kHalf + pr.yPos);
  // Pictures face left: a shot flying right is mirrored.
  if (pr.rotate == 0) set_scaleX(std::fabs(pr.dy) < 0.001 && pr.dx > 0 ? -get_scaleY() : get_scaleY());

  scaleTo = pr.scaleTo;
  overlap = pr.overlap;
  homing = pr.hasFlag(Projectile::HOMING);
  if (pr.light)
    light = rt::make<Light>(pr.light, projectileRendererRoundHalfUp(get_x()), projectileRendererRoundHalfUp(get_y()));

  start_x = tileOf(pr.xPos);
  start_y = tileOf(pr.yPos);
  // A size given by the projectile wins, even one below a tile. Otherwise the picture's size
  // counts, but at least 16 each way: a 10 by 24 tile gives 16 by 24.
  _width = pr.width >= 1 ? pr.width : std::max(tileW, kTile);
  _height = pr.height >= 1 ? pr.height : std::max(tileH, kTile);
  if (pr.rotate != 0) {
    set_rotation(pr.rotate);
    rotatedSize(pr.rotate, _width, _height);
  }

  // Noted for preFire, which compares them with the shooter's place and facing at launch. Without
  // a player as shooter they stay unset here and preFire does nothing.
  if (rt::Ref<world::Object> s = shooter()) {
    spawner_x = s->xPos;
    spawner_y = s->yTile;
    spawner_facing = facingOf(s);
  }
}

ProjectileRenderer::~ProjectileRenderer() = default;

void ProjectileRenderer::rotatedSize(double degrees, int32_t& w, int32_t& h) {
  // The bounding box of the turned rectangle, so a turned shot's hit box
  // never shrinks below what it covers (quarter turns swap the sides).
  const double r = degrees * M_PI / 180.0;
  const double c = std::fabs(std::cos(r)), s = std::fabs(std::sin(r));
  // Copies, because w is overwritten before h is worked out. 32 by 8 turned 90 degrees becomes 8
  // by 32; turned 45 degrees it becomes 28 by 28.
  const double ow = w, oh = h;
  w = projectileRendererRoundHalfUp(c * ow + s * oh);
  h = projectileRendererRoundHalfUp(s * ow + c * oh);
}

// Null unless the spawner is a player. A riding player is replaced by the vehicle, so the shot
// follows the vehicle's place and facing.
rt::Ref<world::Object> ProjectileRenderer::shooter() const {
  if (!projectile) return nullptr;
  rt::Ref<mining::Player> player = rt::as<mining::Player>(projectile->get_spawner());
  if (!player) return nullptr;
  if (player->vehicle) return player->vehicle;
  return player;
}

// The sign of the horizontal scale of the object's sprite; an object that is missing or has no
// renderer counts as 1.
int32_t ProjectileRenderer::facingOf(const rt::Ref<world::Object>& o) {
  if (!o || !o->renderer) return 1;
  return projectileRendererSignOf(o->renderer->get_scaleX());
}

// ---- drawing ----------------------------------------------------------------------

void ProjectileRenderer::__renderGL(platform::render::RenderSession& rs) {
  if (glow)
    orvexfl::GlowSprite::makeGlow([this](platform::render::RenderSession& r) { superRenderGL(r); }, rs);
  else
    superRenderGL(rs);
}

// Names the base class outright, so the glow callback draws the plain sprite instead of entering
// __renderGL again.
void ProjectileRenderer::superRenderGL(platform::render::RenderSession& rs) { LerpSpriteFL::__renderGL(rs); }

// Blends the multipliers from 1 at the surface towards 40, 159 and 238 parts of 255 at 64 rows
// deep. At 32 rows k is 0.5, giving about 0.58, 0.81 and 0.97. The negated test sends NaN to the
// untinted case too.
void ProjectileRenderer::waterTint(double rows, double& red, double& green, double& blue) {
  const double k = rows / 64.0;
  if (!(k > 0)) {
    red = green = blue = 1;
    return;
  }
  red = 1 - k + k * 40.0 / 255.0;
  green = 1 - k + k * 159.0 / 255.0;
  blue = 1 - k + k * 238.0 / 255.0;
}

// The factors start at 1, so a shot that has left the water, or has no area, gets its plain
// colours back.
void ProjectileRenderer::updateTint() {
  double red = 1, green = 1, blue = 1;
  rt::Ref<Area> a = area.lock();
  if (a && projectile) {
    const int32_t tx = tileOf(projectile->xPos), ty = tileOf(projectile->yPos);
    if (a->isWater(tx, ty)) waterTint(static_cast<double>(ty) - a->waterLevel, red, green, blue);
  }
  applyWaterTint(red, green, blue);
}

void ProjectileRenderer::applyWaterTint(double red, double green, double blue) {
  // Written only when it changes: the transform is copied in, so one kept
  // object serves every step.
  if (red == tintRed_ && green == tintGreen_ && blue == tintBlue_) return;
  if (!tint_) tint_ = getColorTransform();
  // The whole transform is written at once, so alpha and offsets are refreshed from the current
  // values first; otherwise the kept object would bring back those of an earlier call.
  const platform::display::Tint& now = colorTint();
  tint_->alphaMultiplier = now.am;
  tint_->redOffset = now.ro;
  tint_->greenOffset = now.go;
  tint_->blueOffset = now.bo;
  tint_->alphaOffset = now.ao;
  tint_->redMultiplier = red;
  tint_->greenMultiplier = green;
  tint_->blueMultiplier = blue;
  setColorTransform(*tint_);
  tintRed_ = red;
  tintGreen_ = green;
  tintBlue_ = blue;
}

// ---- stage and frame hub ----------------------------------------------------------

void ProjectileRenderer::init(const rt::Ref<rt::Event>& event) {
  // Firing runs event handlers that may drop the last other reference to this sprite; hold keeps
  // it alive until the method ends.
  rt::Ref<ProjectileRenderer> hold(this);
  LerpSpriteFL::init(event);
  // The firing sequence starts once: the projectile layer puts its sprites
  // on the stage again whenever it rejoins it, and a second start would
  // send the shot to the other players again and fly it a launch step more
  // (its waiting keyframe runs on meanwhile).
  if (!started_) {
    started_ = true;
    // A delay of 6 or more is split so that the sound comes 5 frames ahead of the shot. With 20,
    // the sprite waits 15 frames, show plays the sound and waits 5 more, and the second show
    // launches.
    if (projectile->delay < 6) {
      onFire();
      spawn();
    } else {
      // Hidden while it waits; the alpha keyframe only counts the frames.
      set_visible(false);
      // The wait is taken from delay before the next line lowers it to 5, the share that show
      // still has to wait.
      lerp(rt::make<lerps::AlphaKeyframe>(1.0), projectile->delay - 5, rt::self(this, &ProjectileRenderer::show));
      projectile->delay = 5;
    }
  }
  rt::Ref<world::Object> spawner = projectile->get_spawner();
  if (!seam::Session::live().running() && orvexfl::WindowCount::window_ct > 0 && spawner &&
      !spawner->isPlayer()) {
    // The hub runs nothing while the world is paused; the stage's own frame
    // keeps an enemy's shot flying through the pause.
    if (!frameListener_) frameListener_ = rt::self(this, &ProjectileRenderer::handle_frame);
    // The function is kept in frameListener_ because destroy must hand over the same one to remove
    // it.
    platform::Lib::stage()->addEventListener(rt::Event::ENTER_FRAME, frameListener_, false,
                                             orvexfl::PriorityManager::priority + 1);
  }
  if (light)
    if (rt::Ref<Area> a = area.lock()) light->addToArea(a);
  updateTint();
}

void ProjectileRenderer::destroy(const rt::Ref<rt::Event>& event) {
  LerpSpriteFL::destroy(event);
  if (frameListener_) platform::Lib::stage()->removeEventListener(rt::Event::ENTER_FRAME, frameListener_);
  if (light) {
    rt::Ref<Area> a = area.lock();
    // The light is removed only if it still belongs to this area; one that is already out or in
    // another area is left alone.
    if (a && light->get_area().get() == a.get()) light->removeFromArea(a);
  }
}

// Acts only during a pause, since the hub drives the shot otherwise and it would advance twice a
// frame.
void ProjectileRenderer::handle_frame(const rt::Dynamic&) {
  if (Main::isPaused()) enter_frame(orvexfl::OrvexFL::frameTime);
}

// While a window is open, a shot in an area with a negative __id is not advanced from here;
// canAdvanceModal answers true for just that case.
void ProjectileRenderer::enter_frame(double delta) {
  if (orvexfl::WindowCount::window_ct != 0 && projectile)
    if (rt::Ref<Area> pa = projectile->getArea(); pa && pa->__id < 0) return;
  LerpSpriteFL::enter_frame(delta);
}

bool ProjectileRenderer::canAdvanceModal() {
  if (orvexfl::WindowCount::window_ct != 0 && projectile)
    if (rt::Ref<Area> pa = projectile->getArea()) return pa->__id < 0 ? true : LerpSpriteFL::canAdvanceModal();
  return LerpSpriteFL::canAdvanceModal();
}

void ProjectileRenderer::advanceFrame(double delta) {
  // A step can remove the shot from its area, so both the sprite and the projectile are held until
  // wrap returns.
  rt::Ref<ProjectileRenderer> hold(this);
  rt::Ref<Projectile> p = projectile;
  p->wrap([this, delta] { __advanceFrame(delta); });
}

// ---- firing ---------------------------------------------------------------------------

void ProjectileRenderer::show() {
  rt::Ref<ProjectileRenderer> hold(this);
  Projectile& pr = *projectile;
  // Checked at both stages of the delay, so a shot that may no longer be fired is removed either
  // before its sound or just before launch.
  if (!pr.canFire()) {
    if (rt::Ref<Area> pa = pr.getArea()) pa->removeProjectile(projectile);
    return;
  }
  if (pr.delay < 1) {
    // Must come before spawn: __advanceFrame returns early for an invisible sprite, and the launch
    // step would not move it.
    set_visible(true);
    preFire();
    if (play) play->setFrame(0);
    spawn();
  } else {
    lerp(rt::make<lerps::AlphaKeyframe>(1.0), pr.delay, rt::self(this, &ProjectileRenderer::show));
    onFire();
    // Zero sends the next call of show into the launch branch.
    pr.delay = 0;
  }
}

void ProjectileRenderer::onFire() {
  if (!projectile->fire_sfx.isNull())
    orvexfl::adv::sound::Sound::playLoc(projectile->fire_sfx, rt::Ref<platform::display::DisplayObject>(this));
}

// Carries a delayed shot along with its shooter: if the shooter went from x 100 to 112 during the
// wait, shot and sprite move by 12. A shooter that turned round meanwhile also mirrors the picture
// and reverses dx.
void ProjectileRenderer::preFire() {
  rt::Ref<world::Object> s = shooter();
  if (!s) return;
  Projectile& pr = *projectile;
  const int32_t ddx = s->xPos - spawner_x, ddy = s->yTile - spawner_y;
  pr.xPos += ddx;
  set_x(get_x() + ddx);
  pr.yPos += ddy;
  set_y(get_y() + ddy);
  if (facingOf(s) != spawner_facing) {
    set_scaleX(-get_scaleX());
    pr.dx = -pr.dx;
  }
}

void ProjectileRenderer::spawn() {
  rt::Ref<ProjectileRenderer> hold(this);
  rt::Ref<Projectile> p = projectile;
  p->wrap([this, &p] {
    if (rt::Ref<Area> a = area.lock())
      a->dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(rt::Atom(Area::FIRE_PROJECTILE), rt::Dynamic(p)));
  });
  // The fire event goes out first, so its listeners see the launch position. This step then covers
  // four units of delta, so a dx of 3 moves the shot 12 pixels if its range allows.
  advanceFrame(4);
  p->runEvent(rt::String("spawn"));
}

// ---- flight ---------------------------------------------------------------------------

void ProjectileRenderer::__advanceFrame(double delta) {
  // Comes before the visibility check so that it also runs for a hidden shot that is still
  // waiting.
  LerpSpriteBase::advanceFrame(delta);
  if (!get_visible() || !parentRaw() || stopped) return;
  Projectile& pr = *projectile;
  if (homing) steer();

  // The range is used up by the move further down, so the shot stays at its last place until the
  // next step removes it here. The area is asked for again afterwards, as removal may change the
  // answer.
  if (rt::Ref<Area> pa = pr.getArea(); pa && pr.range <= 0) pa->removeProjectile(projectile);
  if (rt::Ref<Area> pa = pr.getArea()) {
    if (testStep(pa)) {
      stopped = true;
      return;
    }
  }

  double mx = pr.dx * delta, my = pr.dy * delta;
  // The move is cut to the range left, keeping its direction: a move of 6 and 8 is 10 long, so
  // with 4 left it shrinks to 2.4 and 3.2 and the range becomes 0.
  const double d = std::sqrt(mx * mx + my * my);
  if (d > pr.range) {
    const double f = d > 0 ? pr.range / d : 0;
    mx *= f;
    my *= f;
    pr.range = 0;
  } else {
    pr.range -= d;
  }
  // Splits a move into whole pixels and a remainder kept for the next step. The remainder stays in
  // 0..1, so one carry is enough: 2.6 with 0.5 kept moves 3 and keeps 0.1. Floor makes it work
  // leftwards too: -0.3 moves -1 and keeps 0.7.
  auto carry = [](double m, double& partial) {
    int32_t i = rt::floatToInt(std::floor(m));
    partial += m - i;
    if (partial >= 1) {
      i += 1;
      partial -= 1;
    }
    return i;
  };
  const int32_t ix = carry(mx, partialX), iy = carry(my, partialY);
  // A move longer than kLongestUntestedMove is tested for objects at even
  // places along its way (the place it ends is tested as the next step
  // starts, as every place is): a creature standing between two places a
  // frame apart is hit, not passed over. The shot stops where it hit.
  const int32_t x0 = pr.xPos, y0 = pr.yPos;
  // The longer axis divided by kLongestUntestedMove, rounded up. A move up to that length gives at
  // most 1 part and skips the loop; one pixel more gives 2 and tests the midpoint.
  const int32_t parts = (std::max(std::abs(ix), std::abs(iy)) + kLongestUntestedMove - 1) / kLongestUntestedMove;
  for (int32_t k = 1; k < parts; ++k) {
    rt::Ref<Area> pa = pr.getArea();
    if (!pa) break;
    // Each place is measured from the start of the move, so rounding errors do not add up along
    // the way.
    const int32_t sx = x0 + static_cast<int32_t>(std::lround(static_cast<double>(ix) * k / parts));
    const int32_t sy = y0 + static_cast<int32_t>(std::lround(static_cast<double>(iy) * k / parts));
    set_x(get_x() + (sx - pr.xPos));
    set_y(get_y() + (sy - pr.yPos));
    pr.xPos = sx;
    pr.yPos = sy;
    if (testObjects(pa)) {
      stopped = true;
      return;
    }
  }
  // Covers what is left after the last tested place, or the whole move if the loop did not run,
  // and ends exactly at x0 + ix and y0 + iy.
  set_x(get_x() + (x0 + ix - pr.xPos));
  set_y(get_y() + (y0 + iy - pr.yPos));
  pr.xPos = x0 + ix;
  pr.yPos = y0 + iy;

  rt::Ref<Area> a = area.lock();
  renderer::AreaRenderer::updateLoop(rt::Ref<platform::display::DisplayObject>(this), a);
  if (light) {
    const int32_t lx = projectileRendererRoundHalfUp(get_x()), ly = projectileRendererRoundHalfUp(get_y());
    if (lx != light->x || ly != light->y) light->setPosition(lx, ly);
  }
  if (!std::isnan(scaleTo)) {
    // Geometric from 1 at launch to scaleTo at the end of the range; a shot
    // without a range to measure keeps scale 1.
    double s = 1;
    // With scaleTo 4 and half the range flown, the scale is 4 to the power 0.5, which is 2. A
    // negative scaleTo gives NaN for a fractional power, which the next line turns into 1.
    if (pr.fullRange > 0) s = std::pow(scaleTo, (pr.fullRange - pr.range) / pr.fullRange);
    if (!std::isfinite(s)) s = 1;
    set_scaleY(s);
    set_scaleX(s);
  }
  updateTint();
}

// Turns the shot towards the nearest enemy in reach without changing its speed. The new heading is
// the even mix of the old one and the direction to the target.
void ProjectileRenderer::steer() {
  rt::Ref<Area> a = area.lock();
  if (!a || !a->objects) return;
  Projectile& pr = *projectile;
  const double speed = std::sqrt(pr.dx * pr.dx + pr.dy * pr.dy);
  // A shot standing still has no heading to turn.
  if (!(speed > 0)) return;
  rt::Ref<platform::geom::Rectangle> r = getRectangle();
  const double cx = r->x + r->width * 0.5, cy = r->y + r->height * 0.5;
  const double reach = pr.fullRange * 0.5;
  // Half the full range is added on each side, not half of what is left, so the search area does
  // not shrink in flight: a 16 wide box with fullRange 200 becomes 216 wide.
  r->setTo(r->x - reach, r->y - reach, r->width + 2 * reach, r->height + 2 * reach);

  double best = 0, bx = 0, by = 0;
  bool found = false;
  a->objects->getObjects(
      *r,
      [&](const rt::Ref<orvex::pack::Boundable>& b, const rt::Ref<platform::geom::Rectangle>&) {
        // The cast is unchecked, so the area's objects must be world::Object instances.
        auto* o = static_cast<world::Object*>(b.get());
        const rt::Ref<world::Object> held(o);
        if (!o->getHitbox()->intersects(*r)) return false;
        if (!isEnemy(held, o->getLayer())) return false;
        rt::Ref<platform::geom::Rectangle> bounds = o->getBounds();
        const double ox = bounds->x + bounds->width * 0.5, oy = bounds->y + bounds->height * 0.5;
        const double dist = (ox - cx) * (ox - cx) + (oy - cy) * (oy - cy);
        // Squared distances are enough to compare. The found flag is needed because best starts at
        // 0, which no distance could undercut.
        if (!found || dist < best) {
          found = true;
          best = dist;
          bx = ox;
          by = oy;
        }
        // False for every candidate, since the nearest is known only after all have been looked
        // at.
        return false;
      },
      nullptr, overlap);
  // A target on the shot's own centre gives no direction.
  if (!found || !(best > 0)) return;
  const double len = std::sqrt(best);
  const double tx = (bx - cx) / len, ty = (by - cy) / len;
  // At speed 5, flying right with the target straight below, the mix is 0.5 and 0.5; brought back
  // to length 5, dx and dy are about 3.54 each.
  const double nx = 0.5 * tx + 0.5 * pr.dx / speed, ny = 0.5 * ty + 0.5 * pr.dy / speed;
  const double n = std::sqrt(nx * nx + ny * ny);
  // A target exactly behind cancels the old heading and leaves no length to divide by, so the shot
  // turns straight to it.
  if (n == 0) {
    pr.dx = tx * speed;
    pr.dy = ty * speed;
  } else {
    pr.dx = nx / n * speed;
    pr.dy = ny / n * speed;
  }
}

}  // namespace mining::world

RT_REGISTER(mining::world::ProjectileRenderer, "com.tamsinvoll.mining.world.ProjectileRenderer", lerps::LerpSpriteFL)
void mining::world::ProjectileRenderer::__reflect(rt::ClassBuilder<ProjectileRenderer>& b) {
  using R = ProjectileRenderer;
  // The strings are the names found at run time and are independent of the C++ names. The area
  // goes through its getter and setter because the member is a weak reference.
  b.ctor<rt::Ref<Projectile>, rt::Ref<rt::Object>>()
      .field("projectile", &R::projectile)
      .property("area", &R::get_area, &R::set_area)
      .field("stopped", &R::stopped)
      .field("light", &R::light)
      .field("homing", &R::homing)
      .field("spawner_x", &R::spawner_x)
      .field("spawner_y", &R::spawner_y)
      .field("spawner_facing", &R::spawner_facing)
      .field("partialX", &R::partialX)
      .field("partialY", &R::partialY)
      .field("scaleTo", &R::scaleTo)
      .field("glow", &R::glow)
      .field("overlap", &R::overlap)
      .field("start_x", &R::start_x)
      .field("start_y", &R::start_y)
      .field("_width", &R::_width)
      .field("_height", &R::_height)
      .field("hitObjects", &R::hitObjects)
      .field("play", &R::play)
      .staticField("random", &R::random)
      .method("init", &R::init)
      .method("destroy", &R::destroy)
      .method("canAdvanceModal", &R::canAdvanceModal)
      .method("advanceFrame", &R::advanceFrame)
      .method("enter_frame", &R::enter_frame)
      .method("handle_frame", &R::handle_frame)
      .method("spawn", &R::spawn)
      .method("show", &R::show)
      .method("onFire", &R::onFire)
      .method("preFire", &R::preFire)
      .method("__advanceFrame", &R::__advanceFrame)
      .method("getRectangle", &R::getRectangle)
      .method("isEnemy", &R::isEnemy)
      .method("hit", &R::hit)
      .method("__hit", &R::__hit)
      .method("updateTint", &R::updateTint);
}
