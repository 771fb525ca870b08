#pragma once
// Placeholder of the recipe details pane until the real one lands: shows an
// item through the plain pane, with its sell price when `includeCost`.

#include "mining/ui/Details.hpp"

namespace mining::ui::details {

class RecipeDetails : public Details {
 public:
  RT_CLASS(RecipeDetails)

  explicit RecipeDetails(bool includeCost, const rt::Ref<orvex::common::mutables::Mutable>& divider = nullptr);
  explicit RecipeDetails(rt::EmptyTag) : Details(rt::EmptyTag{}) {}

  bool includeCost = false;
  rt::Ref<orvex::common::mutables::Mutable> divider;

  void setItem(const rt::Dynamic& item);
  double itemAdditional(const rt::Ref<platform::display::DisplayObjectContainer>& sprite, double width, double x,
                        double y);

  static constexpr int32_t WIDTH = 104;
};

}  // namespace mining::ui::details
