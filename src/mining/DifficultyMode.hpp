#pragma once
// A difficulty mode: factors and exponents for attack damage, skill points,
// carrying capacity and the overweight penalty, plus the shield-block limit
// and the eating cooldown. The modes are a static registry; one is current.
// setCurrent(mode) makes a new choice current and stores its id under the
// setting "difficulty" (a choice already current writes nothing); in a
// running game it also gives the local player that mode when the player
// plays another one, and recomputes the player's weight limits.

#include "runtime/Array.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Xml.hpp"

namespace mining {

class DifficultyMode : public rt::Object {
 public:
  // Without an element: the built-in mode "default".
  explicit DifficultyMode(rt::Ref<rt::Xml> xml);
  explicit DifficultyMode(rt::EmptyTag) {}

  rt::String id;
  rt::Ref<rt::Xml> xml;
  double value = 0;
  double damageA = 1, damageB = 1;
  double pointsA = 1, pointsB = 1;
  double capacityA = 1, capacityB = 1;
  double overweightA = 0.1, overweightB = 1;
  int32_t maxShieldBlock = 50;
  int32_t eatCooldown = 0;

  static rt::Ref<rt::StringMap<rt::Ref<DifficultyMode>>> modes;
  static rt::Ref<rt::Array<rt::Ref<DifficultyMode>>> array;
  static rt::Ref<DifficultyMode> DEFAULT;
  static rt::Ref<DifficultyMode> current;

  static rt::Ref<DifficultyMode> load(const rt::Ref<rt::Xml>& element);
  static rt::Ref<DifficultyMode> get(const rt::String& id);
  static bool exists(const rt::String& id);
  static void createArray();
  static int32_t getCount();
  static rt::Ref<DifficultyMode> getByIndex(int32_t i);
  static int32_t getIndex(const rt::Ref<DifficultyMode>& mode);
  static rt::Ref<DifficultyMode> getCurrent();
  static void setCurrent(const rt::Ref<DifficultyMode>& mode);
  static double modify(double value, double factor, double exponent);
  static void reset();
  static int32_t sortValue(const rt::Ref<DifficultyMode>& a, const rt::Ref<DifficultyMode>& b);

  RT_CLASS(DifficultyMode)
};

}  // namespace mining
