/*
 * Draws a small map in a tile frame: coloured rectangles for what a concrete radar collects, over
 * an optional clipped floor layer. create reads the element's attributes and picks CenterRadar or
 * OrbitRadar; init then finds the player's area and builds the floor layer, and each frame runs
 * update. There collect feeds rectangles and colour indexes into a Sink, DataSink turns them into
 * tile records in the shared data array, and the palette sheet draws them in one call. Colours
 * come from the element's script functions while those work, otherwise from fixed defaults.
 */
#include "mining/ui/Radar.hpp"

#include <cmath>
#include <optional>

#include "ember/PlayBudget.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/enemy/Enemy.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/ui/CenterRadar.hpp"
#include "mining/ui/OrbitRadar.hpp"
#include "mining/ui/RadarFloorRenderer.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Utils.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/ScissorSprite.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "platform/display/BitmapData.hpp"
#include "platform/display/Graphics.hpp"
#include "runtime/RunBudget.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"
#include "tiles/Tile.hpp"

namespace mining::ui {

// Made on first use by palette and then shared by all radars.
rt::Ref<platform::display::Tilesheet> Radar::dot;
// A draw buffer shared by all radars. update empties it before filling it, so its contents belong
// to the latest update and must not be relied on between frames.
rt::Ref<rt::Array<double>> Radar::data = rt::make<rt::Array<double>>();
rt::Ref<platform::geom::Rectangle> Radar::bounds = rt::make<platform::geom::Rectangle>();
// The radar now on the stage: init sets it and removes the previous one, destroy clears it. It is
// a strong reference, so it keeps that radar alive until then.
rt::Ref<Radar> Radar::instance;

namespace {

const rt::String kId("id"), kTile("tile"), kAnimation("animation"), kPadding("padding"), kCenterOn("centerOn"),
    kScale("scale"), kIncludeTiles("includeTiles"), kIncludeStructures("includeStructures"),
    kIncludeObjects("includeObjects"), kStructureId("structureId"), kObjectId("objectId"), kTileId("tileId"),
    kSave("save"), kFalse("false"), kSingle("single");

// The palette's colours, by colour index.
constexpr int32_t kColours[8] = {0x000000, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

rt::String nameOf(const rt::String& id) { return id.isNull() ? rt::String("(no id)") : id; }

void traceScriptError(const rt::String& error, const rt::String& script) {
  orvex::common::Utils::printExceptionTrace(
      rt::Dynamic(rt::String("Script Error: ") + error + rt::String("\n") + orvex::common::Lang::escape(script)));
}

// A script of the radar's element, run once against the variables: its
// value, or null after a failure (traced).
rt::Dynamic runScript(const rt::String& script, const rt::Ref<rt::DynStringMap>& vars) {
  // Records whether a run budget was already in force before this script started.
  const bool nested = rt::RunBudget::current() != nullptr;
  try {
    return orvexfl::events::EventHandler::_execute(script, vars);
  } catch (const rt::LimitExceeded& e) {
    // Inside an outer run the limit is that run's to handle, so the exception passes through.
    // Swallowing it would let the outer script carry on past its budget.
    if (nested) throw;
    traceScriptError(rt::String(e.what()), script);
  } catch (...) {
    traceScriptError(rt::currentExceptionValue().toString(), script);
  }
  return rt::Dynamic();
}

// The frame tile, or the error that no radar is made without it.
rt::Ref<tiles::Tile> frameTile(const rt::String& name) {
  rt::Ref<tiles::Tile> t = tiles::Tile::_get(name);
  // Called from the constructor's base initialiser, so the throw ends construction before any
  // radar member exists.
  if (!t) rt::throwString(rt::String("No Tile found: ") + (name.isNull() ? rt::String("null") : name));
  return t;
}

// Null when no Main is running or its player is not a Player.
rt::Ref<Player> localPlayer() {
  rt::Ref<Main> main = Main::running();
  return main ? rt::as<Player>(main->player) : nullptr;
}

}  // namespace

// ---- sinks ----

// The redraw's sink: appends the scaled rectangle to `data`.
class Radar::DataSink final : public Radar::Sink {
 public:
  // Holds a reference to the shared array's storage, so data must not be replaced while a sink is
  // alive.
  DataSink(double sx, double sy) : sx_(sx), sy_(sy), out_(Radar::data->items()) {}
  void add(platform::geom::Rectangle& r, int32_t c) override {
    // An index outside 0 to 7 has no palette tile and draws nothing. A colour function can
    // therefore hide something by returning -1.
    if (c < 0 || c > 7) return;
    // Seven values per rectangle: x, y, tile index, then a 2x2 matrix. Palette tiles are 1 by 1,
    // so the matrix diagonal is simply the drawn size. Positions round down and sizes up, so that
    // small things do not vanish: at scale 0.25, x 10 and width 5 give 2 (from 2.5) and 2 (from
    // 1.25).
    out_.push_back(std::floor(r.x * sx_));
    out_.push_back(std::floor(r.y * sy_));
    out_.push_back(c);
    out_.push_back(std::ceil(r.width * sx_));
    out_.push_back(0);
    out_.push_back(0);
    out_.push_back(std::ceil(r.height * sy_));
    ++n;
  }
  int32_t n = 0;

