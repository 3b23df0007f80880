/*
 * Sorts boxes into the nodes of a quadtree and lists the entries in the nodes near a given
 * rectangle. Placing an entry compares its owner's box with the quadrants and stores that box;
 * touching queries compare the stored one, so a moved owner needs update() before the next query.
 * Every node keeps flags and extents that describe its list, and the scans use them to copy, skip
 * or check the list, tidying it on the way. Entries and nodes point at each other, so deleting
 * either one clears the link held by the other.
 */
#include "game/world/FXTree.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <limits>

#include "engine/base/log.h"
#include "engine/scene/node.h"

namespace game::fxcollision {

using engine::Rect;

namespace {

// Closed containment: a box lying on a node's edge still belongs to that node's area.
bool containsRect(const Rect& outer, const Rect& inner) {
  return outer.getMinX() <= inner.getMinX() && outer.getMaxX() >= inner.getMaxX() &&
         outer.getMinY() <= inner.getMinY() && outer.getMaxY() >= inner.getMaxY();
}

}  // namespace

// ---- FXNode -----------------------------------------------------------------------------------

FXNode::Edges FXNode::Edges::none() {
  // Every finite edge replaces an infinite one, so the first spread() takes over a box's edges
  // whole, and until then each comparison in touches() with a finite box fails.
  constexpr float inf = std::numeric_limits<float>::infinity();
  Edges e;
  e.minX = e.minY = inf;
  e.maxX = e.maxY = -inf;
  return e;
}

FXNode::FXNode(engine::Node* owner) : ownerNode_(owner) {}

FXNode::~FXNode() {
  // Cleans only the list of the node named as owner. Any other list that holds the entry must drop
  // it beforehand.
  if (ownerTree_) ownerTree_->removeAll(this);
}

void FXNode::setFXNodeType(int type) {
  fxNodeType_ = type;
  // Without the mark, an unfiltered scan would copy the list without looking at the new type.
  if (ownerTree_) ownerTree_->markUnchecked();
}

void FXNode::setIsDead() {
  // Only flags the entry. The list keeps its length until a scan unlinks the entry, so this does
  // not disturb a list being walked.
  isDead_ = true;
  if (ownerTree_) ownerTree_->markUnchecked();
}

Rect FXNode::getBox() const {
  return ownerNode_ ? ownerNode_->getBoundingBox() : Rect(0, 0, 1, 1);
}

// Looks at the node's own quadrants first and then at its parent's, so a short move is settled
// near the old place instead of from the root.
void FXNode::update() {
  FXTree* tree = ownerTree_;
  if (!tree) return;
  const Rect box = placeBox();
  const uint8_t i = tree->getIndex(box);
  // A leaf keeps an entry that would fit one of its quadrants, as there is no child to take it.
  if (i != kNoQuadrant && tree->hasChildren()) {
    tree->removeAll(this);
    tree->push(this);
    return;
  }
  FXTree* parent = tree->parent_;
  // The root keeps whatever fits no quadrant, even a box outside the map. The old box still widens
  // the extents, hence the loose mark.
  if (!parent) {
    tree->spread(placed_);
    tree->loose_ = true;
    return;
  }
  // The tree the entry is listed in, not quadIndex, says where it is: quadIndex keeps the last
  // descent and goes stale once an entry settles above the node it last descended into.
  const uint8_t own = tree->indexInParent_;
  const uint8_t j = parent->getIndex(box);
  if (j == own) {
    tree->spread(placed_);
    tree->loose_ = true;
    return;
  }
  if (j == kNoQuadrant) {
    // Straddling the parent's quadrants: start again one level higher. After a long jump the box
    // may lie outside that node altogether, where no query would look for it: then from the root.
    FXTree* from = parent->parent_ ? parent->parent_ : parent;
    if (!containsRect(from->bounds_, box)) from = from->getRoot();
    // The entry must leave its old list before the push; push() takes an entry that still names a
    // node as listed twice and marks that node foreign.
    tree->removeAll(this);
    from->push(this);
    return;
  }
  FXTree* sibling = parent->children_[j];
  tree->removeAll(this);
  // The sibling lists the entry at its own level, without descending or splitting. If it has
  // children, a later update() sends the entry further down.
  sibling->append(this);
  // removeAll() has cleared the owner and append() does not set it.
  ownerTree_ = sibling;
  quadIndex_ = j;
}

void FXNode::removeFromParent() {
  if (ownerTree_) ownerTree_->removeAll(this);
  ownerNode_ = nullptr;
  // The entry must have been created with new, and no pointer to it may be used after this call.
  delete this;
}

// ---- FXTree: placement ------------------------------------------------------------------------

FXTree::FXTree(uint8_t level, Rect bounds) : level_(level), bounds_(bounds) {
  // Bounds of (0, 0, 800, 600) give quadrants of 400 by 300 that meet at (400, 300).
  const float w = bounds.size.width / 2, h = bounds.size.height / 2;
  const float minX = bounds.getMinX(), minY = bounds.getMinY();
  const float midX = bounds.getMidX(), midY = bounds.getMidY();
  quadrants_[0] = Rect(midX, midY, w, h);
  quadrants_[1] = Rect(minX, midY, w, h);
  quadrants_[2] = Rect(minX, minY, w, h);
  quadrants_[3] = Rect(midX, minY, w, h);
  minX_ = minX;
  midX_ = midX;
  // Taken from the quadrant, not from the bounds, because the rounded sum of middle and half width
  // can differ from the outer edge.
  rightX_ = quadrants_[0].getMaxX();
  minY_ = minY;
  midY_ = midY;
  topY_ = quadrants_[0].getMaxY();
}

FXTree::~FXTree() {
  // An entry listed here but owned by another node keeps its owner.
  for (FXNode* e : objects_)
    if (e->ownerTree_ == this) e->ownerTree_ = nullptr;
  for (FXTree*& child : children_) {
    delete child;
    child = nullptr;
  }
}

FXTree* FXTree::getRoot() {
  FXTree* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

uint8_t FXTree::getIndex(const Rect& r) const {
  // The four strict quadrant tests, shared out by column and row: the same answer (including
  // which quadrant wins for a rectangle of negative size) without reading the quadrants.
  const float minX = r.getMinX(), maxX = r.getMaxX(), minY = r.getMinY(), maxY = r.getMaxY();
  // Strict on both sides: with the middle at 400, a box from 410 to 450 is right, while one from
  // 400 to 450 is neither and stays at this node.
  const bool right = midX_ < minX && rightX_ > maxX, left = minX_ < minX && midX_ > maxX;
  const bool top = midY_ < minY && topY_ > maxY, bottom = minY_ < minY && midY_ > maxY;
  if (top) {
    if (right) return 0;
    if (left) return 1;
  }
  if (bottom) {
    if (left) return 2;
    if (right) return 3;
  }
  return kNoQuadrant;
}

void FXTree::push(FXNode* entry) {
  assert(entry);
  if (!entry) return;
  if (entry->ownerTree_) entry->ownerTree_->foreign_ = true;  // now listed twice
  FXTree* t = this;
  // Descend while a child's quadrant strictly holds the box.
  const Rect box = entry->placeBox();
  for (;;) {
    const uint8_t i = t->getIndex(box);
    if (i == kNoQuadrant || !t->hasChildren()) break;
    entry->quadIndex_ = i;
    t = t->children_[i];
  }
  t->append(entry);
  entry->ownerTree_ = t;
  if (t->hasChildren() || t->objects_.size() < kSplitThreshold || t->level_ > kMaxSplitLevel)
    return;
  t->split();
  // Entries that stay slide to the front in their old order while the others move down; kept never
  // overtakes r, so no unread entry is overwritten.
  std::size_t kept = 0;
  for (std::size_t r = 0; r < t->objects_.size(); ++r) {
    FXNode* e = t->objects_[r];
    const uint8_t j = e->ownerNode_ ? t->getIndex(e->getBox()) : kNoQuadrant;
    if (j == kNoQuadrant) {
      t->objects_[kept++] = e;
      continue;
    }
    e->quadIndex_ = j;
    // Cleared so that the push below does not mark this node as holding a foreign entry.
    e->ownerTree_ = nullptr;
    // This can split the child in turn: six boxes in the same quadrant fill it at once, and so on
    // down to level 4.
    t->children_[j]->push(e);
  }
  t->objects_.resize(kept);
  // The boxes that moved down still widen the extents until they are fitted again.
  t->refit();
}

void FXTree::insert(FXNode* entry) {
  assert(entry);
  if (!entry) return;
  // Must precede append(), which widens the extents by the stored box.
  entry->placeBox();
  append(entry);
  if (entry->ownerTree_ != this) foreign_ = true;
}

void FXTree::append(FXNode* entry) {
  objects_.push_back(entry);
  spread(entry->placed_);
  if (!entry->isListable()) unchecked_ = true;
}

void FXTree::refit() {
  acrossMidX_ = others_ = FXNode::Edges::none();
  for (const FXNode* e : objects_) spread(e->placed_);
  loose_ = false;
}

void FXTree::remove(FXNode* entry) {
  removeAll(entry);
}

void FXTree::removeAll(FXNode* entry) {
  objects_.erase(std::remove(objects_.begin(), objects_.end(), entry), objects_.end());
  if (entry->ownerTree_ == this) entry->ownerTree_ = nullptr;
  // Extents that are too large only cost a needless pass, while too small ones would hide entries,
  // so a removal may leave the fitting for later.
  loose_ = true;
}

// Makes empty children only; handing out the entries is left to push().
void FXTree::split() {
  if (hasChildren()) return;
  for (uint8_t i = 0; i < 4; ++i) {
    children_[i] = new FXTree(uint8_t(level_ + 1), quadrants_[i]);
    children_[i]->parent_ = this;
    children_[i]->indexInParent_ = i;
  }
}

void FXTree::clear() {
  for (FXNode* e : objects_) release(e);
  objects_.clear();
  // With the list empty no foreign entry is left, so this is the one place where that flag can be
  // lowered.
  unchecked_ = foreign_ = false;
  refit();
  if (hasChildren())
    for (FXTree* child : children_) child->clear();
}

void FXTree::release(FXNode* entry) {
  if (entry->ownerTree_ == this) entry->ownerTree_ = nullptr;
}

// ---- FXTree: queries --------------------------------------------------------------------------

bool FXTree::checkCanPush(const FXNode* query, const FXNode* candidate) {
  assert(query && candidate);
  if (!query || !candidate) return false;
  const int qt = query->fxNodeType_, ct = candidate->fxNodeType_;
  // Type and id together identify an entry, so two roles with the same id never see each other,
  // while a role and a pickup with equal ids do.
  if (qt == ct && query->fxNodeId_ == candidate->fxNodeId_) return false;
  if (candidate->isDead_) return false;
  if (qt == 4) return ct == 1 || ct == 2 || ct == 4 || ct == 5 || ct == 6;
  if (qt == 3) return ct == 6 || (ct == 4 && candidate->fxNodeId_ != query->fxNodeId_);
  return false;
}

inline void FXTree::scan(std::vector<FXNode*>& out, Filter& filter) {
  if (filter.query || filter.byTouch || unchecked_ || foreign_) {
    scanFiltered(out, filter);
  } else {
    out.insert(out.end(), objects_.begin(), objects_.end());
    filter.listed += objects_.size();
  }
}

void FXTree::scanFiltered(std::vector<FXNode*>& out, Filter& filter) {
  if (unchecked_ || foreign_) {
    scanChecked(out, filter);
    return;
  }
  // Every entry listed here is reportable: only the filter decides.
  if (filter.byTouch && !acrossMidX_.touches(filter.touching) &&
      !others_.touches(filter.touching)) {
    // Skipped entries still count, because checkByRect() reports the number found without the
    // touching test. The queries that carry an entry return no count.
    if (!filter.query) filter.listed += objects_.size();
    return;
  }
  scanClean(out, filter);
}

void FXTree::scanChecked(std::vector<FXNode*>& out, Filter& filter) {
  std::size_t kept = 0;
  const std::size_t n = objects_.size();
  for (std::size_t r = 0; r < n; ++r) {
    FXNode* e = objects_[r];
    if (!e->isListable()) {
      // Clears the owner only if it is this node; an entry owned elsewhere keeps its place there.
      release(e);
      continue;
    }
    objects_[kept++] = e;
    if (filter.query && !checkCanPush(filter.query, e)) continue;
    ++filter.listed;
    if (filter.byTouch) {
      // An owner that moved without update() would be compared at a place it left.
      assert(e->placed_ == FXNode::Edges(e->getBox()));
      if (!e->placed_.touches(filter.touching)) continue;
    }
    out.push_back(e);
  }
  if (kept < n) loose_ = true;
  objects_.resize(kept);
  // The foreign flag stays up, since changes to such entries are marked at another node and would
  // go unnoticed here.
  unchecked_ = false;
  if (loose_) refit();
}

void FXTree::scanClean(std::vector<FXNode*>& out, Filter& filter) {
  const FXNode* query = filter.query;
  const bool byTouch = filter.byTouch;
  const FXNode::Edges touching = filter.touching;
  const bool refitting = loose_;
  if (refitting) acrossMidX_ = others_ = FXNode::Edges::none();
  std::size_t listed = 0;
  for (FXNode* e : objects_) {
    // Comes before the filters, because the extents must also hold the boxes that this query
    // leaves out.
    if (refitting) spread(e->placed_);
    if (query && !checkCanPush(query, e)) continue;
    ++listed;
    if (byTouch) {
      assert(e->placed_ == FXNode::Edges(e->getBox()));  // see scanChecked
      if (!e->placed_.touches(touching)) continue;
    }
    out.push_back(e);
  }
  filter.listed += listed;
  loose_ = false;
}

void FXTree::crossCheckBox(std::vector<FXNode*>& out, const Rect& box, Filter& filter) {
  if (!hasChildren()) return;
  for (FXTree* child : children_) {
    // A child outside the box is skipped with everything below it. This node's own list is not
    // scanned here; that is up to the caller.
    if (!child->bounds_.intersectsRect(box)) continue;
    if (!child->objects_.empty()) child->scan(out, filter);
    child->crossCheckBox(out, box, filter);
  }
}

void FXTree::checkBox(std::vector<FXNode*>& out, const Rect& box, Filter& filter) {
  FXTree* t = this;
  // While a quadrant strictly holds the box, the other three cannot matter. In an 800 by 600 map a
  // box from (410, 310) to (450, 350) goes straight into quadrant 0.
  while (t->hasChildren()) {
    const uint8_t i = t->getIndex(box);
    if (i == kNoQuadrant) break;
    t = t->children_[i];
  }
  t->crossCheckBox(out, box, filter);
  // Then the lists on the way back up: the deepest node's first, this node's last.
  for (;; t = t->parent_) {
    if (!t->objects_.empty()) t->scan(out, filter);
    // Stops at the node the query was called on, so lists above a subtree are not searched.
    if (t == this) break;
  }
}

void FXTree::check(std::vector<FXNode*>& out, FXNode* query) {
  assert(query);
  if (!query) return;
  Filter filter;
  filter.query = query;
  // Uses the owner's box as it is now, so the querying entry need not be listed in this tree.
  checkBox(out, query->getBox(), filter);
}

void FXTree::check(std::vector<FXNode*>& out, FXNode* query, const Rect& touching) {
  assert(query);
  if (!query) return;
  Filter filter;
  filter.query = query;
  filter.byTouch = true;
  filter.touching = FXNode::Edges(touching);
  // The query's own box still picks the nodes; the touching rectangle can only thin out what they
  // list, never add to it.
  checkBox(out, query->getBox(), filter);
}

void FXTree::crossCheck(std::vector<FXNode*>& out, FXNode* query) {
  assert(query);
  if (!query) return;
  Filter filter;
  filter.query = query;
  // Leaves out this node's own list, so on a leaf it appends nothing.
  crossCheckBox(out, query->getBox(), filter);
}

void FXTree::checkByRect(std::vector<FXNode*>& out, const Rect& r) {
  Filter all;
  checkBox(out, r, all);
}

std::size_t FXTree::checkByRect(std::vector<FXNode*>& out, const Rect& r, const Rect& touching) {
  Filter filter;
  filter.byTouch = true;
  filter.touching = FXNode::Edges(touching);
  checkBox(out, r, filter);
  return filter.listed;
}

void FXTree::crossCheckByRect(std::vector<FXNode*>& out, const Rect& r) {
  Filter all;
  crossCheckBox(out, r, all);
}

void FXTree::showAll() const {
  char line[96];
  for (const FXNode* e : objects_) {
    std::snprintf(line, sizeof line, "%d---------- fxNodeTYPE = %d fxNodeID = %d", int(level_),
                  e->fxNodeType_, e->fxNodeId_);
    engine::logLine(line);
  }
  if (!hasChildren()) return;
  for (int i = 0; i < 4; ++i) {
    std::snprintf(line, sizeof line, "树节  :%d----------", i);
    engine::logLine(line);
    children_[i]->showAll();
  }
}

}  // namespace game::fxcollision
