#pragma once
// A dock for vehicles. While it stands in an area it fills a block of cells
// below itself with the area's "empty" tile (front layer), so that boats
// float in it; when it leaves the area it empties those cells again, but only
// those that still hold that fill (a block placed there since stays). When it
// is built (not when it is loaded), vehicles standing under it are pushed out
// to its open side. Its bounds reach one tile above its picture.
//
// Definition attributes, read each time it joins or leaves an area:
//   flip="true"     mirrored: the top row is aligned left, vehicles go right
//   dockWidth       width in tiles of the rows below the top row (default 0)
//   dockTopWidth    width of the top row (absent: dockWidth; not a number: 0)
//   dockHeight      the top row plus dockHeight - 1 rows below it (default 0)
// The top row is the row under the dock's bottom row, right-aligned with the
// rows below (left-aligned when flipped).

#include <cstdint>

#include "mining/structure/Structure.hpp"

namespace mining::structure {

class Dock : public Structure {
 public:
  RT_CLASS(Dock)
  Dock() = default;
  Dock(rt::Ref<StructureInfo> info, int32_t xPos, int32_t yPos);
  explicit Dock(rt::EmptyTag) : Structure(rt::EmptyTag{}) {}

  void addedToArea(const rt::Ref<rt::Object>& area, bool built) override;
  void removedFromArea(const rt::Ref<rt::Object>& area) override;
  // The picture's rectangle grown by one tile upward, whatever `full` says
  // (the shared scratch rectangle, as for every structure).
  rt::Ref<platform::geom::Rectangle> getInnerBounds(bool full = false) override;

  // The dock's cells as tile column, row pairs, in fill order: the top row
  // left to right, then each lower row top to bottom, left to right.
  rt::Ref<rt::Array<int32_t>> getDockCells();
};

}  // namespace mining::structure
