#include "engine/render/renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "engine/base/log.h"
#include "engine/render/raster.h"
#include "engine/render/renderer_registry.h"
#include "engine/render/texture.h"

namespace engine {
namespace {

std::vector<Renderer*>& liveRenderers() {
  // Never destroyed: views and textures held in statics die at exit, after this would have.
  static auto* renderers = new std::vector<Renderer*>();
  return *renderers;
}

SDL_BlendMode toSdl(BlendMode b) {
  switch (b) {
    case BlendMode::Normal:
      return SDL_BLENDMODE_BLEND;
    case BlendMode::Additive:
      return SDL_BLENDMODE_ADD;
    case BlendMode::Multiply:
      return SDL_BLENDMODE_MOD;
    case BlendMode::Opaque:
      return SDL_BLENDMODE_NONE;
  }
  return SDL_BLENDMODE_BLEND;
}

// A layer drawn onto transparency holds premultiplied colour: it goes back with src + dst * (1 -
// a).
SDL_BlendMode premultipliedOver() {
  static const SDL_BlendMode mode = SDL_ComposeCustomBlendMode(
      SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
      SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
  return mode;
}

// Straight RGBA of sw x sh stretched with bilinear filtering to tw x th, straight again.
std::vector<uint8_t> stretchStraight(std::vector<uint8_t> pixels, int sw, int sh, int tw, int th) {
  premultiply(pixels.data(), pixels.size() / 4);
  RasterStretch stretch;
  stretch.build(pixels.data(), sw, sh, tw, th);
  std::vector<uint8_t> out(std::size_t(tw) * th * 4, 0);
  std::vector<uint32_t> scratch(static_cast<std::size_t>(sw));
  rasterCompositeStretched({out.data(), tw, th, tw * 4}, {0, 0, tw, th}, pixels.data(), stretch,
                           scratch.data());
  unpremultiply(out.data(), out.size() / 4);
  return out;
}

}  // namespace

struct Renderer::Batch {
  Texture* texture = nullptr;
  BlendMode blend = BlendMode::Normal;
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
};

struct Renderer::Layer {
  SDL_Texture* target;
  SDL_Texture* previous;
  int width, height;
  float scaleX, scaleY;           // target pixels -> this layer's
  int outputWidth, outputHeight;  // the target's (SDL answers with the layer's while it is set)
};

// A software layer's memory: premultiplied RGBA (blending "over" onto transparent pixels
// premultiplies by itself), and how it stretches back when it is smaller than what it goes onto.
// Kept from frame to frame.
struct Renderer::LayerStore {
  std::vector<uint8_t> pixels;
  RasterStretch stretch;
};

struct Renderer::SoftLayer {
  std::unique_ptr<LayerStore> store;
  int width = 0, height = 0;
  float scaleX = 1, scaleY = 1;  // target pixels -> this layer's
};

void forgetTextureEverywhere(Texture* texture) {
  if (!texture->backendHandle) return;
  for (Renderer* r : liveRenderers()) {
    if (r->sdl() == texture->backendOwner) {
      SDL_DestroyTexture(static_cast<SDL_Texture*>(texture->backendHandle));
      auto& up = r->uploaded_;
      up.erase(std::remove(up.begin(), up.end(), texture), up.end());
      break;
    }
  }
  texture->backendHandle = nullptr;
  texture->backendOwner = nullptr;
}

Renderer::Renderer(SDL_Renderer* sdl) : sdl_(sdl), batch_(std::make_unique<Batch>()) {
  assert(sdl_);
  liveRenderers().push_back(this);
  batch_->vertices.reserve(4096);
  batch_->indices.reserve(6144);
}

Renderer::Renderer(SDL_Surface* surface)
    : sdl_(nullptr), batch_(std::make_unique<Batch>()), queue_(std::make_unique<SoftQueue>()) {
  liveRenderers().push_back(this);
  batch_->vertices.reserve(4096);
  batch_->indices.reserve(6144);
  setTargetSurface(surface);
}

Renderer::~Renderer() {
  if (surface_) runSoftwareQueue();
  if (!surface_) {
    for (const Layer& l : layers_)
      if (l.target) SDL_DestroyTexture(l.target);
    for (SDL_Texture* t : freeTargets_) SDL_DestroyTexture(t);
  }
  // A later SDL renderer may reuse this one's address: no texture may keep a handle into it.
  for (Texture* t : uploaded_) {
    if (t->backendOwner != sdl_) continue;
    SDL_DestroyTexture(static_cast<SDL_Texture*>(t->backendHandle));
    t->backendHandle = nullptr;
    t->backendOwner = nullptr;
  }
  auto& live = liveRenderers();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
  if (ownsSdl_ && sdl_) SDL_DestroyRenderer(sdl_);
}

void Renderer::setTargetSurface(SDL_Surface* surface) {
  assert(surface && surface->format->format == SDL_PIXELFORMAT_RGBA32);
  flush();
  if (surface_) runSoftwareQueue();
  if (ownsSdl_ && sdl_) SDL_DestroyRenderer(sdl_);
  surface_ = surface;
  // Kept for callers that want SDL's own drawing calls on the same pixels.
  sdl_ = SDL_CreateSoftwareRenderer(surface);
  ownsSdl_ = sdl_ != nullptr;
  if (!sdl_) logMessage(Msg::BackendFeature, "no SDL software renderer: %s", SDL_GetError());
  softLayers_.clear();
}

int Renderer::targetWidth() const {
  if (surface_) return surface_->w;
  if (!layers_.empty()) return layers_.back().outputWidth;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(sdl_, &w, &h);
  return w;
}

int Renderer::targetHeight() const {
  if (surface_) return surface_->h;
  if (!layers_.empty()) return layers_.back().outputHeight;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(sdl_, &w, &h);
  return h;
}

int Renderer::layerDepth() const {
  return int(surface_ ? softLayers_.size() : layers_.size());
}

int Renderer::layerWidth() const {
  if (surface_) return softLayers_.empty() ? surface_->w : softLayers_.back().width;
  return layers_.empty() ? targetWidth() : layers_.back().width;
}

int Renderer::layerHeight() const {
  if (surface_) return softLayers_.empty() ? surface_->h : softLayers_.back().height;
  return layers_.empty() ? targetHeight() : layers_.back().height;
}

float Renderer::levelScaleX() const {
  if (surface_) return softLayers_.empty() ? 1 : softLayers_.back().scaleX;
  return layers_.empty() ? 1 : layers_.back().scaleX;
}

float Renderer::levelScaleY() const {
  if (surface_) return softLayers_.empty() ? 1 : softLayers_.back().scaleY;
  return layers_.empty() ? 1 : layers_.back().scaleY;
}

void Renderer::setProjection(const AffineTransform& worldToPixels) {
  projection_ = worldToPixels;
  updateDrawProjection();
}

void Renderer::updateDrawProjection() {
  const float sx = levelScaleX(), sy = levelScaleY();
  drawProjection_ =
      sx == 1 && sy == 1 ? projection_ : AffineTransform::scaling(sx, sy) * projection_;
}

void Renderer::beginFrame(Color4B clear) {
  stats_ = {};
  clipStack_.clear();
  batch_->vertices.clear();
  batch_->indices.clear();
  if (surface_) {
    runSoftwareQueue();
    for (SoftLayer& l : softLayers_) freeStores_.push_back(std::move(l.store));
    softLayers_.clear();
    updateDrawProjection();
    if (sdl_) SDL_RenderFlush(sdl_);
    if (sdl_) SDL_RenderSetClipRect(sdl_, nullptr);
    RasterTarget t{static_cast<uint8_t*>(surface_->pixels), surface_->w, surface_->h,
                   surface_->pitch};
    rasterFill(t, {0, 0, surface_->w, surface_->h}, clear);
    return;
  }
  SDL_RenderSetClipRect(sdl_, nullptr);
  SDL_SetRenderDrawColor(sdl_, clear.r, clear.g, clear.b, clear.a);
  SDL_RenderClear(sdl_);
}

void Renderer::endFrame() {
  flush();
  if (surface_) runSoftwareQueue();
}

void* Renderer::textureHandle(Texture* texture) {
  if (texture->backendHandle && texture->backendOwner != sdl_) forgetTextureEverywhere(texture);
  auto* handle = static_cast<SDL_Texture*>(texture->backendHandle);
  if (!handle) {
    handle = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                               texture->getPixelsWide(), texture->getPixelsHigh());
    if (!handle) {
      logMessage(Msg::TextureLoad, "cannot create a %dx%d texture: %s", texture->getPixelsWide(),
                 texture->getPixelsHigh(), SDL_GetError());
      return nullptr;
    }
    texture->backendHandle = handle;
    texture->backendOwner = sdl_;
    uploaded_.push_back(texture);
    texture->backendVersion = 0;
  }
  if (texture->backendVersion != texture->version) {
    SDL_UpdateTexture(handle, nullptr, texture->getPixels().data(), texture->getPixelsWide() * 4);
    texture->backendVersion = texture->version;
    texture->releasePixelsIfReloadable();  // the backend holds the copy now
  }
  return handle;
}

void Renderer::drawTriangles(Texture* texture, const Vertex* vertices, int vertexCount,
                             const int* indices, int indexCount, BlendMode blend) {
  if (!texture) texture = whiteTexture();
  Batch& b = *batch_;
  if (b.texture != texture || b.blend != blend) {
    flush();
    b.texture = texture;
    b.blend = blend;
  }
  const int base = static_cast<int>(b.vertices.size());
  for (int i = 0; i < vertexCount; ++i) {
    const Vertex& v = vertices[i];
    Vec2 p = drawProjection_.apply(v.position);
    b.vertices.push_back(SDL_Vertex{
        {p.x, p.y}, {v.color.r, v.color.g, v.color.b, v.color.a}, {v.texCoord.x, v.texCoord.y}});
  }
  for (int i = 0; i < indexCount; ++i) b.indices.push_back(base + indices[i]);
  stats_.triangles += indexCount / 3;
  if (b.vertices.size() >= 60000) flush();
}

void Renderer::drawQuad(Texture* texture, const Vertex (&quad)[4], BlendMode blend) {
  static constexpr int kQuadIndices[6] = {0, 1, 2, 2, 1, 3};
  drawTriangles(texture, quad, 4, kQuadIndices, 6, blend);
}

void Renderer::flush() {
  Batch& b = *batch_;
  if (b.indices.empty()) {
    b.vertices.clear();
    return;
  }
  if (surface_)
    flushSoftware();
  else
    flushSdl();
  b.vertices.clear();
  b.indices.clear();
}

namespace {
// The pixels of a w x h target whose centres lie in the innermost clip rectangle.
RasterClip clipFor(const std::vector<Rect>& stack, int w, int h) {
  if (stack.empty()) return {0, 0, w, h};
  const Rect& r = stack.back();
  // Pixels whose centres lie inside the rectangle.
  RasterClip c{int(std::ceil(r.getMinX() - 0.5f)), int(std::ceil(r.getMinY() - 0.5f)),
               int(std::ceil(r.getMaxX() - 0.5f)), int(std::ceil(r.getMaxY() - 0.5f))};
  c.x0 = std::max(c.x0, 0), c.y0 = std::max(c.y0, 0);
  c.x1 = std::min(c.x1, w), c.y1 = std::min(c.y1, h);
  return c;
}
}  // namespace

RasterClip Renderer::levelClip(int w, int h, float sx, float sy) const {
  if (clipStack_.empty()) return {0, 0, w, h};
  if (sx == 1 && sy == 1) return clipFor(clipStack_, w, h);
  // A low-resolution level paints a pixel beyond the clip on every side, so that the filtered
  // composite finds both of its taps at the clip's edges; the composite itself cuts exactly.
  const Rect& r = clipStack_.back();
  RasterClip c{int(std::floor(r.getMinX() * sx)) - 1, int(std::floor(r.getMinY() * sy)) - 1,
               int(std::ceil(r.getMaxX() * sx)) + 1, int(std::ceil(r.getMaxY() * sy)) + 1};
  c.x0 = std::max(c.x0, 0), c.y0 = std::max(c.y0, 0);
  c.x1 = std::min(c.x1, w), c.y1 = std::min(c.y1, h);
  return c;
}

// Software batches and layer composites wait here until something needs the pixels (the end of
// the frame, a read, the end of a layer); then the rows are shared out among threads, each
// painting every command in order on its own rows of the command's target, so the result is the
// same as painting them one by one. A composite reads a layer that other rows' threads may have
// painted: the layer's own commands are painted before the composite is queued.
struct Renderer::SoftQueue {
  struct Command {
    Texture* texture;  // retained until painted; null for a composite
    // The texture's pixels, fetched on the game thread: a texture decoded on first use must
    // not be decoded by several painting threads at once.
    RasterTexture source;
    BlendMode blend;
    RasterTarget target;
    RasterClip clip;
    int firstIndex, indexCount;
    const LayerStore* layer;  // a composite's source, held in `retired` until painted
    bool premultiplied;       // the layer's colours
    bool stretched;           // the layer is smaller than the target
  };
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
  std::vector<Command> commands;
  std::vector<std::unique_ptr<LayerStore>> retired;
  std::vector<std::vector<uint32_t>> scratch;  // per painting thread, for stretched composites
  double area = 0;  // pixels covered, roughly: decides whether threads pay off
};

namespace {
int softwareThreads() {
  static const int n = [] {
    if (const char* env = std::getenv("STORMCIRCUIT_RENDER_THREADS")) {
      int v = std::atoi(env);
      if (v >= 1) return std::min(v, 64);
    }
    return int(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
  }();
  return n;
}
}  // namespace

void Renderer::flushSoftware() {
  Batch& b = *batch_;
  SoftQueue& q = *queue_;
  const int base = int(q.vertices.size());
  const int first = int(q.indices.size());
  q.vertices.insert(q.vertices.end(), b.vertices.begin(), b.vertices.end());
  for (int i : b.indices) q.indices.push_back(base + i);
  for (std::size_t i = 0; i + 2 < b.indices.size(); i += 3) {
    const SDL_FPoint &p0 = b.vertices[b.indices[i]].position,
                     &p1 = b.vertices[b.indices[i + 1]].position,
                     &p2 = b.vertices[b.indices[i + 2]].position;
    q.area += std::fabs((p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y)) / 2;
  }
  b.texture->retain();
  const RasterTexture source{b.texture->getPixels().data(), b.texture->getPixelsWide(),
                             b.texture->getPixelsHigh()};
  const RasterTarget t = softTarget();
  q.commands.push_back({b.texture, source, b.blend, t,
                        levelClip(t.width, t.height, levelScaleX(), levelScaleY()), first,
                        int(b.indices.size()), nullptr, false, false});
  ++stats_.drawCalls;
}

RasterTarget Renderer::softTarget() {
  if (softLayers_.empty())
    return {static_cast<uint8_t*>(surface_->pixels), surface_->w, surface_->h, surface_->pitch};
  SoftLayer& l = softLayers_.back();
  return {l.store->pixels.data(), l.width, l.height, l.width * 4};
}

void Renderer::runSoftwareQueue() {
  if (!queue_ || queue_->commands.empty()) return;
  SoftQueue& q = *queue_;
  if (sdl_) SDL_RenderFlush(sdl_);  // anything drawn through SDL directly lands first
  // Below a few hundred thousand pixels starting threads costs more than it saves.
  const int threads = q.area < 250000 ? 1 : softwareThreads();
  std::size_t scratchWords = 0;
  for (const SoftQueue::Command& c : q.commands)
    if (c.stretched)
      scratchWords = std::max(scratchWords, std::size_t(c.layer->stretch.sourceWidth));
  if (scratchWords > 0) {
    if (q.scratch.size() < std::size_t(threads)) q.scratch.resize(std::size_t(threads));
    for (int k = 0; k < threads; ++k)
      if (q.scratch[k].size() < scratchWords) q.scratch[k].resize(scratchWords);
  }
  auto paintRows = [&](int phase, int step) {
    for (const SoftQueue::Command& c : q.commands) {
      if (c.stretched) {
        rasterCompositeStretched(c.target, c.clip, c.layer->pixels.data(), c.layer->stretch,
                                 q.scratch[phase].data(), phase, step);
      } else if (c.layer) {
        rasterComposite(c.target, c.clip, c.layer->pixels.data(), c.premultiplied, phase, step);
      } else {
        rasterTriangles(c.target, c.clip, c.source, q.vertices.data(),
                        q.indices.data() + c.firstIndex, c.indexCount, c.blend, phase, step);
      }
    }
  };
  if (threads <= 1) {
    paintRows(0, 1);
  } else {
    std::vector<std::thread> workers;
    workers.reserve(threads - 1);
    for (int k = 1; k < threads; ++k) workers.emplace_back(paintRows, k, threads);
    paintRows(0, threads);
    for (std::thread& w : workers) w.join();
  }
  for (const SoftQueue::Command& c : q.commands)
    if (c.texture) c.texture->release();
  for (std::unique_ptr<LayerStore>& store : q.retired) freeStores_.push_back(std::move(store));
  q.retired.clear();
  q.commands.clear();
  q.vertices.clear();
  q.indices.clear();
  q.area = 0;
}

void Renderer::flushSdl() {
  Batch& b = *batch_;
  auto* handle = static_cast<SDL_Texture*>(textureHandle(b.texture));
  if (handle) {
    SDL_SetTextureBlendMode(handle, toSdl(b.blend));
    SDL_RenderGeometry(sdl_, handle, b.vertices.data(), static_cast<int>(b.vertices.size()),
                       b.indices.data(), static_cast<int>(b.indices.size()));
    ++stats_.drawCalls;
  }
}

void Renderer::pushClipRect(const Rect& worldRect) {
  flush();
  Rect px = projection_.apply(worldRect);
  if (!clipStack_.empty()) {
    const Rect& outer = clipStack_.back();
    float x0 = std::max(px.getMinX(), outer.getMinX()),
          y0 = std::max(px.getMinY(), outer.getMinY());
    float x1 = std::min(px.getMaxX(), outer.getMaxX()),
          y1 = std::min(px.getMaxY(), outer.getMaxY());
    px = Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
  }
  clipStack_.push_back(px);
  applyClip();
}

void Renderer::popClipRect() {
  flush();
  assert(!clipStack_.empty());
  if (!clipStack_.empty()) clipStack_.pop_back();
  applyClip();
}

void Renderer::applyClip() {
  if (surface_) return;  // the rasteriser reads the clip stack itself
  if (clipStack_.empty()) {
    SDL_RenderSetClipRect(sdl_, nullptr);
    return;
  }
  // The pixels the rasteriser would paint: those whose centres lie inside, in the current
  // level's pixels (see levelClip).
  const RasterClip c = levelClip(layerWidth(), layerHeight(), levelScaleX(), levelScaleY());
  SDL_Rect rect{c.x0, c.y0, c.x1 - c.x0, c.y1 - c.y0};
  if (rect.w <= 0 || rect.h <= 0) rect = SDL_Rect{-1, -1, 1, 1};  // clip everything away
  SDL_RenderSetClipRect(sdl_, &rect);
}

void Renderer::beginLayer(float scale) {
  flush();
  assert(scale > 0 && scale <= 1);
  if (!(scale > 0 && scale < 1)) scale = 1;
  const int pw = layerWidth(), ph = layerHeight();
  const int w = scale < 1 ? std::max(1, int(std::ceil(float(pw) * scale))) : pw;
  const int h = scale < 1 ? std::max(1, int(std::ceil(float(ph) * scale))) : ph;
  const float sx = w == pw ? levelScaleX() : levelScaleX() * float(w) / float(pw);
  const float sy = h == ph ? levelScaleY() : levelScaleY() * float(h) / float(ph);
  if (surface_) {
    SoftLayer l;
    if (freeStores_.empty()) {
      l.store = std::make_unique<LayerStore>();
    } else {
      l.store = std::move(freeStores_.back());
      freeStores_.pop_back();
    }
    l.store->pixels.assign(std::size_t(w) * h * 4, 0);
    l.width = w, l.height = h;
    l.scaleX = sx, l.scaleY = sy;
    softLayers_.push_back(std::move(l));
    updateDrawProjection();
    return;
  }
  SDL_Texture* target = nullptr;
  for (std::size_t i = 0; i < freeTargets_.size(); ++i) {
    int tw = 0, th = 0;
    SDL_QueryTexture(freeTargets_[i], nullptr, nullptr, &tw, &th);
    if (tw == w && th == h) {
      target = freeTargets_[i];
      freeTargets_.erase(freeTargets_.begin() + std::ptrdiff_t(i));
      break;
    }
  }
  if (!target)
    target = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!target) {
    logMessage(Msg::BackendFeature, "offscreen layers unavailable: %s", SDL_GetError());
  }
  layers_.push_back(
      {target, SDL_GetRenderTarget(sdl_), w, h, sx, sy, targetWidth(), targetHeight()});
  updateDrawProjection();
  if (target) {
    SDL_SetRenderTarget(sdl_, target);
    SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 0);
    SDL_RenderClear(sdl_);
    applyClip();
  }
}

