// Reference counting: the one ownership rule of the engine.
//
// Every scene object derives from Ref and starts with a count of 1, owned by whoever created it.
// create<T>() hands a new object to the autorelease pool, which drops that first reference at the
// end of the frame: an object nobody retained by then is deleted. A parent retains its children; a
// RefVector retains what it holds; RefPtr retains what it points to.
//
//   auto* sprite = engine::create<Sprite>();   // count 1, in the pool
//   layer->addChild(sprite);                   // count 2: the layer owns it
//   // end of frame: pool drains -> count 1, owned by the layer alone
//
// Not thread-safe: every Ref lives on the frame loop's thread.
#pragma once

#include <cassert>
#include <cstddef>
#include <new>
#include <utility>
#include <vector>

namespace engine {

class Ref {
 public:
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;

  // Inline: every step of an action retains and releases its node.
  void retain() {
    assert(referenceCount_ > 0);
    ++referenceCount_;
  }
  // Drops one reference; deletes the object when none is left.
  void release() {
    assert(referenceCount_ > 0);
    if (--referenceCount_ == 0) delete this;
  }
  // Adds the object to the autorelease pool: released once when the pool next drains.
  Ref* autorelease();
  unsigned getReferenceCount() const { return referenceCount_; }

 protected:
  Ref() = default;

 public:
  virtual ~Ref();

 private:
  unsigned referenceCount_ = 1;
};

// The pool drained by the director at the end of every frame (and by tests at will).
class AutoreleasePool {
 public:
  static AutoreleasePool& instance();
  void add(Ref* object);
  // Releases every object added since the last drain, in the order added.
  void drain();
  std::size_t size() const { return objects_.size(); }
  bool contains(const Ref* object) const;

 private:
  std::vector<Ref*> objects_;
};

// Allocates T, runs its init(args...) and autoreleases it; null when init fails.
template <class T, class... Args>
T* create(Args&&... args) {
  T* object = new (std::nothrow) T();
  if (object && object->init(std::forward<Args>(args)...)) {
    object->autorelease();
    return object;
  }
  delete object;
  return nullptr;
}

// A retaining pointer to one Ref.
template <class T>
class RefPtr {
 public:
  RefPtr() = default;
  RefPtr(T* p) : p_(p) {  // NOLINT: implicit on purpose, like a raw pointer
    if (p_) p_->retain();
  }
  RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
  RefPtr(RefPtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
  ~RefPtr() {
    if (p_) p_->release();
  }
  RefPtr& operator=(RefPtr o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }
  bool operator==(const T* o) const { return p_ == o; }

 private:
  T* p_ = nullptr;
};

// A vector that retains every element it holds and releases it when it lets go.
template <class T>
class RefVector {
 public:
  RefVector() = default;
  RefVector(const RefVector& o) : items_(o.items_) {
    for (T* t : items_) t->retain();
  }
  RefVector& operator=(const RefVector& o) {
    RefVector copy(o);
    std::swap(items_, copy.items_);
    return *this;
  }
  ~RefVector() { clear(); }

  void reserve(std::size_t n) { items_.reserve(n); }
  void pushBack(T* t) {
    assert(t);
    t->retain();
    items_.push_back(t);
  }
  void insert(std::size_t index, T* t) {
    assert(t && index <= items_.size());
    t->retain();
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), t);
  }
  // Removes the first occurrence; returns whether it was there.
  bool eraseObject(T* t) {
    for (std::size_t i = 0; i < items_.size(); ++i) {
      if (items_[i] == t) {
        erase(i);
        return true;
      }
    }
    return false;
  }
  void erase(std::size_t index) {
    assert(index < items_.size());
    T* t = items_[index];
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
    t->release();
  }
  void clear() {
    std::vector<T*> old;
    old.swap(items_);
    for (T* t : old) t->release();
  }
  bool contains(const T* t) const {
    for (T* i : items_)
      if (i == t) return true;
    return false;
  }
  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  T* at(std::size_t i) const { return items_.at(i); }
  T* operator[](std::size_t i) const { return items_[i]; }
  T* front() const { return items_.front(); }
  T* back() const { return items_.back(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  // The raw order, for in-place sorting by the owner.
  std::vector<T*>& raw() { return items_; }

 private:
  std::vector<T*> items_;
};

}  // namespace engine
