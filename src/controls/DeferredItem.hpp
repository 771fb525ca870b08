#pragma once
// A list item that may leave drawing its content until it is first shown.
// A renderer's createHidden makes such items for cells that start outside
// the viewport, so that a long list only pays for the rows it shows; the
// scrolling list calls reveal on every item it makes visible. reveal draws
// the content once; later calls do nothing.

namespace controls {

class DeferredItem {
 public:
  virtual ~DeferredItem() = default;
  virtual void reveal() = 0;
};

}  // namespace controls
