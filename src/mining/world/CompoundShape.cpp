/*
 * Merges the cells of several shapes into one run without repeats. getNext does the work: it draws
 * cells from the current member, drops those record already knows, widens bounds and moves on to
 * the next member when one is drained. hasNext, next and nextRun serve the cell it left in
 * current, which is therefore always one step ahead of the caller. The record of seen cells lives
 * in the block set until tiles is read or replaced, and from then on in the map alone.
 */
#include "mining/world/CompoundShape.hpp"

#include <algorithm>
#include <cstdint>

#include "runtime/Throw.hpp"

namespace mining::world {

// current must start as a real point, since null means the run is over and getNext would return at
// once. The inverted bounds let the first cell set all four sides through plain min and max.
CompoundShape::CompoundShape()
    : bounds(rt::make<orvex::common::Bounds2D_Int>()),
      shapes(rt::make<rt::DynArray>()),
      current(rt::make<orvex::display::IPoint2D>()) {
  bounds->min_x = 100000;
  bounds->min_y = 100000;
  bounds->max_x = -100000;
  bounds->max_y = -100000;
}

// A shape added after the run has ended is never walked, because current stays null from then on.
void CompoundShape::add(const rt::Dynamic& shape) {
  if (!shapes) shapes = rt::make<rt::DynArray>();
  shapes->push(shape);
}

bool CompoundShape::hasNext() {
  // A null iterator marks a run that has not started. Only this first call fetches a cell; later
  // ones just test current.
  if (iterator.isNull()) {
    iterator = rt::Dynamic(0);
    getNext();
  }
  return current != nullptr;
}

// Needs a hasNext before the first call: until then current is the constructor's blank point, not
// a cell of any member. The coordinates are copied out before getNext, which overwrites current in
// place.
void CompoundShape::next(const rt::Ref<orvex::display::IPoint2D>& point) {
  if (!current) rt::throwString(rt::kNullObjectReference);
  point->x = current->x;
  point->y = current->y;
  getNext();
}

int32_t CompoundShape::nextRun(int32_t& x, int32_t& y, int32_t max) {
  if (!hasNext()) return 0;
  // `current` is recorded and inside `bounds` already.
  x = current->x;
  y = current->y;
  int32_t n = 1;
  rt::Object* const member = currentShape.object();
  // native_ may be used only if it still belongs to the member in currentShape, hence the check of
  // both address and class.
  if (max > 1 && native_ && member == nativeOf_ && member->__class() == nativeClass_) {
    int32_t runX = 0, runY = 0;
    const int32_t run = native_->peekRun(runX, runY);
    // The member's run goes on right after `current` (x + 1 does not wrap:
    // the member gave x + 1 itself).
    if (run > 0 && runY == y && runX == x + 1) {
      // One place of max is taken by current itself. With current (5, 2), max 8 and a member run
      // of 4 from (6, 2), most is 4; if (8, 2) was seen before, taken is 2 and three cells are
      // returned.
      const int32_t most = std::min(run, max - 1);
      const int32_t taken = recordRun(runX, y, most);
      if (taken > 0) {
        // Only the new cells are skipped. The repeated one that stopped the run stays in the
        // member, and getNext draws and drops it.
        native_->skipRun(taken);
        n += taken;
        // current has already set the other three sides, so only the right edge can grow.
        bounds->max_x = std::max(bounds->max_x, x + n);
      }
    }
  }
  getNext();
  return n;
}

// The switch to the map goes one way. Later reads return the same map, and the walk consults it
// directly, so a key that someone removes from it can be handed out again.
rt::Ref<rt::IntMap<bool>> CompoundShape::getTiles() {
  if (!tilesShared_) {
    if (!tiles_) tiles_ = rt::make<rt::IntMap<bool>>();
    tiles_->reserve(static_cast<size_t>(tiles_->size()) + pending_.size());
    for (const int32_t k : pending_) tiles_->set(k, true);
    pending_ = {};
    blockIndex_.clear();
    blocks_ = {};
    lastBlock_ = -1;
    tilesShared_ = true;
  }
  return tiles_;
}

// Cells recorded so far are forgotten and only those in the new map count as seen. bounds is left
// as it was. After a null map, record makes a fresh one when it next needs it.
void CompoundShape::setTiles(const rt::Ref<rt::IntMap<bool>>& map) {
  pending_ = {};
  blockIndex_.clear();
  blocks_ = {};
  lastBlock_ = -1;
  tiles_ = map;
  tilesShared_ = true;
}

int32_t CompoundShape::findBlock(int32_t blockKey) const {
  // lastBlock_ is tested first because a block key of 0 is valid, so lastBlockKey_ alone cannot
  // show that the cache is empty.
  if (lastBlock_ >= 0 && blockKey == lastBlockKey_) return lastBlock_;
  const int32_t* at = blockIndex_.find(blockKey);
  return at ? *at : -1;
}

// Returns an index, not a reference: emplace_back may move the blocks, so callers take their
// reference after this call.
int32_t CompoundShape::blockOf(int32_t blockKey) {
  int32_t b = findBlock(blockKey);
  if (b < 0) {
    b = static_cast<int32_t>(blocks_.size());
    blocks_.emplace_back();
    blockIndex_.set(blockKey, b);
  }
  lastBlockKey_ = blockKey;
  lastBlock_ = b;
  return b;
}

bool CompoundShape::holds(int32_t x, int32_t y) const {
  const int32_t k = key(x, y);
  if (tilesShared_) return tiles_ && tiles_->exists(k);
  // A block covers 512 neighbouring columns of one row. Cell (70, 2) has key 0x20014046, so block
  // 0x1000A0 and bit 70, which is bit 6 of word 1.
  const int32_t b = findBlock(k >> 9);
  if (b < 0) return false;
  const uint32_t bit = static_cast<uint32_t>(k) & 511u;
  return (blocks_[static_cast<size_t>(b)].bits[bit >> 6] >> (bit & 63)) & 1u;
}

// True means the key was there before. pending_ receives a key only when its bit is first set, so
// it holds no duplicates.
bool CompoundShape::record(int32_t k) {
  if (tilesShared_) {
    if (!tiles_) tiles_ = rt::make<rt::IntMap<bool>>();
    if (tiles_->exists(k)) return true;
    tiles_->set(k, true);
    return false;
  }
  const int32_t blockKey = k >> 9;
  const int32_t b = blockOf(blockKey);
  const uint32_t bit = static_cast<uint32_t>(k) & 511u;
  uint64_t& word = blocks_[static_cast<size_t>(b)].bits[bit >> 6];
  const uint64_t mask = uint64_t{1} << (bit & 63);
  if (word & mask) return true;
  word |= mask;
  pending_.push_back(k);
  return false;
}

int32_t CompoundShape::recordRun(int32_t x, int32_t y, int32_t most) {
  int32_t taken = 0;
  // Computed in 64 bits so that comparing it with key() reveals a wrap of the 32-bit sum.
  const int64_t first = static_cast<int64_t>(x) + static_cast<int64_t>(y) * 32768 + 0x20004000;
  // Keys that run on one by one, in the block set, word by word; else (the
  // shared map, or keys that wrap) cell by cell.
  if (tilesShared_ || most <= 0 || first != key(x, y) || first + most - 1 > INT32_MAX) {
    while (taken < most && !record(key(x + taken, y))) ++taken;
    return taken;
  }
  while (taken < most) {
    const int32_t k = key(x + taken, y);
    const int32_t blockKey = k >> 9;
    const int32_t b = blockOf(blockKey);
    const uint32_t bit = static_cast<uint32_t>(k) & 511u;
    // A span ends at its block's last bit; the outer loop then fetches the next block.
    const auto span = static_cast<uint32_t>(std::min<int64_t>(most - taken, 512 - bit));
    Block& block = blocks_[static_cast<size_t>(b)];
    for (uint32_t done = 0; done < span;) {
      const uint32_t at = bit + done, low = at & 63u, count = std::min(64u - low, span - done);
      uint64_t& word = block.bits[at >> 6];
      // Starting at bit 60 with 10 cells, the first word takes 4 and the next takes 6. If bit 66
      // is already set, the second pass finds 2 fresh cells and the result is 6. A count of 64 has
      // its own case because shifting a 64-bit value by 64 is undefined.
      const uint64_t mask = (count == 64 ? ~uint64_t{0} : (uint64_t{1} << count) - 1) << low;
      const uint64_t seen = word & mask;
      // New cells up to the first recorded one, or the whole span of the word.
      const uint32_t fresh = seen ? static_cast<uint32_t>(__builtin_ctzll(seen)) - low : count;
      word |= fresh == 64 ? ~uint64_t{0} : ((uint64_t{1} << fresh) - 1) << low;
      const int32_t from = k + static_cast<int32_t>(done);
      for (uint32_t i = 0; i < fresh; ++i) pending_.push_back(from + static_cast<int32_t>(i));
      if (seen) return taken + static_cast<int32_t>(done + fresh);
      done += count;
    }
    taken += static_cast<int32_t>(span);
  }
  return taken;
}

void CompoundShape::getNext() {
  if (!current) return;
  for (;;) {
    rt::Object* const member = currentShape.object();
    if (member != nativeOf_ || (member && member->__class() != nativeClass_)) {
      nativeOf_ = member;
      nativeClass_ = member ? member->__class() : nullptr;
      native_ = dynamic_cast<Shape*>(member);
      // Room for the member's cells up front, when it can tell how many.
      const int64_t more = native_ ? native_->remainingHint() : -1;
      // The hint only saves reallocations. Zero, a negative value or 2^26 and above reserves
      // nothing, so a huge hint cannot claim memory up front.
      if (more > 0 && more < (int64_t{1} << 26)) {
        if (tilesShared_ && tiles_)
          tiles_->reserve(static_cast<size_t>(tiles_->size() + more));
        else if (!tilesShared_)
          pending_.reserve(pending_.size() + static_cast<size_t>(more));
      }
    }
    // A null entry in shapes yields no cells, and the loop goes on to the next one.
    if (!currentShape.isNull() && (native_ ? native_->hasNext() : Shape::hasNextOf(currentShape))) {
      if (native_)
        native_->next(current);
      else
        Shape::nextOf(currentShape, current);
      const int32_t k = key(current->x, current->y);
      // A repeated cell is dropped before it reaches bounds.
      if (record(k)) continue;
      bounds->min_x = std::min(bounds->min_x, current->x);
      bounds->min_y = std::min(bounds->min_y, current->y);
      // Maxima are exclusive: a lone cell (4, 7) gives 4, 7 to 5, 8.
      bounds->max_x = std::max(bounds->max_x, current->x + 1);
      bounds->max_y = std::max(bounds->max_y, current->y + 1);
      return;
    }
    const int32_t at = iterator.isNull() ? 0 : iterator.toInt();
    if (shapes && at < shapes->length()) {
      currentShape = shapes->get(at);
      iterator = rt::Dynamic(at + 1);
      continue;
    }
    currentShape = rt::Dynamic();
    current = nullptr;
    return;
  }
}

}  // namespace mining::world

RT_REGISTER(mining::world::CompoundShape, "com.tamsinvoll.mining.world.CompoundShape", rt::Object)
void mining::world::CompoundShape::__reflect(rt::ClassBuilder<CompoundShape>& b) {
  using C = CompoundShape;
  // tiles is a property, so a reflected read runs getTiles and also ends the use of the block set.
  b.ctor<>()
      .implements(mining::world::Shape::__staticClass())
      .property("tiles", &C::getTiles, &C::setTiles)
      .field("bounds", &C::bounds)
      .field("shapes", &C::shapes)
      .field("current", &C::current)
      .field("currentShape", &C::currentShape)
      .field("iterator", &C::iterator)
      .method("add", &C::add)
      .method("hasNext", &C::hasNext)
      .method("next", &C::next)
      .method("getNext", &C::getNext);
}
