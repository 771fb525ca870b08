#include "orvex/pack/AABBTree.hpp"

#include <algorithm>

#include "runtime/Function.hpp"
#include "runtime/Throw.hpp"

namespace orvex::pack {

AABBTree::AABBTree(double fatMargin, const rt::ClassInfo* datumClass)
    : margin_(fatMargin), datumClass_(datumClass) {}

AABBTree::~AABBTree() { clear(); }

void AABBTree::clear() {
  std::vector<Node> old;
  old.swap(nodes_);
  root_ = free_ = -1;
  leafCount_ = 0;
  // Released after the tree is empty: a datum's destructor may use the tree.
  for (Node& n : old)
    if (n.height == 0 && n.datum) n.datum->release();
}

void AABBTree::__traverse(rt::Tracer& t) {
  Object::__traverse(t);
  for (const Node& n : nodes_)
    if (n.height == 0 && n.datum) t.visit(n.datum);
}

void AABBTree::__clearRefs() {
  Object::__clearRefs();
  clear();
}

int32_t AABBTree::allocate() {
  int32_t id;
  if (free_ >= 0) {
    id = free_;
    free_ = nodes_[static_cast<size_t>(id)].parent;
  } else {
    id = static_cast<int32_t>(nodes_.size());
    nodes_.emplace_back();
  }
  Node& n = nodes_[static_cast<size_t>(id)];
  n = Node{0, 0, 0, 0, nullptr, -1, -1, -1, 0};
  return id;
}

void AABBTree::release(int32_t id) {
  Node& n = nodes_[static_cast<size_t>(id)];
  n.datum = nullptr;
  n.child1 = n.child2 = -1;
  n.height = -1;
  n.parent = free_;
  free_ = id;
}

void AABBTree::requireLeaf(int32_t id) const {
  if (!isLeaf(id)) rt::throwString("AABBTree: no leaf with id " + rt::String::fromInt(id));
}

int32_t AABBTree::insertLeaf(const rt::Ref<rt::Object>& datum, double x, double y, double width, double height) {
  int32_t id = allocate();
  Node& n = nodes_[static_cast<size_t>(id)];
  n.minX = down(x - margin_);
  n.minY = down(y - margin_);
  n.maxX = up(x + width + margin_);
  n.maxY = up(y + height + margin_);
  n.datum = datum.get();
  if (n.datum) n.datum->retain();
  insertNode(id);
  ++leafCount_;
  return id;
}

void AABBTree::removeLeaf(int32_t id) {
  requireLeaf(id);
  detachNode(id);
  rt::Object* d = nodes_[static_cast<size_t>(id)].datum;
  release(id);
  --leafCount_;
  if (d) d->release();
}

bool AABBTree::updateLeaf(int32_t id, double x, double y, double width, double height, double dx, double dy) {
  requireLeaf(id);
  double minX = x, minY = y, maxX = x + width, maxY = y + height;
  {
    const Node& n = nodes_[static_cast<size_t>(id)];
    if (n.minX <= minX && n.minY <= minY && maxX <= n.maxX && maxY <= n.maxY) return false;
  }
  detachNode(id);
  if (dx < 0)
    minX += 2 * dx;
  else
    maxX += 2 * dx;
  if (dy < 0)
    minY += 2 * dy;
  else
    maxY += 2 * dy;
  Node& n = nodes_[static_cast<size_t>(id)];
  n.minX = down(minX - margin_);
  n.minY = down(minY - margin_);
  n.maxX = up(maxX + margin_);
  n.maxY = up(maxY + margin_);
  insertNode(id);
  return true;
}

rt::Ref<platform::geom::Rectangle> AABBTree::getFatAABB(int32_t id) const {
  if (!isLeaf(id)) return nullptr;
  const Node& n = nodes_[static_cast<size_t>(id)];
  return rt::make<platform::geom::Rectangle>(n.minX, n.minY, static_cast<double>(n.maxX) - n.minX,
                                             static_cast<double>(n.maxY) - n.minY);
}

int32_t AABBTree::findBestSibling(const Box& leaf) const {
  // Branch and bound over the whole tree. Making node s the sibling adds a
  // new inner node of perimeter P(leaf + s) and grows every ancestor a of s
  // by P(leaf + a) - P(a); the sum is the cost. Below a node the cost is at
  // least P(leaf) plus what the node and its ancestors already grow, which
  // prunes the search.
  //
  // A node's P(leaf + n) and P(n) are worked out once, when it is put on the
  // stack next to its sibling (they order the two), and travel with it, so a
  // popped node is read again only when its children are searched.
  const float leafP = perimeter(leaf);
  const Node* nodes = nodes_.data();
  auto probe = [&](int32_t id, float inherited) {
    const Node& n = nodes[static_cast<size_t>(id)];
    const Box nb = boxOf(n);
    return Probe{id, n.height > 0, inherited, perimeter(unite(leaf, nb)), n.height > 0 ? perimeter(nb) : 0.0f};
  };
  // The stack holds at most two nodes per level walked down; a small one on
  // the C++ stack serves any tree of sensible height, a deeper walk moves to
  // the tree's scratch vector.
  constexpr size_t kLocal = 64;
  Probe local[kLocal];
  Probe* stack = local;
  size_t capacity = kLocal, top = 0;
  const Probe root = probe(root_, 0.0f);
  int32_t best = root_;
  float bestCost = root.unionP;
  stack[top++] = root;
  while (top > 0) {
    const Probe p = stack[--top];
    const float cost = p.unionP + p.inherited;
    if (cost < bestCost) {
      bestCost = cost;
      best = p.id;
    }
    if (!p.inner) continue;
    const float childInherited = p.inherited + p.unionP - p.ownP;
    if (leafP + childInherited >= bestCost) continue;
    if (top + 2 > capacity) {
      auto& heap = const_cast<std::vector<Probe>&>(search_);
      if (stack == local) heap.assign(local, local + top);
      heap.resize(capacity * 2);
      capacity *= 2;
      stack = heap.data();
    }
    // The more promising child goes on top, so it is searched first.
    const Node& n = nodes[static_cast<size_t>(p.id)];
    const Probe c1 = probe(n.child1, childInherited);
    const Probe c2 = probe(n.child2, childInherited);
    if (c1.unionP - c1.ownP <= c2.unionP - c2.ownP) {
      stack[top++] = c2;
      stack[top++] = c1;
    } else {
      stack[top++] = c1;
      stack[top++] = c2;
    }
  }
  return best;
}

void AABBTree::insertNode(int32_t leaf) {
  if (root_ < 0) {
    root_ = leaf;
    nodes_[static_cast<size_t>(leaf)].parent = -1;
    return;
  }
  const Box leafBox = boxOf(nodes_[static_cast<size_t>(leaf)]);
  const int32_t sibling = findBestSibling(leafBox);
  const int32_t parent = allocate();  // may move the pool: index from here on
  Node& s = nodes_[static_cast<size_t>(sibling)];
  const int32_t oldParent = s.parent;
  Node& p = nodes_[static_cast<size_t>(parent)];
  p.parent = oldParent;
  p.child1 = sibling;
  p.child2 = leaf;
  p.height = s.height + 1;
  setBox(p, unite(leafBox, boxOf(s)));
  s.parent = parent;
  nodes_[static_cast<size_t>(leaf)].parent = parent;
  if (oldParent < 0) {
    root_ = parent;
  } else {
    Node& op = nodes_[static_cast<size_t>(oldParent)];
    (op.child1 == sibling ? op.child1 : op.child2) = parent;
  }
  fixUpwards(parent);
}

void AABBTree::detachNode(int32_t leaf) {
  if (leaf == root_) {
    root_ = -1;
    return;
  }
  const int32_t parent = nodes_[static_cast<size_t>(leaf)].parent;
  const Node& p = nodes_[static_cast<size_t>(parent)];
  const int32_t grand = p.parent;
  const int32_t sibling = p.child1 == leaf ? p.child2 : p.child1;
  nodes_[static_cast<size_t>(sibling)].parent = grand;
  release(parent);
  nodes_[static_cast<size_t>(leaf)].parent = -1;
  if (grand < 0) {
    root_ = sibling;
    return;
  }
  Node& g = nodes_[static_cast<size_t>(grand)];
  (g.child1 == parent ? g.child1 : g.child2) = sibling;
  fixUpwards(grand);
}

void AABBTree::refit(int32_t id) {
  Node& n = nodes_[static_cast<size_t>(id)];
  const Node& c1 = nodes_[static_cast<size_t>(n.child1)];
  const Node& c2 = nodes_[static_cast<size_t>(n.child2)];
  n.height = 1 + std::max(c1.height, c2.height);
  setBox(n, unite(boxOf(c1), boxOf(c2)));
}

void AABBTree::fixUpwards(int32_t id) {
  while (id >= 0) {
    Node& a = nodes_[static_cast<size_t>(id)];
    const Node& b = nodes_[static_cast<size_t>(a.child1)];
    const Node& c = nodes_[static_cast<size_t>(a.child2)];
    // The test balance makes first (on the height a had before this pass),
    // read here so that the common case, no rotation, refits in place.
    if (a.height >= 2 && (b.height > c.height + 1 || c.height > b.height + 1)) {
      id = balance(id);
      refit(id);
    } else {
      a.height = 1 + std::max(b.height, c.height);
      setBox(a, unite(boxOf(b), boxOf(c)));
    }
    id = nodes_[static_cast<size_t>(id)].parent;
  }
}

int32_t AABBTree::balance(int32_t a) {
  Node& A = nodes_[static_cast<size_t>(a)];
  if (A.height < 2) return a;
  const int32_t b = A.child1, c = A.child2;
  const int32_t hb = nodes_[static_cast<size_t>(b)].height, hc = nodes_[static_cast<size_t>(c)].height;
  int32_t heavy, light;
  if (hc > hb + 1) {
    heavy = c;
    light = b;
  } else if (hb > hc + 1) {
    heavy = b;
    light = c;
  } else {
    return a;
  }
  // The heavy child takes a's place; a keeps the light child and takes the
  // heavy child's lower grandchild (on equal heights the one that makes a's
  // box smaller), the heavy child keeps the other one. Leaves keep no order,
  // so either grandchild may move.
  Node& H = nodes_[static_cast<size_t>(heavy)];
  const int32_t f = H.child1, g = H.child2;
  const Node& F = nodes_[static_cast<size_t>(f)];
  const Node& G = nodes_[static_cast<size_t>(g)];
  const Box lightBox = boxOf(nodes_[static_cast<size_t>(light)]);
  bool moveG;
  if (F.height != G.height)
    moveG = G.height < F.height;
  else
    moveG = perimeter(unite(lightBox, boxOf(G))) <= perimeter(unite(lightBox, boxOf(F)));
  const int32_t moved = moveG ? g : f;

  H.parent = A.parent;
  if (A.parent < 0) {
    root_ = heavy;
  } else {
    Node& P = nodes_[static_cast<size_t>(A.parent)];
    (P.child1 == a ? P.child1 : P.child2) = heavy;
  }
  (H.child1 == moved ? H.child1 : H.child2) = a;
  A.parent = heavy;
  (A.child1 == heavy ? A.child1 : A.child2) = moved;
  nodes_[static_cast<size_t>(moved)].parent = a;
  refit(a);
  refit(heavy);
  return heavy;
}

double AABBTree::get_perimeter() const {
  double sum = 0;
  for (const Node& n : nodes_)
    if (n.height > 0) sum += perimeter(boxOf(n));
  return sum;
}

int32_t AABBTree::validateNode(int32_t id, bool& ok) const {
  const Node& n = nodes_[static_cast<size_t>(id)];
  if (n.height < 0) {
    ok = false;
    return 0;
  }
  if (n.height == 0) {
    if (n.child1 != -1 || n.child2 != -1) ok = false;
    return 1;
  }
  const Node& c1 = nodes_[static_cast<size_t>(n.child1)];
  const Node& c2 = nodes_[static_cast<size_t>(n.child2)];
  if (c1.parent != id || c2.parent != id) ok = false;
  if (n.height != 1 + std::max(c1.height, c2.height)) ok = false;
  const Box u = unite(boxOf(c1), boxOf(c2));
  if (u.minX != n.minX || u.minY != n.minY || u.maxX != n.maxX || u.maxY != n.maxY) ok = false;
  if (!ok) return 0;
  return validateNode(n.child1, ok) + validateNode(n.child2, ok);
}

bool AABBTree::validate() const {
  int32_t freeCount = 0;
  for (int32_t f = free_; f >= 0; f = nodes_[static_cast<size_t>(f)].parent) {
    if (nodes_[static_cast<size_t>(f)].height != -1) return false;
    if (++freeCount > static_cast<int32_t>(nodes_.size())) return false;
  }
  if (root_ < 0) return leafCount_ == 0 && freeCount == static_cast<int32_t>(nodes_.size());
  if (nodes_[static_cast<size_t>(root_)].parent != -1) return false;
  bool ok = true;
  int32_t leaves = validateNode(root_, ok);
  // A tree of n leaves has n - 1 inner nodes; everything else is free.
  return ok && leaves == leafCount_ && freeCount + 2 * leaves - 1 == static_cast<int32_t>(nodes_.size());
}

rt::Dynamic AABBTree::insertLeafDyn(AABBTree& t, rt::Args a) {
  const rt::Dynamic& d = rt::arg(a, 0);
  rt::Object* o = d.object();
  if (t.datumClass_ && !t.datumClass_->isInstance(o)) rt::throwString(rt::kInvalidCast);
  return rt::Dynamic(t.insertLeaf(rt::Ref<rt::Object>(o), rt::arg(a, 1).toFloat(), rt::arg(a, 2).toFloat(),
                                  rt::arg(a, 3).toFloat(), rt::arg(a, 4).toFloat()));
}

rt::Dynamic AABBTree::queryDyn(AABBTree& t, rt::Args a) {
  rt::Ref<rt::ArrayBase> results(dynamic_cast<rt::ArrayBase*>(rt::arg(a, 5).object()));
  if (!results) results = rt::make<rt::Array<rt::Dynamic>>();
  rt::Dynamic filter = rt::arg(a, 6);
  t.query(rt::arg(a, 0).toFloat(), rt::arg(a, 1).toFloat(), rt::arg(a, 2).toFloat(), rt::arg(a, 3).toFloat(),
          rt::arg(a, 4).toBool(), results.get(), [&](rt::Object* d, int32_t id) {
            rt::Dynamic args[2] = {rt::Dynamic(d), rt::Dynamic(id)};
            int32_t hit = rt::callFunction(filter, rt::Args(args, 2)).toInt();
            return hit >= 0 && hit <= 3 ? static_cast<HitBehavior>(hit) : HitBehavior::SKIP;
          });
  return rt::Dynamic(results);
}

}  // namespace orvex::pack

