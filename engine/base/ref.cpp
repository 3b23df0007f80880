#include "engine/base/ref.h"

#include <algorithm>

namespace engine {

Ref::~Ref() = default;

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
  std::vector<Ref*> batch;
  while (!objects_.empty()) {
    batch.swap(objects_);
    for (Ref* object : batch) object->release();
    batch.clear();
  }
  // The pool keeps the larger buffer: a frame's objects fit without growing it again.
  if (batch.capacity() > objects_.capacity()) objects_.swap(batch);
}

bool AutoreleasePool::contains(const Ref* object) const {
  return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

}  // namespace engine
