// The collision quadtree: a broad phase that lists the entries near a rectangle.
//
// The battle world keeps three region quadtrees (roles, obstacles, pickups). Every actor that
// collides carries one FXNode entry pointing back at its scene node; the entry reads the node's
// bounding box whenever the tree needs the actor's extent. A query appends candidate entries to a
// list the caller owns; the caller then runs the exact tests.
//
//   FXTree* roles = new FXTree(0, mapRect);          // the registry owns the roots, one per map
//   auto* e = new FXNode(roleNode);                  // the actor owns its entry (BaseFXNode)
//   e->setFXNodeType(4); e->setFXNodeId(roleId);
//   roles->push(e);
//   roleNode->setPosition(p); e->update();           // after every move of the owner
//   candidates.clear(); obstacles->checkByRect(candidates, bulletBox);
//   obstacles->checkByRect(candidates, bulletBox, reach);  // only those whose box touches reach
//   e->removeFromParent();                           // unlinks and deletes the entry
//
// Placement: an entry is listed at the deepest node one of whose quadrants strictly contains its
// box; a box touching or crossing a quadrant border stays at the node above. A leaf of level 3 or
// less splits once its list holds 6 entries; level-4 nodes never split. Nodes are never merged.
//
// Lazy removal: a dead entry (setIsDead), one without owner or one whose type is outside 1..6 is
// never reported; the first query that scans its list unlinks it (its ownerTree becomes null). The
// entry object itself stays with its actor.
//
// Ownership: trees never delete entries, entries never delete trees. An entry does not retain its
// owner node: the owner destroys its entry (removeFromParent) before it goes away. Deleting a tree
// frees its descendants and nulls the ownerTree of every entry they still list.
//
// Touching queries: a caller whose exact test can only pass for an entry whose box touches some
// rectangle passes that rectangle along; the tree then leaves out, in one cheap pass over the
// lists, the candidates that test would reject anyway, and keeps the others in the same order.
// The box compared is the one the entry took when it was last placed (push, update, insert):
// owners call update() after every move, as they must for the tree to find them at all.
//
// Queries allocate nothing but the growth of the output list: clear and reuse one list.
// Coordinates are design units, y up. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/math/geometry.h"

namespace engine {
class Node;
}

namespace game::fxcollision {

class FXTree;

// getIndex() and quadIndex use this for "no quadrant".
constexpr uint8_t kNoQuadrant = 4;
// Deepest level that still splits, and the list length that makes a leaf split.
constexpr uint8_t kMaxSplitLevel = 3;
constexpr std::size_t kSplitThreshold = 6;

// A quadtree entry; a plain object, not reference counted. Create it with new; it ends with
// removeFromParent() (or delete, which unlinks it the same way).
class FXNode {
 public:
  explicit FXNode(engine::Node* owner);
  ~FXNode();
  FXNode(const FXNode&) = delete;
  FXNode& operator=(const FXNode&) = delete;

  // The owner's bounding box (in its parent's space); (0, 0, 1, 1) without an owner.
  engine::Rect getBox() const;

  // Type: 2 pickup item, 4 role, 5 box, 6 obstacle (1 and 3 have query rules but no users).
  // Id: the item kind or weapon id, the role id (0 = player), 1 for boxes, 0 for obstacles.
  int getFXNodeType() const { return fxNodeType_; }
  void setFXNodeType(int type);
  int getFXNodeId() const { return fxNodeId_; }
  void setFXNodeId(int id) { fxNodeId_ = id; }

  // A dead entry is never reported again and leaves its list at the next query that scans it.
  bool getIsDead() const { return isDead_; }
  void setIsDead();

  // Moves the entry to the node its current box belongs to; call after every change of the
  // owner's position. Nothing happens once a query has unlinked the entry.
  void update();

  // Unlinks the entry from its tree (if any), clears the owner and deletes the entry.
  void removeFromParent();

  engine::Node* getOwnerNode() const { return ownerNode_; }
  // The tree node whose list holds the entry; null when a query unlinked it or its tree went away.
  FXTree* getOwnerTree() const { return ownerTree_; }
  // The quadrant (0..3) it was last pushed into; kNoQuadrant while it never descended.
  uint8_t getQuadIndex() const { return quadIndex_; }