RT_REGISTER(orvex::pack::AABBTree, "com.tamsinvoll.orvex.pack.AABBTree", rt::Object)
void orvex::pack::AABBTree::__reflect(rt::ClassBuilder<AABBTree>& b) {
  b.ctor<double>(rt::opt(AABBTree::DEFAULT_FAT_MARGIN))
      .rawMethod("insertLeaf", &AABBTree::insertLeafDyn, 5)
      .method("removeLeaf", &AABBTree::removeLeaf)
      .method("updateLeaf", &AABBTree::updateLeaf, rt::opt(0), rt::opt(0))
      .rawMethod("query", &AABBTree::queryDyn, 7)
      .method("isLeaf", &AABBTree::isLeaf)
      .method("getDatum", &AABBTree::getDatum)
      .method("getFatAABB", &AABBTree::getFatAABB)
      .method("validate", &AABBTree::validate)
      .method("clear", &AABBTree::clear)
      .property("leafCount", &AABBTree::get_leafCount, nullptr)
      .property("height", &AABBTree::get_height, nullptr)
      .property("perimeter", &AABBTree::get_perimeter, nullptr)
      .property("fatMargin", &AABBTree::get_fatMargin, nullptr)
      .staticValue("SKIP", rt::Dynamic(static_cast<int32_t>(HitBehavior::SKIP)))
      .staticValue("INCLUDE", rt::Dynamic(static_cast<int32_t>(HitBehavior::INCLUDE)))
      .staticValue("INCLUDE_AND_STOP", rt::Dynamic(static_cast<int32_t>(HitBehavior::INCLUDE_AND_STOP)))
      .staticValue("STOP", rt::Dynamic(static_cast<int32_t>(HitBehavior::STOP)));
}
