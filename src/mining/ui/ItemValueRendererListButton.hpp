#pragma once
// One row of an ItemValueRenderer: a default-skin button of the renderer's
// width and height whose `text` sprite holds the held item's icon and name
// (at x 1, 5 lower under a caption) or the centred "none" text. The row is
// lower than an icon, so the icon is drawn at half size, centred in its
// tile-wide place and on the band below the caption (the whole row without
// one). The caption (black, half scale, at 1, 0) stays in front of the
// background, outside `text`.
//
// Clicks go to the handler's onSelect(item) (always reported handled, the
// handler decides), hovering to onHover(item), leaving to onHover(null); the
// content is drawn at full opacity while the handler answers isEnabled(item),
// else at half (asked at construction and by updateEnabled()).
//
// A holder that dispatches "updated" is followed only while the row is on
// stage: joining the stage subscribes (once, however often it joins) and
// redraws, leaving it unsubscribes. Any other holder is drawn once.

#include "controls/Button.hpp"
#include "mining/ui/ItemValueRenderer.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"

namespace mining::ui::_ItemValueRenderer {

class ListButton : public controls::Button {
 public:
  RT_CLASS(ListButton)

  ListButton(const rt::Ref<ItemValueRenderer>& renderer, const rt::Dynamic& item, double x, double y);
  explicit ListButton(rt::EmptyTag) {}

  rt::Ref<ItemValueRenderer> renderer;
  rt::Ref<platform::display::Sprite> text;
  rt::Dynamic item;

  bool onClick() override;
  void onHover(bool over) override;
  void updateEnabled();
  void update(const rt::Ref<rt::Event>& event);
  void init(const rt::Ref<rt::Event>& event);
  void destroy(const rt::Ref<rt::Event>& event);

 private:
  rt::Ref<rt::Function> updated_;
  rt::Ref<rt::Function> updatedListener();
};

}  // namespace mining::ui::_ItemValueRenderer
