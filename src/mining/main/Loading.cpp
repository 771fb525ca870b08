// The game shell's loading: a save slot (or an empty one, a new game) made
// into a running game, the area switch and the player swap, and the lookups
// of the local and remote players.
#include "mining/Main.hpp"

#include <array>
#include <cmath>
#include <utility>

#include "lerp/LerpSpriteFL.hpp"
#include "mining/Player.hpp"
#include "mining/State.hpp"
#include "mining/enemy/EnemyRenderer.hpp"
#include "mining/familiar/FamiliarHandler.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/network/Client.hpp"
#include "mining/network/Server.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/DarkLight.hpp"
#include "mining/renderer/Parallax.hpp"
#include "mining/renderer/PlayerObjectRenderer.hpp"
#include "mining/ui/MoveTooltip.hpp"
#include "mining/ui/PlayerGUI.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/ItemObject.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleRenderer.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Utils.hpp"
#include "orvexfl/FramebufferSprite.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/WindowCount.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "orvexfl/ui/Popup.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/geom/Point.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/ByName.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"
#include "tiles/Tile.hpp"
#include "tiles/render/FloorRenderer.hpp"

namespace mining {

using orvexfl::adv::ModHandler;
using rt::Dynamic;
using rt::String;

namespace {

// Puts a value back when the scope ends, however it ends.
template <typename T>
class Restore {
 public:
  explicit Restore(T& slot) : slot_(slot), saved_(slot) {}
  Restore(T& slot, T value) : slot_(slot), saved_(slot) { slot_ = std::move(value); }
  ~Restore() { slot_ = std::move(saved_); }
  Restore(const Restore&) = delete;
  Restore& operator=(const Restore&) = delete;