std::vector<uint8_t> Renderer::readLayer() {
  flush();
  std::vector<uint8_t> pixels = readPixels();
  // Blending onto a transparent layer leaves premultiplied colour: undo it.
  unpremultiply(pixels.data(), pixels.size() / 4);
  return pixels;
}

void Renderer::endLayer(const std::vector<uint8_t>* replacement) {
  flush();
  if (surface_)
    endLayerSoftware(replacement);
  else
    endLayerSdl(replacement);
}

void Renderer::endLayerSoftware(const std::vector<uint8_t>* replacement) {
  assert(!softLayers_.empty());
  if (softLayers_.empty()) return;
  runSoftwareQueue();  // the layer's own batches, which the composite reads
  SoftLayer layer = std::move(softLayers_.back());
  softLayers_.pop_back();
  updateDrawProjection();
  LayerStore& store = *layer.store;
  const std::size_t bytes = store.pixels.size();
  const bool usable = !replacement || replacement->size() == bytes;
  if (!usable)
    logMessage(Msg::BackendFeature, "layer replacement of %zu bytes for a %dx%d layer: ignored",
               replacement->size(), layer.width, layer.height);
  const bool straight = replacement && usable;
  if (straight) std::memcpy(store.pixels.data(), replacement->data(), bytes);
  const RasterTarget t = softTarget();
  const bool stretched = layer.width != t.width || layer.height != t.height;
  if (stretched) {
    if (straight) premultiply(store.pixels.data(), bytes / 4);
    store.stretch.build(store.pixels.data(), layer.width, layer.height, t.width, t.height);
  }
  const RasterClip clip = levelClip(t.width, t.height, levelScaleX(), levelScaleY());
  SoftQueue& q = *queue_;
  q.commands.push_back(
      {nullptr, {}, BlendMode::Normal, t, clip, 0, 0, &store, stretched || !straight, stretched});
  q.area += double(std::max(0, clip.x1 - clip.x0)) * std::max(0, clip.y1 - clip.y0);
  q.retired.push_back(std::move(layer.store));
  ++stats_.drawCalls;
}

