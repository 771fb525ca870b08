/*
 * Turns a tree's health ratio into the visibility and fill of a bar. update() hides a full bar,
 * slides a partly filled one to its ratio, and lets an emptying one slide to 0 before hide() runs
 * as the callback.
 */
#include "mining/renderer/TreeHealthBar.hpp"

#include <cmath>

#include "mining/world/Tree.hpp"

namespace mining::renderer {

TreeHealthBar::TreeHealthBar(const rt::Ref<world::Tree>& tree)
    : ObjectHealthBar(rt::Ref<world::Object>(tree), COLOR) {}

void TreeHealthBar::init(const rt::Ref<rt::Event>& e) {
  ObjectHealthBar::init(e);
  // Comes after the inherited init, so its result is the one that stays.
  if (ratioOf(get_object()) == 0) set_visible(false);
}

void TreeHealthBar::update(const rt::Ref<rt::Event>&) {
  const double ratio = ratioOf(get_object());
  // A tree without a maximum health has no fraction to show.
  if (!std::isfinite(ratio)) {
    set_visible(false);
    return;
  }
  // Visibility is left alone here: a bar on show empties in view, a hidden one stays hidden.
  if (ratio == 0) {
    if (!hideCallback_) hideCallback_ = rt::self(this, &TreeHealthBar::hide);
    setProgress(0, FRAMES, hideCallback_);
    return;
  }
  set_visible(ratio < 1);
  setProgress(ratio, FRAMES);
}

void TreeHealthBar::hide() { set_visible(false); }

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::TreeHealthBar, "com.tamsinvoll.mining.renderer.TreeHealthBar",
            mining::renderer::ObjectHealthBar)
void mining::renderer::TreeHealthBar::__reflect(rt::ClassBuilder<TreeHealthBar>& b) {
  using T = TreeHealthBar;
  b.ctor<rt::Ref<world::Tree>>().method("hide", &T::hide);
}