 private:
  double sx_, sy_;
  std::vector<double>& out_;
};

// A callback given by name (drawObjects): called with (rectangle, colour).
class Radar::CallbackSink final : public Radar::Sink {
 public:
  explicit CallbackSink(const rt::Ref<rt::Function>& fn) : fn_(fn) {}
  void add(platform::geom::Rectangle& r, int32_t c) override {
    // With a null callback the collection still runs but reports nothing.
    if (!fn_) return;
    // The callback receives the collector's own rectangle, not a copy, so one that wants to keep
    // the values should copy them.
    rt::Dynamic a[] = {rt::Dynamic(rt::Ref<platform::geom::Rectangle>(&r)), rt::Dynamic(c)};
    fn_->call(rt::Args(a, 2));
  }

 private:
  rt::Ref<rt::Function> fn_;
};

// ---- construction ----

Radar::Radar(const rt::Ref<rt::Xml>& xml, const rt::Ref<rt::DynStringMap>& variables, const rt::String& id,
             const rt::Ref<orvexfl::ContainerSprite>& container, const rt::String& tileName,
             const rt::String& animation, int32_t padding)
    : PlayAnimation(frameTile(tileName), animation.isNull() ? kSingle : animation, 10, true, nullptr), id(id) {
  // Until the padding is taken off below, _width and _height are the full frame size, which the
  // placement needs.
  rt::Ref<tiles::Tile> frame = rt::cast<tiles::Tile>(tile);
  _width = frame->getWidth();
  _height = frame->getHeight();
  set_scaleX(0.5);
  set_scaleY(0.5);
  sprite = rt::make<platform::display::Sprite>();
  sprite->set_x(padding);
  sprite->set_y(padding);
  addChild(sprite);
  const double cw = container ? container->getWidth() : 0, ch = container ? container->getHeight() : 0;
  // The frame is shown at half scale, hence the inner 0.5. In a container 400 wide a frame of 100
  // shows 50 wide, giving (400 - 50) * 0.5 = 175, less one tile size.
  set_x((cw - _width * 0.5) * 0.5 - tiles::Tile::SIZE);
  set_y(ch - _height * 0.5 - tiles::Tile::SIZE);
  // From here on the two fields mean the room inside the frame, in unscaled units: 100 with a
  // padding of 8 leaves 84. canShow and the clip in init rely on this meaning.
  _width -= 2 * padding;
  _height -= 2 * padding;
  if (_width <= 0 || _height <= 0)
    RT_TRACE(rt::Dynamic(rt::String("Radar ") + nameOf(id) + rt::String(": \"padding\" ") +
                         rt::Dynamic(padding).toString() +
                         rt::String(" leaves no room inside the frame; it shows nothing")));
  this->xml = xml;
  palette();
  this->padding = padding;
  // Only the exact text "false" turns the floor off; a missing attribute leaves it on.
  includeTiles = !(xml && xml->get(kIncludeTiles) == kFalse);
  // Reads the xml and id members, so both have to be set by now.
  runScripts(variables);
}

Radar::~Radar() = default;

void Radar::runScripts(const rt::Ref<rt::DynStringMap>& variables) {
  if (!xml) return;
  struct Slot {
    const rt::String& name;
    rt::Ref<rt::Function>& field;
  };
  // Each slot pairs an attribute with a reference to the member it fills, so assigning s.field
  // writes the member itself. The attribute's script is run once, and what it must yield is a
  // function to be called later for colours.
  for (Slot s : {Slot{kStructureId, structure}, Slot{kObjectId, object}, Slot{kTileId, tileid}}) {
    if (!xml->exists(s.name)) continue;
    const rt::String script = xml->get(s.name);
    const rt::Dynamic v = runScript(script, variables);
    s.field = v.as<rt::Function>();
    // A failed script has already been traced and yields null, so only a value of the wrong kind
    // is reported here.
    if (!s.field && !v.isNull())
      RT_TRACE(rt::Dynamic(rt::String("Radar ") + nameOf(id) + rt::String(": \"") + s.name +
                           rt::String("\" gives no function, the default colours apply: ") + v.toString()));
  }
}

const rt::Ref<platform::display::Tilesheet>& Radar::palette() {
  if (!dot) {
    auto image = rt::make<platform::display::BitmapData>(4, 2, false, 0);
    // Index i sits at column i % 4, row i / 4, so 5 is at (1, 1). The tile rectangles are added in
    // the same order, which makes a tile's number equal to its colour index.
    for (int32_t i = 0; i < 8; ++i) image->setPixel(i % 4, i / 4, kColours[i]);
    dot = rt::make<platform::display::Tilesheet>(image);
    for (int32_t i = 0; i < 8; ++i)
      dot->addTileRect(rt::make<platform::geom::Rectangle>(i % 4, i / 4, 1, 1));
  }
  return dot;
}

rt::Ref<Radar> Radar::create(const rt::Ref<rt::Xml>& xml, const rt::Ref<rt::DynStringMap>& variables) {
  if (!xml) rt::throwString(rt::kNullObjectReference);
  const rt::String id = xml->get(kId);
  rt::Ref<orvexfl::Application> app = orvexfl::Application::instance;
  rt::Ref<orvexfl::ContainerSprite> container = app ? app->container : nullptr;
  const rt::String tileName = xml->get(kTile);
  const rt::String animation = xml->exists(kAnimation) ? xml->get(kAnimation) : kSingle;
  int32_t padding = 0;
  if (xml->exists(kPadding)) {
    const rt::String text = xml->get(kPadding);
    // Text that does not parse as an integer counts as no padding.
    if (!text.isNull()) padding = rt::parseInt(text.view()).value_or(0);
  }
  if (xml->exists(kCenterOn)) {
    // Stays 0 when the attribute is absent, while an attribute with null text passes NaN; the two
    // cases reach CenterRadar as different values.
    double scale = 0;
    if (xml->exists(kScale)) {
      const rt::String text = xml->get(kScale);
      scale = text.isNull() ? std::nan("") : rt::parseFloat(text.view());
    }
    // The presence of centerOn alone selects the class. Its script runs once, here, and a failure
    // passes a null centre on.
    const rt::Dynamic centre = runScript(xml->get(kCenterOn), variables);
    return rt::make<CenterRadar>(xml, variables, id, container, tileName, animation, padding, scale, centre);
  }
  return rt::make<OrbitRadar>(xml, variables, id, container, tileName, animation, padding);
}

// ---- colours ----

std::optional<int32_t> Radar::callColour(rt::Ref<rt::Function>& fn, const char* what,
                                        std::initializer_list<rt::Dynamic> args) {
  // Keeps the function alive during its own call, since the script may reassign or clear the field
  // that fn refers to.
  rt::Ref<rt::Function> held = fn;
  // True when no outer run budget is in force, so that a limit hit below belongs to this call
  // alone.
  const bool own = !rt::RunBudget::current();
  std::optional<int32_t> colour;
  // In play a call whose budget runs out is reported by the guard (a
  // switched-off element is not called): dropped like a failing one.
  auto where = [&] {
    return orvexfl::events::EventHandler::scriptPlace(folder, rt::String("radar '" + nameOf(id).std() + "' > " + what));
  };
  try {
    // A true result means that the call ran to its end and colour is set. Otherwise control falls
    // through to the code that drops the function.
    if (ember::PlayBudget::guard(where, [&] { colour = held->call(rt::Args(args.begin(), args.size())).toInt(); }))
      return colour;
  } catch (const rt::LimitExceeded& e) {
    // An outer run has to see its own limit, and the colour function is kept in that case.
    if (!own) throw;
    RT_TRACE(rt::Dynamic(rt::String("Radar ") + nameOf(id) + rt::String(": the \"") + rt::String(what) +
                         rt::String("\" function stopped, the default colours apply: ") + rt::String(e.what())));
  } catch (...) {
    RT_TRACE(rt::Dynamic(rt::String("Radar ") + nameOf(id) + rt::String(": the \"") + rt::String(what) +
                         rt::String("\" function failed, the default colours apply: ") +
                         rt::currentExceptionValue().toString()));
  }
  // Drops the function after one failure, so it is not called and reported again on every frame.
  // The comparison spares a replacement that the script stored in the field during the call.
  if (fn.get() == held.get()) fn = nullptr;
  return std::nullopt;
}

int32_t Radar::getStructureId(const rt::Ref<structure::Structure>& s) { return structureColour(s.get()); }

int32_t Radar::getObjectId(const rt::Ref<world::BaseObject>& o) { return objectColour(o.get()); }

// A function's result is returned unchecked, leaving out-of-range values to the sink. The default
// 3 is yellow in the palette.
int32_t Radar::structureColour(structure::Structure* s) {
  if (structure)
    if (std::optional<int32_t> c =
            callColour(structure, "structureId", {rt::Dynamic(rt::Ref<structure::Structure>(s))}))
      return *c;
  return 3;
}

int32_t Radar::objectColour(world::BaseObject* o) {
  if (object)
    if (std::optional<int32_t> c = callColour(object, "objectId", {rt::Dynamic(rt::Ref<world::BaseObject>(o))}))
      return *c;
  // Defaults by palette index: hostile enemies 1 (red), other enemies 3 (yellow), players 2
  // (green), and everything else, null included, 6 (cyan).
  if (!o) return 6;
  if (auto* e = dynamic_cast<enemy::Enemy*>(o)) return e->_hostile ? 1 : 3;
  return o->isPlayer(false) ? 2 : 6;
}

int32_t Radar::getTileId(int32_t x, int32_t y) {
  // The function is asked before the area is tested, so it can be called with a null area.
  if (tileid) {
    if (std::optional<int32_t> c = callColour(tileid, "tileId", {rt::Dynamic(area), rt::Dynamic(x), rt::Dynamic(y)}))
      return *c;
  }
  if (!area || !area->floor) return -1;
  // Dividing as doubles and flooring keeps negative tiles in the right chunk: x -1 gives chunk -1
  // and local column 15, where integer division would give chunk 0.
  const int32_t cx = static_cast<int32_t>(std::floor(x / 16.0)), cy = static_cast<int32_t>(std::floor(y / 16.0));
  const tiles::Chunk* chunk = area->floor->findChunk(cx, cy);
  if (!chunk) return -1;
  // Cells are stored row by row, 16 to a row: tile (18, 5) is in chunk (1, 0) at 2 + 16 * 5 = 82.
  // A cell whose low byte is 0 counts as empty and gives -1, others give 4 (blue).
  return (chunk->cell((x - 16 * cx) + 16 * (y - 16 * cy)) & 0xFF) != 0 ? 4 : -1;
}

// ---- what is drawn ----

bool Radar::includesStructures() const { return !(xml && xml->get(kIncludeStructures) == kFalse); }
bool Radar::includesObjects() const { return !(xml && xml->get(kIncludeObjects) == kFalse); }

// Tells whether an object is to be left off the radar: one that has a parent, or one whose
// definition says save="false". Anything that is not a world::Object is kept.
bool Radar::skipped(world::BaseObject* o) {
  auto* w = dynamic_cast<world::Object*>(o);
  if (!w) return false;
  if (w->parent) return true;
  world::ObjectInfo* info = w->info.get();
  if (!info) return false;
  // The answer is cached per definition, so the attribute is looked up once until destroy empties
  // the cache. The entry also holds a counted reference to the definition; without it, a freed
  // definition's address could be reused and match a stale answer.
  auto found = unsaved_.find(info);
  if (found == unsaved_.end()) {
    const bool unsaved = info->xml && info->xml->get(kSave) == kFalse;
    found = unsaved_.emplace(info, std::make_pair(rt::Ref<world::ObjectInfo>(info), unsaved)).first;
  }
  return found->second.second;
}

// Runs the same collection as update but hands unscaled rectangles to the callback and draws
// nothing.
void Radar::drawObjects(const rt::Ref<rt::Function>& callback) {
  if (!area || !canShow()) return;
  CallbackSink sink(callback);
  collect(sink);
}

// Concrete radars have to override this and the two scale methods; the base versions are abstract.
void Radar::collect(Sink&) { RT_ABSTRACT(); }
double Radar::getScaleX() { RT_ABSTRACT(); }
double Radar::getScaleY() { RT_ABSTRACT(); }
bool Radar::canShow() {
  // Tested first, so the scale methods are not asked when the padding has used up the frame.
  if (_width <= 0 || _height <= 0) return false;
  const double sx = getScaleX(), sy = getScaleY();
  return std::isfinite(sx) && sx > 0 && std::isfinite(sy) && sy > 0;
}

void Radar::update() {
  // Collecting can run scripts that take this radar off the stage; the extra reference keeps it
  // alive until the method returns.
  rt::Ref<Radar> hold(this);
  // Clearing comes before the checks, so a radar that cannot show goes blank instead of keeping
  // its last picture.
  sprite->get_graphics()->clear();
  data->items().clear();
  __drawn = 0;
  if (!area || !area->renderer || !canShow()) return;
  DataSink sink(getScaleX(), getScaleY());
  collect(sink);
  __drawn = sink.n;
  // The last argument counts array values, not tiles: seven for each rectangle the sink accepted.
  if (sink.n > 0)
    palette()->drawTiles(sprite->get_graphics(), data, false, platform::display::Tilesheet::TILE_TRANS_2x2,
                         7 * sink.n);
}

// ---- stage ----

void Radar::init(const rt::Ref<rt::Event>& event) {
  rt::Ref<Radar> hold(this);
  PlayAnimation::init(event);
  if (instance && instance.get() != this) {
    // The local reference keeps the old radar alive through its removal, because its destroy
    // clears instance.
    rt::Ref<Radar> before = instance;
    orvexfl::OrvexFL::remove(before);
  }
  instance = hold;
  area = nullptr;
  // A player in a vehicle is shown in the vehicle's area. update does not look the area up again,
  // so it stays the one found here.
  if (rt::Ref<Player> p = localPlayer()) area = p->vehicle ? p->vehicle->getArea() : p->getArea();
  if (!area) return;
  if (includeTiles && canShow()) {
    tiles = rt::make<RadarFloorRenderer>(hold);
    tiles->set_scaleX(getScaleX());
    tiles->set_scaleY(getScaleY());
    rt::Ref<orvexfl::Application> app = orvexfl::Application::instance;
    // The clip matches the room inside the padding, so floor tiles cannot be drawn over the
    // frame's border.
    clip_ = rt::make<orvexfl::ScissorSprite>(_width, _height, rt::Ref<platform::display::DisplayObject>(hold),
                                             app ? rt::Dynamic(app->container) : rt::Dynamic(), padding, padding);
    clip_->addChild(tiles);
    // Takes the place of the topmost child and pushes it up by one. The constructor adds sprite
    // last, so the floor ends up just beneath the coloured rectangles.
    addChildAt(clip_, get_numChildren() - 1);
  }
  // Draws at once, so the radar is not empty until the first frame.
  update();
}

void Radar::destroy(const rt::Ref<rt::Event>& event) {
  rt::Ref<Radar> hold(this);
  PlayAnimation::destroy(event);
  // Tested because another radar may already have taken the place.
  if (instance.get() == this) instance = nullptr;
  if (sprite) sprite->get_graphics()->clear();
  data->items().clear();
  area = nullptr;
  unsaved_.clear();
  // The floor layer is dropped with its clip, and init makes a new pair, so returning to the stage
  // does not stack layers.
  if (tiles) {
    if (clip_) orvexfl::OrvexFL::remove(clip_);
    clip_ = nullptr;
    tiles = nullptr;
  }
}

void Radar::advanceFrame(double delta) {
  // The base's frame step may remove the radar, and update still runs afterwards.
  rt::Ref<Radar> hold(this);
  PlayAnimation::advanceFrame(delta);
  update();
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::Radar, "com.tamsinvoll.mining.ui.Radar", tiles::render::PlayAnimation)
void mining::ui::Radar::__reflect(rt::ClassBuilder<Radar>& b) {
  using R = Radar;
  // No constructor is registered; reflected code gets its radars from create. The three colour
  // functions are writable fields, so a script can replace one even while it is being called.
  b.field("id", &R::id)
      .field("sprite", &R::sprite)
      .field("area", &R::area)
      .field("_width", &R::_width)
      .field("_height", &R::_height)
      .field("xml", &R::xml)
      .field("tiles", &R::tiles)
      .field("padding", &R::padding)
      .field("structure", &R::structure)
      .field("object", &R::object)
      .field("tileid", &R::tileid)
      .field("includeTiles", &R::includeTiles)
      .staticField("dot", &R::dot)
      .staticField("data", &R::data)
      .staticField("bounds", &R::bounds)
      .staticField("instance", &R::instance)
      .staticMethod("create", &R::create)
      .method("getTileId", &R::getTileId)
      .method("getStructureId", &R::getStructureId)
      .method("getObjectId", &R::getObjectId)
      .method("update", &R::update)
      .method("init", &R::init)
      .method("destroy", &R::destroy)
      .method("advanceFrame", &R::advanceFrame)
      .method("drawObjects", &R::drawObjects)
      .method("getScaleX", &R::getScaleX)
      .method("getScaleY", &R::getScaleY);
}