void Renderer::endLayerSdl(const std::vector<uint8_t>* replacement) {
  assert(!layers_.empty());
  if (layers_.empty()) return;
  const Layer layer = layers_.back();
  if (!layer.target) {
    layers_.pop_back();
    updateDrawProjection();
    return;
  }
  if (replacement && replacement->size() != std::size_t(layer.width) * layer.height * 4) {
    logMessage(Msg::BackendFeature, "layer replacement of %zu bytes for a %dx%d layer: ignored",
               replacement->size(), layer.width, layer.height);
    replacement = nullptr;
  }
  // Straight onto the level below when the backend blends premultiplied colour; else read
  // back (while the layer is still the current target), made straight, and drawn as a picture.
  const bool direct =
      !replacement && SDL_SetTextureBlendMode(layer.target, premultipliedOver()) == 0;
  std::vector<uint8_t> pixels;
  if (!direct) pixels = replacement ? *replacement : readLayer();
  layers_.pop_back();
  updateDrawProjection();
  // The size of the level it goes back onto (asked of SDL, the layer's own while it is set).
  const int w = layers_.empty() ? layer.outputWidth : layers_.back().width;
  const int h = layers_.empty() ? layer.outputHeight : layers_.back().height;
  const bool stretched = layer.width != w || layer.height != h;
  SDL_SetRenderTarget(sdl_, layer.previous);
  applyClip();
  ++stats_.drawCalls;
  if (direct) {
    SDL_SetTextureScaleMode(layer.target, stretched ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    SDL_RenderCopy(sdl_, layer.target, nullptr, nullptr);
  }
  // Kept for the next frames; a few sizes at most (a resized window leaves old ones behind).
  // SDL carries out the copy before the texture can become a render target again.
  freeTargets_.push_back(layer.target);
  if (freeTargets_.size() > 4) {
    SDL_DestroyTexture(freeTargets_.front());
    freeTargets_.erase(freeTargets_.begin());
  }
  if (direct) return;
  if (stretched) pixels = stretchStraight(std::move(pixels), layer.width, layer.height, w, h);
  SDL_Texture* image =
      SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
  if (!image) return;
  SDL_UpdateTexture(image, nullptr, pixels.data(), w * 4);
  SDL_SetTextureBlendMode(image, SDL_BLENDMODE_BLEND);
  SDL_RenderCopy(sdl_, image, nullptr, nullptr);
  SDL_DestroyTexture(image);
}

std::vector<uint8_t> Renderer::readPixels() {
  flush();
  if (surface_) {
    runSoftwareQueue();
    if (!softLayers_.empty()) return softLayers_.back().store->pixels;
    if (sdl_) SDL_RenderFlush(sdl_);
    std::vector<uint8_t> pixels(std::size_t(surface_->w) * surface_->h * 4);
    for (int y = 0; y < surface_->h; ++y)
      std::memcpy(&pixels[std::size_t(y) * surface_->w * 4],
                  static_cast<uint8_t*>(surface_->pixels) + std::size_t(y) * surface_->pitch,
                  std::size_t(surface_->w) * 4);
    return pixels;
  }
  const int w = layerWidth(), h = layerHeight();
  std::vector<uint8_t> pixels(std::size_t(w) * h * 4);
  SDL_Rect all{0, 0, w, h};
  if (SDL_RenderReadPixels(sdl_, &all, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4) != 0)
    logMessage(Msg::BackendFeature, "cannot read pixels: %s", SDL_GetError());
  return pixels;
}

bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint8_t*>(rgba.data()), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    logMessage(Msg::FileWrite, "'%s': cannot make an image: %s", path.c_str(), SDL_GetError());
    return false;
  }
  bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
  if (!ok) logMessage(Msg::FileWrite, "'%s': cannot write: %s", path.c_str(), SDL_GetError());
  SDL_FreeSurface(surface);
  return ok;
}

}  // namespace engine
