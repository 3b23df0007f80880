// Image decoding, on the calling thread or ahead of time on a few worker threads.
//
// Start-up spends most of its time decoding the big sheet and skeleton pages. Handing their
// names to the preloader before the window opens lets workers decode them meanwhile; the
// texture cache then takes the decoded pixels instead of decoding again, and a texture loaded
// while its picture is still being decoded waits for it only when it is first drawn.
//
//   ImagePreloader::getInstance().start({"bg_loading.png", "plist/comm.plist", "player.atlas"});
//   ... open the window ...
//   TextureCache::getInstance().addImage("plist/comm.png");   // takes the workers' pixels
//
// Only decoding runs on the workers (pixels into plain buffers); textures, caches and the log
// stay on the game thread. The workers take the images in the order given. Files are resolved
// when handed over; a name that resolves to nothing is skipped without a message (its loader
// reports it when it asks). While the texture cache decodes on first use, start() does nothing.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

struct DecodedImage {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // RGBA, straight alpha, rows from the top
  std::string error;            // why decoding failed; empty on success
};

// Decodes a PNG (or anything SDL_image reads) by its full path. Safe on any thread.
bool decodeImageFile(const std::string& fullPath, DecodedImage& out);

class ImagePreloader {
 public:
  static ImagePreloader& getInstance();
  ~ImagePreloader();

  // Starts decoding these images (resource names, resolved now) in order. A sprite sheet
  // (".plist") or a skeleton atlas (".atlas") stands for its page image.
  void start(const std::vector<std::string>& names);
  // Whether `fullPath` was handed over and not yet taken.
  bool holds(const std::string& fullPath);
  // True with the decoded image when `fullPath` was handed over (waits while it is still
  // decoding); false when it never was or was already taken.
  bool take(const std::string& fullPath, DecodedImage& out);
  // Waits for the workers and drops whatever nobody took.
  void stop();

 private:
  ImagePreloader() = default;
  void run();

  std::mutex mutex_;
  std::condition_variable decoded_;
  std::map<std::string, DecodedImage> done_;
  std::vector<std::string> queue_;    // handed over, in order
  std::size_t next_ = 0;              // the first of queue_ no worker has started
  std::vector<std::string> pending_;  // handed over, not yet decoded
  std::vector<std::thread> workers_;
};

}  // namespace engine