 private:
  friend class FXTree;
  // May a query report this entry at all (valid type, alive, owned)?
  bool isListable() const {
    return fxNodeType_ >= 1 && fxNodeType_ <= 6 && !isDead_ && ownerNode_ != nullptr;
  }

  // A box by its edges, as the touching queries compare it.
  struct Edges {
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    explicit Edges(const engine::Rect& r)
        : minX(r.getMinX()), minY(r.getMinY()), maxX(r.getMaxX()), maxY(r.getMaxY()) {}
    Edges() = default;
    // Edges that hold no box and touch nothing; spread() makes them hold one.
    static Edges none();
    void spread(const Edges& o) {
      minX = o.minX < minX ? o.minX : minX;
      minY = o.minY < minY ? o.minY : minY;
      maxX = o.maxX > maxX ? o.maxX : maxX;
      maxY = o.maxY > maxY ? o.maxY : maxY;
    }
    // Edges that meet touch, as Rect::intersectsRect has it; without branches, since most
    // boxes compared are far away.
    bool touches(const Edges& o) const {
      return (maxX >= o.minX) & (o.maxX >= minX) & (maxY >= o.minY) & (o.maxY >= minY);
    }
    bool operator==(const Edges&) const = default;
  };
  // Takes the owner's box as it is now; every placement does, before it compares the box.
  engine::Rect placeBox() {
    const engine::Rect box = getBox();
    placed_ = Edges(box);
    return box;
  }

  engine::Node* ownerNode_;
  FXTree* ownerTree_ = nullptr;
  Edges placed_;  // the box at the last placement
  int fxNodeId_ = 0;
  int fxNodeType_ = 0;
  uint8_t quadIndex_ = kNoQuadrant;
  bool isDead_ = false;
};

// One quadtree node; the root (level 0, no parent) stands for the whole tree.
class FXTree {
 public:
  // An empty leaf over `bounds`. Quadrants, each a quarter of `bounds`: 0 upper right, 1 upper
  // left, 2 lower left, 3 lower right.
  FXTree(uint8_t level, engine::Rect bounds);
  // Frees the children; every entry still listed here or below keeps living with a null ownerTree.
  ~FXTree();
  FXTree(const FXTree&) = delete;
  FXTree& operator=(const FXTree&) = delete;

  // ---- Placement ----------------------------------------------------------------------------
  // Lists the entry at the deepest node below this one that fits its box; splits a crowded leaf.
  void push(FXNode* entry);
  // Appends to this node's list and does nothing else (the entry's ownerTree is left as it was);
  // the entry's placed box becomes its box as it is now.
  void insert(FXNode* entry);
  // Removes every occurrence of the entry from this node's list; an entry that named this node
  // as its ownerTree then names none.
  void remove(FXNode* entry);
  // The quadrant that strictly contains the rectangle, else kNoQuadrant.
  uint8_t getIndex(const engine::Rect& r) const;
  // Creates the four children (a node splits once; a second call does nothing).
  void split();
  // Empties the lists of this node and all its descendants (their entries' ownerTree becomes
  // null); the children stay.
  void clear();

  // ---- Queries (append to `out`; deeper nodes' entries first, this node's own list last) -----
  // Candidates for an entry: those near its box that checkCanPush() lets through.
  void check(std::vector<FXNode*>& out, FXNode* query);
  // What check(out, query) appends, less the entries whose placed box does not touch `touching`,
  // in the same order.
  void check(std::vector<FXNode*>& out, FXNode* query, const engine::Rect& touching);
  // Only the nodes below this one whose bounds touch the query's box, filtered the same way.
  void crossCheck(std::vector<FXNode*>& out, FXNode* query);
  // Every valid entry near a rectangle, unfiltered.
  void checkByRect(std::vector<FXNode*>& out, const engine::Rect& r);
  // What checkByRect(out, r) appends, less the entries whose placed box does not touch
  // `touching` (edges that meet touch), in the same order. Returns how many entries
  // checkByRect(out, r) would have appended.
  std::size_t checkByRect(std::vector<FXNode*>& out, const engine::Rect& r,
                          const engine::Rect& touching);
  void crossCheckByRect(std::vector<FXNode*>& out, const engine::Rect& r);
  // May `candidate` be reported to `query`? Never itself (same type and id), never a dead entry;
  // a role (4) sees types 1, 2, 4, 5, 6; type 3 sees obstacles and roles of another id.
  static bool checkCanPush(const FXNode* query, const FXNode* candidate);

