// Sprite-frame cache: named frames of sprite sheets, shared by every sprite that shows them.
//
//   SpriteFrameCache& frames = SpriteFrameCache::getInstance();
//   frames.addSpriteFramesWithFile("plist/comm.plist");          // false (logged) when broken
//   Sprite* s = createSpriteWithFrameName("btn_start.png");      // never null
//   SpriteFrame* f = frames.getSpriteFrameByName("btn_start.png");  // null when missing
//
// Sheets are XML property lists (docs/formats.md): a `frames` dictionary of rectangles in one page
// image and a `metadata` dictionary naming that image, looked for next to the sheet first, then
// through FileUtils. Frame names are global: a later sheet (or addSpriteFrame) that defines a name
// again replaces the frame. A missing name is logged once (Msg::FrameMissing); the placeholder,
// a 32x32 magenta and black checker, stands in wherever a caller wants something visible.
//
// Broken sheets are logged with the file and the fault and never crash: a sheet that cannot be
// read, is not a plist or has no usable page adds nothing; a broken frame entry is skipped and the
// rest of the sheet is added. Not thread-safe (frame-loop thread only); no plist writing.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/base/ref.h"
#include "engine/scene/sprite.h"

namespace engine {

class SpriteFrameCache {
 public:
  static SpriteFrameCache& getInstance();

  // Adds every frame of the sheet (a name for FileUtils). True when the whole sheet was read and
  // every frame added; false (all logged, naming the file) when the sheet could not be used or
  // some frame entries were skipped. A sheet already read is not read again: the call answers
  // as the first one did, until removeAll().
  bool addSpriteFramesWithFile(const std::string& plist);

  // The frame, or null when no frame has that name (logged once per name: Msg::FrameMissing).
  SpriteFrame* getSpriteFrameByName(const std::string& name) const;
  // Never null: the frame, or the shared placeholder frame when the name is missing (logged as
  // getSpriteFrameByName does).
  SpriteFrame* getSpriteFrameOrPlaceholder(const std::string& name);
  // The shared placeholder: 32x32 pixels, 8-pixel magenta and black squares. Lives for the run.
  SpriteFrame* getPlaceholderFrame();

  // Registers (retains) a frame under a name, replacing any frame of that name. Null is ignored.
  void addSpriteFrame(SpriteFrame* frame, const std::string& name);
  bool hasSpriteFrame(const std::string& name) const { return frames_.count(name) != 0; }
  void removeSpriteFrameByName(const std::string& name) { frames_.erase(name); }
  // Forgets every frame, every sheet read and every reported miss.
  void removeAll();
  std::size_t size() const { return frames_.size(); }

 private:
  SpriteFrameCache() = default;

  std::unordered_map<std::string, RefPtr<SpriteFrame>> frames_;
  std::unordered_map<std::string, bool> sheets_;  // full path -> result of the first read
  mutable std::unordered_set<std::string> reportedMissing_;
  RefPtr<SpriteFrame> placeholder_;
};

// A new sprite (autoreleased) showing the named frame of the frame cache, or the placeholder
// (logged) when there is none. Never null.
Sprite* createSpriteWithFrameName(const std::string& name);
// A new sprite (autoreleased) showing a whole image file (through the texture cache), or the
// placeholder (logged) when the file is missing or not an image. Never null.
Sprite* createSpriteWithFile(const std::string& file);

}  // namespace engine
