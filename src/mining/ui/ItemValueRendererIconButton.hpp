#pragma once
// One 18 x 12 cell of an Icon grid: a default-skin button whose `text`
// sprite (at 1, 1) holds the held item's icon, or nothing; the icon at half
// size, centred on the cell (a whole one would reach over the cell below). Click, hover and
// enabled look as for value rows, through the cell's own (weak) handler; a
// holder that dispatches "updated" is followed while the cell is on stage.

#include "controls/Button.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui::_ItemValueRenderer {

class IconButton : public controls::Button {
 public:
  RT_CLASS(IconButton)

  IconButton(const rt::Ref<rt::Object>& handler, const rt::Dynamic& item, double x, double y);
  explicit IconButton(rt::EmptyTag) {}

  rt::Ref<rt::Object> get_handler() const { return handler_.lock(); }
  void set_handler(const rt::Ref<rt::Object>& h) { handler_ = h; }
  rt::Ref<platform::display::Sprite> text;
  rt::Dynamic item;

  bool onClick() override;
  void onHover(bool over) override;
  void updateEnabled();
  void update(const rt::Ref<rt::Event>& event);
  void init(const rt::Ref<rt::Event>& event);
  void destroy(const rt::Ref<rt::Event>& event);

 private:
  rt::WeakRef<rt::Object> handler_;
  rt::Ref<rt::Function> updated_;
  rt::Ref<rt::Function> updatedListener();
};

}  // namespace mining::ui::_ItemValueRenderer
