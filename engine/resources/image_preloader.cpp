/*
 * Turns resource names into full image paths on the calling thread, then decodes those images to
 * RGBA buffers on a few worker threads. The batch lives in one queue: a worker claims the next
 * path, decodes it without the lock, then moves the path from the pending list to the finished
 * map. A consumer asks for a path, waits only while it is pending, and takes the buffer away. The
 * queue, its index, the pending list and the finished map share one mutex; a new batch first stops
 * the old one.
 */
#include "engine/resources/image_preloader.h"

#include <SDL.h>
#include <SDL_image.h>
#include <sys/stat.h>
#include <tinyxml2.h>

#include <algorithm>

#include "engine/resources/file_utils.h"
#include "engine/resources/json.h"
#include "engine/resources/texture_cache.h"

namespace engine {
namespace {

bool isRegularFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The page image a sheet or an atlas names ("" when unreadable: its loader will say why).
std::string pageNameOf(const std::string& fullPath) {
  std::string text;
  if (!FileUtils::getInstance().getContents(fullPath, text)) return "";
  if (fullPath.ends_with(".atlas")) {
    rapidjson::Document doc;
    std::string error;
    if (!parseJson(text, doc, error) || !doc.IsObject()) return "";
    auto image = doc.FindMember("image");
    return image != doc.MemberEnd() && image->value.IsString() ? image->value.GetString() : "";
  }
  // A sheet: metadata's textureFileName, else the sheet's own name with ".png".
  std::string base = fullPath.substr(fullPath.find_last_of('/') + 1);
  // "res/plist/comm.plist" gives "comm.png"; a textureFileName found below replaces it.
  std::string page = base.substr(0, base.find_last_of('.')) + ".png";
  tinyxml2::XMLDocument doc;
  if (doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) return "";
  const tinyxml2::XMLElement* dict = doc.RootElement();
  dict = dict ? dict->FirstChildElement("dict") : nullptr;
  for (auto* key = dict ? dict->FirstChildElement("key") : nullptr; key;
       key = key->NextSiblingElement("key")) {
    if (!key->GetText() || std::string(key->GetText()) != "metadata") continue;
    const tinyxml2::XMLElement* meta = key->NextSiblingElement();
    for (auto* k = meta ? meta->FirstChildElement("key") : nullptr; k;
         k = k->NextSiblingElement("key")) {
      const tinyxml2::XMLElement* value = k->NextSiblingElement();
      if (k->GetText() && std::string(k->GetText()) == "textureFileName" && value &&
          value->GetText())
        page = value->GetText();
    }
  }
  return page;
}

}  // namespace

bool decodeImageFile(const std::string& fullPath, DecodedImage& out) {
  // Resetting first means a failed decode leaves zero sizes and no pixels from an earlier use of
  // the same object.
  out = {};
  SDL_Surface* loaded = IMG_Load(fullPath.c_str());
  if (!loaded) {
    out.error = std::string("is not a readable image: ") + IMG_GetError();
    return false;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) {
    out.error = std::string("cannot be converted: ") + SDL_GetError();
    return false;
  }
  out.width = rgba->w;
  out.height = rgba->h;
  // The cast comes first so the whole product is computed in size_t rather than int.
  out.pixels.resize(std::size_t(rgba->w) * rgba->h * 4);
  SDL_LockSurface(rgba);
  // Rows are copied one at a time because a surface's pitch may exceed width * 4, while the output
  // is packed: a row 3 pixels wide takes exactly 12 bytes.
  for (int y = 0; y < rgba->h; ++y)
    SDL_memcpy(&out.pixels[std::size_t(y) * rgba->w * 4],
               static_cast<uint8_t*>(rgba->pixels) + std::size_t(y) * rgba->pitch, rgba->w * 4);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return true;
}

ImagePreloader& ImagePreloader::getInstance() {
  static ImagePreloader instance;
  return instance;
}

ImagePreloader::~ImagePreloader() {
  // The threads must be joined before workers_ is destroyed, as destroying a joinable std::thread
  // ends the program.
  stop();
}

void ImagePreloader::start(const std::vector<std::string>& names) {
  if (TextureCache::getInstance().decodesOnFirstUse()) return;  // nothing would take the pixels
  FileUtils& files = FileUtils::getInstance();
  std::vector<std::string> paths;
  for (const std::string& name : names) {
    std::string path = files.findFullPath(name);
    if (path.empty()) continue;
    if (name.ends_with(".plist") || name.ends_with(".atlas")) {
      const std::string page = pageNameOf(path);
      if (page.empty()) continue;
      // Where the loaders look: next to the sheet or atlas first, then the search paths.
      const std::string beside = FileUtils::directoryOf(path) + page;
      // The second lookup turns the choice into a normal full path, the form in which paths are
      // compared below and in take().
      path = files.findFullPath(page[0] != '/' && isRegularFile(beside) ? beside : page);
      if (path.empty()) continue;
    }
    // A sheet and its page listed together resolve to one path, which is decoded once, at its
    // first place in the order.
    if (std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(path);
  }
  stop();                  // one batch at a time
  IMG_Init(IMG_INIT_PNG);  // the decoder's one-time set-up, here rather than racing on threads
  if (paths.empty()) return;
  {
    // The batch must be complete before any thread starts, since run() ends as soon as it finds
    // nothing left to claim.
    std::lock_guard<std::mutex> lock(mutex_);
    queue_ = paths;
    pending_ = paths;
    next_ = 0;
  }
  // The game thread is busy opening the window meanwhile; leave it a core.
  const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
  // hardware_concurrency() may return 0, so cores is at least 2 and one worker is certain. With 8
  // cores, 10 images get min(10, 7, 4) = 4 workers and 2 images get 2.
  const std::size_t count = std::min<std::size_t>({paths.size(), cores - 1, 4});
  for (std::size_t i = 0; i < count; ++i) workers_.emplace_back(&ImagePreloader::run, this);
}

void ImagePreloader::run() {
  for (;;) {
    std::string path;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (next_ >= queue_.size()) break;
      path = queue_[next_++];
    }
    DecodedImage image;
    // The result is stored even when decoding fails, so take() still returns true and the reason
    // is in the image's error text.
    decodeImageFile(path, image);
    std::lock_guard<std::mutex> lock(mutex_);
    done_[path] = std::move(image);
    // Storing the image and ending its pending state under one lock means take() can't find the
    // path in neither place.
    pending_.erase(std::find(pending_.begin(), pending_.end(), path));
    // Waiters may want different paths, so all are woken and each checks its own.
    decoded_.notify_all();
  }
  // SDL keeps an error text per thread that failed a call; this thread ends here.
  SDL_TLSCleanup();
}

bool ImagePreloader::holds(const std::string& fullPath) {
  std::lock_guard<std::mutex> lock(mutex_);
  return done_.count(fullPath) ||
         std::find(pending_.begin(), pending_.end(), fullPath) != pending_.end();
}

bool ImagePreloader::take(const std::string& fullPath, DecodedImage& out) {
  std::unique_lock<std::mutex> lock(mutex_);
  // A path that was not handed over isn't pending either, so the wait ends at once and the lookup
  // below returns false.
  decoded_.wait(lock, [&] {
    return std::find(pending_.begin(), pending_.end(), fullPath) == pending_.end();
  });
  auto hit = done_.find(fullPath);
  if (hit == done_.end()) return false;
  out = std::move(hit->second);
  done_.erase(hit);
  return true;
}

void ImagePreloader::stop() {
  {
    // Workers finish the image in hand and start no other.
    std::lock_guard<std::mutex> lock(mutex_);
    next_ = queue_.size();
  }
  // Joined without holding the mutex: a worker needs it to store its last image, and would
  // otherwise block forever.
  for (std::thread& worker : workers_) worker.join();
  workers_.clear();
  std::lock_guard<std::mutex> lock(mutex_);
  done_.clear();
  // Paths no worker started are still listed here; left in place, they would make a later take()
  // wait for a decode that isn't coming.
  pending_.clear();
  queue_.clear();
  next_ = 0;
}

}  // namespace engine
