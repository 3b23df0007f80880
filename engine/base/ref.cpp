/*
 * Implements the reference count and the pool that drops references later. The pool's add() takes
 * no reference of its own: drain() gives up one the caller already held.
 */
#include "engine/base/ref.h"

#include <algorithm>

namespace engine {

Ref::~Ref() = default;

void Ref::retain() {
  assert(referenceCount_ > 0);
  ++referenceCount_;
}

void Ref::release() {
  assert(referenceCount_ > 0);
  if (--referenceCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
  AutoreleasePool::instance().add(this);
  return this;
}

AutoreleasePool& AutoreleasePool::instance() {
  static AutoreleasePool pool;
  return pool;
}

void AutoreleasePool::add(Ref* object) {
  objects_.push_back(object);
}

void AutoreleasePool::drain() {
  // Releasing may delete objects whose destructors autorelease others: loop until empty.
  while (!objects_.empty()) {
    std::vector<Ref*> batch;
    // Releases may append to objects_, so the loop walks a separate batch. An object added twice
    // is released twice.
    batch.swap(objects_);
    for (Ref* object : batch) object->release();
  }
}

bool AutoreleasePool::contains(const Ref* object) const {
  return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

}  // namespace engine
