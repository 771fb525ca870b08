#pragma once
// A world object built from an `AttackableInfo`: sized by its definition's
// tile (or "width"/"height"), with a private script variable map in which
// "this" is the object (start-up "addEvents" scripts run at construction,
// named script events from the player hooks), per-object defences that
// replace the definition's for a time (the vulnerability window, announced
// by "update_defense" and carried after the id), a hidden flag ("hidden"),
// an optional light that follows and mirrors it, the damage rule of its own
// restricting element, and state animations announced by "play".
//
// Size: a definition naming no usable tile keeps one cell (16 x 16) unless
// "width"/"height" say otherwise; `resetShape` restores the constructor's
// size (attributes over the tile's), so a saved object never moves.
// Defences travel as signed 16-bit values, clamped to that range.

#include "mining/world/AttackableInfo.hpp"
#include "mining/world/Element.hpp"
#include "mining/world/Light.hpp"
#include "mining/world/TooltipObject.hpp"
#include "runtime/StringMap.hpp"
#include "tiles/Frame.hpp"

namespace mining::world {

class AttackableObject : public TooltipObject {
 public:
  RT_CLASS(AttackableObject)

  AttackableObject(const rt::Ref<ObjectInfo>& definition, rt::Dynamic x, rt::Dynamic y);
  explicit AttackableObject(rt::EmptyTag) : TooltipObject(rt::EmptyTag{}) {}

  static inline const rt::Atom HIDDEN{"hidden"};
  static inline const rt::Atom UPDATE_DEFENSE{"update_defense"};

  rt::Ref<Light> light;
  bool _hidden = false;
  rt::String animPrefix;
  int32_t front_defense = -1;
  int32_t back_defense = -1;
  rt::Ref<rt::DynStringMap> vars;
  rt::Ref<Element> element;

  // ---- overrides ----
  void addedToArea() override;
  void removedFromArea(const rt::Ref<rt::Object>& area) override;
  void moveRenderer(int32_t oldX, int32_t oldY, bool created = false) override;
  void onFlip() override;
  void onOver(const rt::Ref<rt::Object>& player) override;
  void overlapSecond(const rt::Ref<rt::Object>& player) override;
  void onOut(const rt::Ref<rt::Object>& player) override;
  void onEnter(const rt::Ref<rt::Object>& player) override;
  void onExit(const rt::Ref<rt::Object>& player) override;
  void onOperate(const rt::Ref<rt::Object>& player) override;
  int32_t getDefense(const rt::Ref<Element>& element, bool fromBehind, bool critical, bool flag) override;
  rt::Ref<Element> getDefenseElement() override;
  int32_t attackPower(const rt::Dynamic& attack, const rt::Dynamic& cut, const rt::Dynamic& spirit,
                      const rt::Dynamic& element, const rt::Dynamic& flag) override;
  // A tile-animation sprite of the idle animation at the object's drawn
  // centre; null without an icon tile.
  rt::Ref<platform::display::DisplayObject> createIcon(double anchorX = 0.5, double anchorY = 0.5) override;
  rt::Ref<tiles::Frame> getIconFrame() override;
  void playAnimation(const rt::String& name, const rt::Ref<rt::Function>& callback, bool loop = false) override;
  void writeId(const rt::Ref<rt::io::Output>& out) override;
  void readId(const rt::Ref<rt::io::Input>& in) override;
  void resetShape() override;

  // ---- new overridable ----
  // Runs the definition's event script `name` for the player (the local
  // player's own action while it runs), with the player's bindings and the
  // named variable in `vars`; without a script the continuation runs at once.
  virtual rt::Dynamic runEvent(const rt::Ref<rt::Object>& player, const rt::String& name,
                               const rt::Ref<rt::Function>& continuation = nullptr,
                               const rt::String& varName = rt::String(), const rt::Dynamic& varValue = rt::Dynamic());
  // What operating the object does once its "operate" script is done.
  virtual void doOperate(const rt::Ref<rt::Object>& player);

  // ---- non-virtual ----
  rt::Ref<AttackableInfo> getAttackInfo();
  bool isHidden() { return _hidden; }
  void setHidden(bool hidden);
  void addLights();
  void removeLights(const rt::Ref<rt::Object>& area);
  void setVulnerable(int32_t front, int32_t back);
  void endVulnerable();
  void onHit();
  void _playAnimation(const rt::String& name, const rt::Ref<rt::Function>& callback, bool loop = false);
  // (-w/2, -h/2, w, h) in the shared BaseObject.rectangle.
  rt::Ref<platform::geom::Rectangle> getRendererBounds();
  rt::String getAnim(const rt::String& state);

 private:
  // The constructor's size: the tile's (16 x 16 without a usable tile), then
  // "width"/"height".
  std::pair<int32_t, int32_t> definedSize(bool report);
};

}  // namespace mining::world