 private:
  T& slot_;
  T saved_;
};

void loadingTrace(const std::string& line) { RT_TRACE(Dynamic(String(line))); }

// A popup of the common texts at the middle of the 256 x 144 view.
void commonPopup(const char* key) {
  rt::make<orvexfl::ui::Popup>(128, 72, 0, orvex::common::Lang::getText(String("common"), String(key)));
}

// The centre of an object's bounds.
std::pair<double, double> centreOf(const rt::Ref<world::BaseObject>& o) {
  rt::Ref<platform::geom::Rectangle> b = o->getBounds();
  return {b->x + b->width * 0.5, b->y + b->height * 0.5};
}

// A player definition as the generator takes it: a view, or a bare element
// wrapped in one.
rt::Ref<orvexfl::IXml> definitionView(const Dynamic& info) {
  if (info.isNull()) return nullptr;
  if (rt::Ref<orvexfl::IXml> view = info.as<orvexfl::IXml>()) return view;
  if (rt::Ref<rt::Xml> xml = info.as<rt::Xml>()) return rt::make<orvexfl::XmlPath>(xml, String(""));
  return nullptr;
}

// Puts the camera where the follow rule of the local player's sprite (or
// of the sprite of the vehicle it rides) settles it, at once; false when
// there is no such sprite yet, or the area is entered from another vehicle
// sprite (whose facing and camera offset the caller applies).
bool startCameraOnSprite(const rt::Ref<Player>& p, const rt::Ref<rt::Object>& fromVehicleSprite) {
  if (p->vehicle) {
    if (fromVehicleSprite) return false;
    auto sprite = rt::as<world::vehicle::VehicleRenderer>(p->vehicle->renderer);
    if (!sprite || !sprite->get_stage()) return false;
    sprite->updateScroll(true);
    return true;
  }
  auto sprite = rt::as<renderer::PlayerObjectRenderer>(p->renderer);
  if (!sprite || !sprite->get_stage()) return false;
  sprite->updateScroll(true);
  return true;
}

// The camera offset of the vehicle sprite handed in (0 without one). `setArea`
// is open to scripts, so a sprite that is no `VehicleRenderer` is a script's
// and its offset is read by name.
double cameraOffset(const rt::Ref<rt::Object>& o, bool vertical) {
  if (!o) return 0;
  if (auto* r = dynamic_cast<world::vehicle::VehicleRenderer*>(o.get())) return vertical ? r->camY : r->camX;
  const rt::Atom name(vertical ? "camY" : "camX");
  if (!rt::Reflect::hasField(Dynamic(o), name)) return 0;
  const Dynamic v = rt::ByName::scriptField(Dynamic(o), name);
  return v.isNull() ? 0 : v.toFloat();
}

}  // namespace

// ---- lookups ----

rt::Ref<rt::Object> Main::getLocalPlayer() {
  auto m = current();
  return m ? m->player : nullptr;
}

rt::Ref<rt::Object> Main::getRemotePlayer(const String& name) {
  auto m = current();
  if (name.isNull() || !m || !m->remotePlayers) return nullptr;
  return m->remotePlayers->get(name).as<rt::Object>();
}

Dynamic Main::getRemotePlayers() {
  auto m = current();
  if (!m || !m->remotePlayers) return rt::Reflect::iterator(Dynamic(rt::make<rt::DynArray>()));
  return Dynamic(m->remotePlayers->valuesIterator());
}

Dynamic Main::getRemotePlayerNames() {
  auto m = current();
  if (!m || !m->remotePlayers) return rt::Reflect::iterator(Dynamic(rt::make<rt::DynArray>()));
  return Dynamic(m->remotePlayers->keysIterator());
}

rt::Ref<rt::Array<String>> Main::getPlayerNames() {
  rt::Ref<rt::Array<String>> names;
  if (network::Server::instance)
    names = network::Server::playerNames;
  else if (network::Client::instance)
    names = network::Client::playerNames;
  return names ? names->copy() : nullptr;
}

String Main::getLocalName() {
  if (network::Server::instance) return network::Server::localName;
  if (network::Client::instance) return network::Client::localName;
  return String();
}

rt::Ref<platform::geom::Point> Main::getPlayerPos() {
  rt::Ref<Player> p = rt::as<Player>(player);
  if (!p) return nullptr;
  rt::Ref<world::BaseObject> body = p->vehicle ? rt::Ref<world::BaseObject>(p->vehicle) : rt::Ref<world::BaseObject>(p);
  const auto [x, y] = centreOf(body);
  // A caller still holding the last point keeps it as it was.
  if (!lastPlayerPos || lastPlayerPos->refCount() != 1) {
    lastPlayerPos = rt::make<platform::geom::Point>(x / tiles::Tile::SIZE, y / tiles::Tile::SIZE);
  } else {
    lastPlayerPos->x = x / tiles::Tile::SIZE;
    lastPlayerPos->y = y / tiles::Tile::SIZE;
  }
  return lastPlayerPos;
}

void Main::onSailBoat() {}

// ---- loading ----

Dynamic Main::load(const String& slotName, const Dynamic& colors, const Dynamic& offsets, const Dynamic& info) {
  slot = slotName;
  rt::Ref<rt::io::Bytes> bytes;
  if (saves && !slotName.isNull() && saves->exists(slotName)) bytes = saves->get(slotName).as<rt::io::Bytes>();
  // A slot whose save went with a damaged store starts a new game, and says so.
  const bool lost = slotLost(slotName);
  Dynamic result = loadData(bytes, colors, offsets, info);
  if (lost && !result.isNull()) {
    loadingTrace("The save of slot " + slotName.std() + " was lost with the damaged saves file: a new game starts");
    commonPopup("save_lost");
  }
  return result;
}

Dynamic Main::loadSave(const String& slotName, const Dynamic& colors, const Dynamic& offsets, const Dynamic& info) {
  rt::Ref<Main> m = current();
  if (!m) rt::throwString("No game application to load into.");
  return m->load(slotName, colors, offsets, info);
}

void Main::prepareLoad() {
  rt::Ref<Main> m = current();
  if (m) {
    if (rt::Ref<Player> p = rt::as<Player>(m->player))
      if (p->areas) p->areas->destroy(p);
    m->exitGame();
  }
  error = false;
}

rt::Ref<rt::io::BytesInput> Main::_load(const rt::Ref<rt::io::Bytes>& bytes) {
  if (!bytes) rt::throwString(NO_SAVE_DATA);
  return rt::make<rt::io::BytesInput>(bytes);
}

String Main::backupSlotName(const String& slotName) {
  return slotName.isNull() ? String() : String(slotName.std() + BACKUP_SUFFIX);
}

Main::LoadedSave Main::readSave(const rt::Ref<rt::io::Bytes>& data) {
  LoadedSave loaded;
  rt::Ref<rt::io::BytesInput> in = openSave(data);
  loaded.version = readSaveVersion(in);
  rt::Ref<State> fresh = rt::make<State>();
  // The player record of old saves reads its state pieces into the
  // running game's state: it is the new one before the header is read.
  state = fresh;
  lastReadPlayer = Dynamic();
  rt::Ref<rt::Anon> header = readHeader(in, loaded.version);
  lastReadPlayer = header->get(rt::Atom("player"));
  loaded.hour = header->get(rt::Atom("game_time")).toFloat();
  loaded.player = header->get(rt::Atom("player"));
  rt::Ref<rt::DynStringMap> remote = rt::make<rt::DynStringMap>();
  loaded.area = readBody(in, loaded.version, loaded.player, Dynamic(fresh), remote, true);
  remotePlayers = remote;
  saveTime = header->get(rt::Atom("time")).toFloat();
  loadedState = Dynamic(fresh);
  loadedArea = loaded.area;
  return loaded;
}

Dynamic Main::loadData(const rt::Ref<rt::io::Bytes>& data, const Dynamic& colors, const Dynamic& offsets,
                       const Dynamic& info) {
  if (rt::Ref<Player> running = rt::as<Player>(player))
    if (running->areas) running->areas->destroy(running);
  int32_t version = SAVE_VERSION;
  bool newGame = false;
  bool corrupt = false;
  double hour = DEFAULT_GAME_HOUR;
  exitGame();
  remotePlayers = rt::make<rt::DynStringMap>();
  error = false;
  loadedState = Dynamic();
  loadedArea = nullptr;

  Dynamic loadedPlayer;
  rt::Ref<world::Area> area;
  try {
    LoadedSave save = readSave(data);
    version = save.version;
    hour = save.hour;
    loadedPlayer = save.player;
    area = save.area;
  } catch (...) {
    const Dynamic failure = rt::currentExceptionValue();
    if (data) {
      // A damaged save: kept beside its slot before anything can be saved
      // over it, then the game goes on in the start area when there is one.
      orvex::common::Utils::printExceptionTrace(failure);
      if (!slot.isNull()) {
        const String backup = backupSlotName(slot);
        if (setSlot(backup, data, false))
          loadingTrace("The damaged save of slot " + slot.std() + " is kept as " + backup.std());
      } else {
        loadingTrace("The damaged save belongs to no slot: no backup is kept");
      }
      // The reader may have got as far as the player and its areas.
      rt::Ref<Player> partial = lastReadPlayer.as<Player>();
      rt::Ref<world::Areas> areas = partial ? partial->areas : nullptr;
      if (!partial || !areas || !areas->exists(String("start"))) {
        lastReadPlayer = Dynamic();
        commonPopup("save_corrupt");
        return Dynamic();
      }
      // Shown once the start area is on the screen: the area switch clears
      // the layers a popup shown now would stand on.
      corrupt = true;
      area = areas->get(String("start"));
      partial->location = String("start");
      partial->setPosition(0, -tiles::Tile::SIZE, true);
      loadedPlayer = Dynamic(partial);
    } else {
      // An empty slot: a new game.
      rt::Ref<orvexfl::IXml> entry = definitionView(info);
      if (!entry && ModHandler::entries && ModHandler::entries->length() > 0)
        entry = rt::make<orvexfl::XmlPath>(ModHandler::entries->get(0), String(""));
      if (!entry) return Dynamic();
      state = rt::make<State>();
      rt::Ref<Player> fresh = world::Generate::loadPlayer(entry);
      fresh->areas = rt::make<world::Areas>();
      newGame = true;
      saveTime = 0;
      area = fresh->areas->get(fresh->location);
      loadedPlayer = Dynamic(fresh);
    }
  }
  lastReadPlayer = Dynamic();
  rt::Ref<Player> hero = loadedPlayer.as<Player>();
  if (!hero) rt::throwString("No player found!");
  if (rt::Ref<rt::StringMap<int32_t>> from = colors.as<rt::StringMap<int32_t>>()) {
    if (!hero->colors) hero->colors = rt::make<rt::StringMap<int32_t>>();
    for (const String& k : from->keys()) hero->colors->set(k, from->get(k));
  } else if (rt::Ref<rt::DynStringMap> loose = colors.as<rt::DynStringMap>()) {
    if (!hero->colors) hero->colors = rt::make<rt::StringMap<int32_t>>();
    for (const String& k : loose->keys()) hero->colors->set(k, loose->get(k).toInt());
  }
  if (rt::Ref<orvexfl::LayerManager::Offsets> from = offsets.as<orvexfl::LayerManager::Offsets>()) {
    if (!hero->offsets) hero->offsets = rt::make<orvexfl::LayerManager::Offsets>();
    for (const String& k : from->keys()) hero->offsets->set(k, from->get(k));
  }
  Dynamic result = _doLoad(Dynamic(hero), area, hour, version);
  if (corrupt) commonPopup("save_corrupt");
  if (newGame) ui::MoveTooltip::instance = rt::create<ui::MoveTooltip>();
  return result;
}

Dynamic Main::_doLoad(const Dynamic& who, const rt::Ref<world::Area>& area, double gameHour, int32_t version) {
  rt::Ref<Player> p = who.as<Player>();
  if (!p) rt::throwString("No player found!");
  if (!area) rt::throwString(std::string("No Area found: ") + (p->location.isNull() ? "null" : p->location.std()));
  player = p;
  state = p->state;
  p->__location_id = area->__id;
  loadTime = lastSaveTime = time();
  game_time = gameHour;
  setArea(getGameScale(), area, version, nullptr);
  if (p->areas) p->areas->init(p);
  rt::Ref<rt::DynStringMap> vars = orvexfl::events::EventHandler::createVariables();
  npc::NPCEventHandler::setPlayerVariables(vars, p);
  vars->set(String("version"), Dynamic(version));
  runNext(p, vars, ModHandler::onLoad ? ModHandler::onLoad->length() - 1 : -1);
  p->dispatchEvent(rt::make<rt::Event>(Player::TELEPORT));
  p->init();
  if (error) {
    commonPopup("save_incomplete");
    error = false;
  }
  return Dynamic(player);
}

Dynamic Main::doLoad(const Dynamic& who, const rt::Ref<world::Area>& area, double gameHour, int32_t version) {
  rt::Ref<Main> m = current();
  if (!m) rt::throwString("No game application to load into.");
  return m->_doLoad(who, area, gameHour, version);
}

void Main::setArea(double scale, const rt::Ref<world::Area>& area, int32_t version,
                   const rt::Ref<rt::Object>& vehicleRenderer) {
  // Whatever happens below, the action flag is put back.
  Restore<bool> actionKey(orvexfl::TouchAdapter::__is_action_key, true);
  world::Object::blocker_obj = nullptr;
  world::Object::blocker_struc = nullptr;
  if (!area) rt::throwString("No area to show.");
  rt::Ref<orvexfl::ContainerSprite> c = getContainer();
  if (!c) rt::throwString("No game application to show the area in.");
  rt::Ref<platform::display::DisplayObject> keep = c->get_numChildren() > 5 ? c->getChildAt(5) : nullptr;
  if (keep) c->removeChild(keep);  // kept off the display while the layers are rebuilt
  // Showing the area already shown again (a load of the game on screen):
  // its plain floors keep their chunk drawings for the new floors, which
  // redraw only the chunks whose cells or tiles differ. The HUD of a player
  // a load replaces keeps its buttons for the new player's HUD. Whatever is
  // not taken is let go when the switch ends, also on a failure.
  struct DropKept {
    ~DropKept() {
      tiles::render::FloorRenderer::dropKept();
      world::ItemObject::dropKept();
      enemy::EnemyRenderer::dropKept();
      ui::PlayerGUI::dropKept();
    }
  } dropKept;
  {
    rt::Ref<renderer::AreaRenderer> shown = rt::as<renderer::AreaRenderer>(currentAreaRenderer);
    const bool same = shown && shown->area && !shown->area->id.isNull() && shown->area->id == area->id;
    Restore<bool> keeping(tiles::render::FloorRenderer::keeping, same);
    Restore<bool> keepingItems(world::ItemObject::keeping, same);
    Restore<bool> keepingEnemies(enemy::EnemyRenderer::keeping, same);
    Restore<bool> keepingHud(ui::PlayerGUI::keeping, true);
    clearAll();
  }
  c->addChild(rt::make<lerps::LerpSpriteFL>());
  for (int i = 0; i < 4; ++i) c->addChild(rt::make<platform::display::Sprite>());
  if (keep) c->addChild(keep);

  rt::Ref<Main> m = current();
  rt::Ref<Player> p = m ? rt::as<Player>(m->player) : nullptr;
  if (p) p->load(area);
  if (scale != 1) setGameScale(scale);

  // The area takes its renderer when the view joins the stage (and drops it
  // when the view leaves), never before: a view that never reaches the stage
  // leaves the area no renderer to keep.
  rt::Ref<renderer::AreaRenderer> r = rt::make<renderer::AreaRenderer>(area);
  rt::Ref<orvexfl::IXml> def = world::Generate::get(area->id);
  const bool lighting = !(def && def->get(String("shouldLight")) == String("false"));
  currentAreaRenderer = r;
  if (lighting) {
    rt::Ref<orvexfl::FramebufferSprite> root = rt::as<orvexfl::FramebufferSprite>(c);
    if (root) {
      rt::Ref<renderer::DarkLight> pass = renderer::DarkLight::create(r, root);
      r->light = pass;
      c->addDisplay(pass, 1);
    }
  } else {
    renderer::DarkLight::clear();
  }
  // Shown only now: the sprites that join the stage with it (the player's,
  // with its own light) find the darkness pass in place and add their light.
  c->addDisplay(r, 0);

  // The camera starts where the frame's follow rule settles it, at once:
  // the ridden vehicle's sprite or the player's sprite centres the view as
  // it does every frame, so the area does not open with the view gliding
  // onto the player. Without such a sprite (or when the switch comes from
  // another vehicle sprite, whose camera offset applies) the same point is
  // taken from the body.
  if (p && !startCameraOnSprite(p, vehicleRenderer)) {
    rt::Ref<world::BaseObject> body = p->vehicle ? rt::Ref<world::BaseObject>(p->vehicle) : rt::Ref<world::BaseObject>(p);
    auto [x, y] = centreOf(body);
    if (!p->vehicle) y += p->_offsetY;
    if (vehicleRenderer) {
      rt::Ref<platform::display::DisplayObject> sprite = rt::as<platform::display::DisplayObject>(vehicleRenderer);
      const double s = getGameScale();
      const double w = p->vehicle ? p->vehicle->getBounds()->width : 0;
      const double offset = s > 1 ? std::max(50.0, w - 128 * s - 3 * tiles::Tile::SIZE) : 50.0;
      const double sx = sprite ? sprite->get_scaleX() : 0;
      const double d = sx > 0 ? 1 : (sx < 0 ? -1 : 0);
      x -= d * (cameraOffset(vehicleRenderer, false) + offset);
      y += cameraOffset(vehicleRenderer, true);
    }
    r->centerOn(x, y, p->vehicle ? true : p->cameraCentered(), true);
  }

  rt::Ref<renderer::Parallax> sky = addBG(nullptr, c, r);
  renderer::Parallax::setTime(_getGameTime());
  setAmbient(r, lighting ? renderer::Parallax::getAmbientColor() : orvex::renderer::Color::WHITE);
  area->onLoad(r, Dynamic(p), version);
  if (m) m->updatePlayer();
}

void Main::setPlayer(const Dynamic& next, bool copyAppearance, bool notifySession) {
  rt::Ref<Player> to = next.as<Player>();
  rt::Ref<Player> from = rt::as<Player>(player);
  if (!to || !from || to == from || !from->area.lock()) return;
  if (!to->areas) rt::throwString("Bad player object!");
  Restore<bool> actionKey(orvexfl::TouchAdapter::__is_action_key);
  rt::Ref<world::Area> area = rt::as<world::Area>(from->area.lock());
  const bool otherAreas = to->areas != from->areas;

  if (rt::Ref<familiar::FamiliarHandler> f = from->familiar) f->destroy();

  // The open windows, the removal flag and the area's renderer are put back
  // on every way out, a failure included.
  Restore<int32_t> windows(orvexfl::WindowCount::window_ct, 0);
  Restore<bool> removing(temporary_remove, true);
  rt::Ref<renderer::AreaRenderer> shown = area ? area->renderer : nullptr;
  rt::Ref<platform::display::DisplayObjectContainer> parent = shown ? shown->get_parent() : nullptr;
  const int32_t index = parent ? parent->getChildIndex(shown) : -1;
  if (parent) parent->removeChild(shown);
  struct PutBack {
    rt::Ref<platform::display::DisplayObjectContainer> parent;
    rt::Ref<renderer::AreaRenderer> shown;
    int32_t index;
    ~PutBack() {
      if (!parent || !shown || shown->get_parent()) return;
      parent->addChildAt(shown, std::min(index, parent->get_numChildren()));
    }
  } putBack{parent, shown, index};

  if (otherAreas && from->areas) from->areas->destroy(from);
  if (copyAppearance) {
    if (from->colors) {
      if (!to->colors) to->colors = rt::make<rt::StringMap<int32_t>>();
      for (const String& k : from->colors->keys()) to->colors->set(k, from->colors->get(k));
    }
    if (from->offsets) {
      if (!to->offsets) to->offsets = rt::make<orvexfl::LayerManager::Offsets>();
      for (const String& k : from->offsets->keys()) to->offsets->set(k, from->offsets->get(k));
    }
  }
  if (from->equipment) from->equipment->destroy(Dynamic(from));
  to->location = from->location;
  to->__location_id = from->__location_id;
  if (area) area->objects->destroyObject(from, nullptr, nullptr);
  from->renderer = nullptr;
  to->renderer = nullptr;
  player = to;
  if (area) area->addObject(to);
  if (otherAreas) to->areas->init(to);

  if (notifySession) {
    // The sessions learn of the swap.
    if (network::Client::instance) network::Client::instance->setPlayer(to);
    if (network::Server::instance) network::Server::instance->setPlayer(to);
  }
}

Dynamic Main::changePlayer(const String& id, bool copyAppearance) {
  rt::Ref<Player> from = rt::as<Player>(player);
  if (!from) return Dynamic();
  rt::Ref<world::ObjectInfo> info = world::ObjectInfo::_get(id);
  if (!info) {
    // An unknown definition changes nothing.
    if (!id.isNull() && !id.empty()) {
      loadingTrace("No Object found: " + id.std());
      error = true;
    }
    return Dynamic();
  }
  rt::Ref<world::Object> made = info->create(Dynamic(from->xPos), Dynamic(from->yTile));
  rt::Ref<Player> to = rt::as<Player>(made);
  if (!to) rt::throwString("Cannot cast " + id.std() + " to com.tamsinvoll.mining.Player");
  to->areas = from->areas;
  to->entry = from->entry;
  setPlayer(Dynamic(to), copyAppearance, true);
  return Dynamic(to);
}

}  // namespace mining
