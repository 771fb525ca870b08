#pragma once
// The minimap radar on the HUD. A radar is made from a script element
// (`create`) and, when it arrives on the stage, takes the place of the radar
// shown before (which it removes from the display) and becomes `instance`;
// leaving the stage it stops being the instance.
//
// Interim: nothing is drawn or tracked; a radar keeps its id (the element's
// "id"), its element and the variable map it was made with.
#include "orvexfl/InitSprite.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Xml.hpp"

namespace mining::ui {

class Radar : public orvexfl::InitSprite {
 public:
  RT_CLASS(Radar)
  Radar(const rt::Ref<rt::Xml>& element, const rt::Ref<rt::DynStringMap>& vars);
  explicit Radar(rt::EmptyTag) {}

  // The radar on screen, or null.
  static rt::Ref<Radar> instance;
  static rt::Ref<Radar> create(const rt::Ref<rt::Xml>& element, const rt::Ref<rt::DynStringMap>& vars);

  rt::String id;
  rt::Ref<rt::Xml> element;
  rt::Ref<rt::DynStringMap> vars;

  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
};

}  // namespace mining::ui