  // Debug dump of this node and its descendants to the log.
  void showAll() const;

  // ---- Read-only structure ------------------------------------------------------------------
  uint8_t getLevel() const { return level_; }
  const engine::Rect& getBounds() const { return bounds_; }
  const engine::Rect& getQuadrant(uint8_t i) const { return quadrants_[i & 3]; }
  // Entries listed at this node, in insertion order.
  const std::vector<FXNode*>& getObjects() const { return objects_; }
  bool hasChildren() const { return children_[0] != nullptr; }
  // Null for a leaf.
  FXTree* getChild(uint8_t i) const { return children_[i & 3]; }
  // Null for the root.
  FXTree* getParent() const { return parent_; }
  FXTree* getRoot();

 private:
  // What a query lets through: entries checkCanPush(query, e) allows (all when query is null)
  // whose placed box touches `touching` (all unless byTouch). Without a query, `listed` counts
  // the entries that an unfiltered query would have listed.
  struct Filter {
    const FXNode* query = nullptr;
    bool byTouch = false;
    FXNode::Edges touching;
    std::size_t listed = 0;
  };
  // One pass over this node's list: unlinks entries no query may report and appends the others
  // that pass the filter.
  void scan(std::vector<FXNode*>& out, Filter& filter);
  void scanFiltered(std::vector<FXNode*>& out, Filter& filter);
  void scanChecked(std::vector<FXNode*>& out, Filter& filter);
  // scanChecked over a list whose every entry is reportable: nothing to unlink. Fits the extents
  // while it passes, if they are loose.
  void scanClean(std::vector<FXNode*>& out, Filter& filter);
  // Appends to the list, noting whether the list may now hold an entry no query may report.
  void append(FXNode* entry);
  // Widens the extents to hold a box placed here.
  void spread(const FXNode::Edges& box) {
    (box.minX <= midX_ && box.maxX >= midX_ ? acrossMidX_ : others_).spread(box);
  }
  // Makes the extents hold exactly the boxes listed here.
  void refit();
  // A listed entry may have become unreportable (died, changed type) since the last scan.
  void markUnchecked() { unchecked_ = true; }
  void crossCheckBox(std::vector<FXNode*>& out, const engine::Rect& box, Filter& filter);
  void checkBox(std::vector<FXNode*>& out, const engine::Rect& box, Filter& filter);
  void removeAll(FXNode* entry);
  void release(FXNode* entry);

  uint8_t level_;
  uint8_t indexInParent_ = kNoQuadrant;
  engine::Rect bounds_;
  engine::Rect quadrants_[4];
  // The quadrants' edges, as getIndex() compares them.
  float minX_, midX_, rightX_, minY_, midY_, topY_;
  FXTree* children_[4] = {nullptr, nullptr, nullptr, nullptr};
  FXTree* parent_ = nullptr;
  std::vector<FXNode*> objects_;
  // While neither is set every listed entry is reportable, and an unfiltered scan copies the list
  // as it is. An entry's changes reach only the node it names as ownerTree, so a list that also
  // holds entries owned elsewhere (insert(), a second push) is checked entry by entry for good.
  bool unchecked_ = false;
  bool foreign_ = false;
  // Extents holding every box placed in this list, of the boxes crossing the vertical mid-line
  // and of the others: the list holds mostly boxes along the two mid-lines, and one extent of
  // both would cover the node. A touching query skips a list whose extents it does not touch.
  // Loose: they may be larger than the boxes (an entry left or moved within the list); the next
  // full pass over the list fits them again.
  FXNode::Edges acrossMidX_ = FXNode::Edges::none();
  FXNode::Edges others_ = FXNode::Edges::none();
  bool loose_ = false;

  friend class FXNode;
};

}  // namespace game::fxcollision
