#include "engine/tilemap/tmx_reader.h"

#include <tinyxml2.h>
#include <zlib.h>
#include <zstd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>

#include "engine/base/log.h"
#include "engine/render/texture.h"
#include "engine/resources/file_utils.h"
#include "engine/resources/texture_cache.h"
#include "engine/tilemap/tmx_map.h"

namespace engine {

using tinyxml2::XMLAttribute;
using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

namespace {

constexpr uint32_t kMaxGid = ~kTileFlagsMask;  // the largest id the flip bits leave room for
// Largest magnitude of a position, size, offset or angle in a map: far beyond any real map, small
// enough that sums of nested offsets stay finite floats.
constexpr double kMaxMapNumber = 1e8;
// Largest tile id inside an image collection (its ids may leave gaps).
constexpr long long kMaxCollectionId = 65535;
// Most cells of one layer (4096 x 4096).
constexpr std::size_t kMaxLayerCells = std::size_t(kMaxMapTiles) * std::size_t(kMaxMapTiles);
// Longest chain of tile-set files pointing at one another.
constexpr int kMaxTilesetChain = 8;

bool named(const XMLElement* e, const char* name) {
  return e && std::strcmp(e->Name(), name) == 0;
}

// A whole string that is a decimal integer (optional sign).
bool parseInteger(const char* s, long long& out) {
  if (!s || !*s) return false;
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(s, &end, 10);
  if (errno != 0 || *end != '\0') return false;
  out = v;
  return true;
}

// A whole string that is a finite decimal number.
bool parseNumber(const char* s, double& out) {
  if (!s || !*s) return false;
  char* end = nullptr;
  double v = std::strtod(s, &end);
  if (*end != '\0' || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// "#rrggbb", "#aarrggbb" or either without the '#'.
bool parseColor(const char* s, Color4B& out) {
  if (*s == '#') ++s;
  const std::size_t n = std::strlen(s);
  if (n != 6 && n != 8) return false;
  uint32_t v = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const char c = s[i];
    int d = c >= '0' && c <= '9' ? c - '0'
            : c >= 'a' && c <= 'f' ? c - 'a' + 10
            : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                   : -1;
    if (d < 0) return false;
    v = v << 4 | uint32_t(d);
  }
  out.a = n == 8 ? uint8_t(v >> 24) : 255;
  out.r = uint8_t(v >> 16), out.g = uint8_t(v >> 8), out.b = uint8_t(v);
  return true;
}

int base64Digit(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}
// Decodes standard base64, skipping white space. On failure `bad` is the offset of the first
// character that cannot be there (or the text's length when the text stops mid-group).
bool decodeBase64(const char* text, std::string& out, std::size_t& bad) {
  out.clear();
  uint32_t bits = 0;
  int have = 0, pads = 0;
  std::size_t i = 0;
  for (; text[i]; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    if (c == '=') {
      // Padding only completes a group of two or three digits, and only at the very end.
      if (have < 2 || have + pads >= 4) {
        bad = i;
        return false;
      }
      ++pads;
      continue;
    }
    int d = base64Digit(c);
    if (d < 0 || pads > 0) {
      bad = i;
      return false;
    }
    bits = (bits << 6) | uint32_t(d);
    if (++have == 4) {
      out.push_back(char((bits >> 16) & 0xFF));
      out.push_back(char((bits >> 8) & 0xFF));
      out.push_back(char(bits & 0xFF));
      bits = 0;
      have = 0;
    }
  }
  if (have == 1 || (have > 1 && have + pads != 4 && pads > 0)) {
    bad = i;
    return false;
  }
  if (have == 2) out.push_back(char((bits >> 4) & 0xFF));
  if (have == 3) {
    out.push_back(char((bits >> 10) & 0xFF));
    out.push_back(char((bits >> 2) & 0xFF));
  }
  return true;
}

// Inflates zlib or gzip data; false when the stream is broken. Stops after `limit` bytes.
bool inflateData(const std::string& in, std::size_t limit, std::string& out) {
  z_stream z{};
  if (inflateInit2(&z, 15 + 32) != Z_OK) return false;  // 32: zlib or gzip header
  out.assign(limit + 1, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  z.avail_in = uInt(in.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = uInt(out.size());
  int rc = inflate(&z, Z_FINISH);
  std::size_t produced = out.size() - z.avail_out;
  inflateEnd(&z);
  if (rc != Z_STREAM_END && !(rc == Z_BUF_ERROR && z.avail_out == 0)) return false;
  out.resize(produced);
  return true;
}

// Decompresses zstd data (one or more frames); false when broken. Stops after `limit` bytes.
bool unzstdData(const std::string& in, std::size_t limit, std::string& out) {
  out.assign(limit + 1, '\0');
  ZSTD_DCtx* z = ZSTD_createDCtx();
  if (!z) return false;
  ZSTD_inBuffer src{in.data(), in.size(), 0};
  ZSTD_outBuffer dst{out.data(), out.size(), 0};
  bool ok = true;
  while (src.pos < src.size && dst.pos < dst.size) {
    std::size_t rc = ZSTD_decompressStream(z, &dst, &src);
    if (ZSTD_isError(rc)) {
      ok = false;
      break;
    }
    if (rc != 0 && src.pos == src.size && dst.pos < dst.size) ok = false;  // cut short
  }
  ZSTD_freeDCtx(z);
  out.resize(dst.pos);
  return ok;
}

// The colour key applied to a copy of `base`: pixels of the key's colour become transparent.
Texture* keyedTexture(Texture* base, Color4B key) {
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, "#trans=%02x%02x%02x", key.r, key.g, key.b);
  const std::string name = base->getPath() + suffix;
  TextureCache& cache = TextureCache::getInstance();
  if (Texture* t = cache.getTextureForKey(name)) return t;
  RefPtr<Texture> source(base);
  auto* keyed = engine::create<Texture>(base->getPixelsWide(), base->getPixelsHigh(),
                                        Texture::Reloader([source, key](std::vector<uint8_t>& px) {
                                          px = source->getPixels();
                                          for (std::size_t i = 0; i + 3 < px.size(); i += 4)
                                            if (px[i] == key.r && px[i + 1] == key.g &&
                                                px[i + 2] == key.b)
                                              px[i + 3] = 0;
                                          return !px.empty();
                                        }));
  if (!keyed) return nullptr;
  keyed->setPath(name);
  cache.addTexture(name, keyed);
  return keyed;
}

// A tile object's anchor on its tile by the tile set's "objectalignment".
bool parseAlignment(const char* s, Vec2& out) {
  static const struct {
    const char* name;
    float x, y;
  } kAlignments[] = {{"topleft", 0, 0},   {"top", 0.5f, 0},      {"topright", 1, 0},
                     {"left", 0, 0.5f},   {"center", 0.5f, 0.5f}, {"right", 1, 0.5f},
                     {"bottomleft", 0, 1}, {"bottom", 0.5f, 1},  {"bottomright", 1, 1}};
  for (const auto& a : kAlignments)
    if (!std::strcmp(s, a.name)) {
      out = Vec2(a.x, a.y);
      return true;
    }
  return false;
}

// What a layer inherits from the groups around it.
struct LayerContext {
  Vec2 offset;  // TMX pixels, y down
  double opacity = 1;
  Color4B tint{255, 255, 255, 255};
  bool visible = true;
  Vec2 parallax{1, 1};
};

}  // namespace

// ---- Reading ------------------------------------------------------------------------------------

class TmxReader {
 public:
  TmxReader(TMXTiledMap& map, const std::string& path) : map_(map), file_(path) {}

  bool read(const std::string& text) {
    noteFileRead(file_);
    const XMLElement* root = parse(text, file_);
    if (!root) return false;
    if (!named(root, "map"))
      return fail(Msg::FormatError, root->GetLineNum(),
                  "not a tiled map (the root element is <%s>, not <map>)", root->Name());
    return readMap(root);
  }

 private:
  bool fail(Msg id, int line, const char* format, ...) __attribute__((format(printf, 4, 5))) {
    char detail[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(detail, sizeof detail, format, args);
    va_end(args);
    logMessage(id, "'%s' line %d: %s", file_.c_str(), line, detail);
    return false;
  }

  // Parses `text` (the contents of `path`) into a document kept for the whole load; null (logged)
  // when it is empty or not well-formed XML.
  const XMLElement* parse(const std::string& text, const std::string& path) {
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
      fail(Msg::ParseError, 1, "the file is empty");
      return nullptr;
    }
    auto doc = std::make_unique<XMLDocument>();
    if (doc->Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
      fail(Msg::ParseError, doc->ErrorLineNum(), "not well-formed XML (%s)",
           XMLDocument::ErrorIDToName(doc->ErrorID()));
      return nullptr;
    }
    const XMLElement* root = doc->RootElement();
    if (!root) {
      fail(Msg::ParseError, 1, "no root element");
      return nullptr;
    }
    docs_[path] = std::move(doc);
    return root;
  }

  void noteFileRead(const std::string& full) {
    auto& files = map_.filesRead_;
    auto at = std::lower_bound(files.begin(), files.end(), full);
    if (at == files.end() || *at != full) files.insert(at, full);
  }

  // Finds `source`, named in the file being read, next to that file and then through the search
  // paths: its full path, or "" (logged, naming `what`).
  std::string locate(const char* source, int line, const char* what) {
    FileUtils& files = FileUtils::getInstance();
    std::string beside = source[0] == '/' ? source : FileUtils::directoryOf(file_) + source;
    std::string full = files.findFullPath(beside);
    if (full.empty()) full = files.findFullPath(source);
    if (full.empty())
      fail(Msg::FileNotFound, line, "%s '%s' not found (next to '%s' or through the search paths)",
           what, source, FileUtils::directoryOf(file_).c_str());
    else
      noteFileRead(full);
    return full;
  }

  // The root element of another file of the map (a tile set or a template), each file read once
  // per load. Null (logged) when missing or broken.
  const XMLElement* external(const char* source, int line, const char* what,
                             std::string& fullPath) {
    fullPath = locate(source, line, what);
    if (fullPath.empty()) return nullptr;
    auto known = docs_.find(fullPath);
    if (known != docs_.end()) return known->second->RootElement();
    std::string text;
    if (!FileUtils::getInstance().getContents(fullPath, text)) {
      fail(Msg::FileUnreadable, line, "%s '%s' cannot be read", what, source);
      return nullptr;
    }
    std::string outer = file_;
    file_ = fullPath;
    const XMLElement* root = parse(text, fullPath);
    file_ = outer;
    return root;
  }

  // An integer attribute in [lo, hi]; `fallback` when absent, or a failure when it is required.
  bool intAttribute(const XMLElement* e, const char* name, long long lo, long long hi,
                    bool required, long long fallback, long long& out) {
    const char* s = e->Attribute(name);
    if (!s) {
      if (required)
        return fail(Msg::FormatError, e->GetLineNum(), "<%s> has no '%s'", e->Name(), name);
      out = fallback;
      return true;
    }
    long long v = 0;
    if (!parseInteger(s, v) || v < lo || v > hi)
      return fail(Msg::FormatError, e->GetLineNum(),
                  "<%s> %s '%s' is not a whole number from %lld to %lld", e->Name(), name, s, lo,
                  hi);
    out = v;
    return true;
  }

  // A number attribute (finite, at most kMaxMapNumber in size); `fallback` when absent.
  bool numberAttribute(const XMLElement* e, const char* name, double fallback, double& out,
                       const std::string& what) {
    const char* s = e->Attribute(name);
    if (!s) {
      out = fallback;
      return true;
    }
    if (!parseNumber(s, out))
      return fail(Msg::FormatError, e->GetLineNum(), "%s: %s '%s' is not a number", what.c_str(),
                  name, s);
    if (std::fabs(out) > kMaxMapNumber)
      return fail(Msg::FormatError, e->GetLineNum(), "%s: %s '%s' is out of range (at most %g)",
                  what.c_str(), name, s, kMaxMapNumber);
    return true;
  }

  bool readMap(const XMLElement* root) {
    const int line = root->GetLineNum();
    const char* o = root->Attribute("orientation");
    std::string orientation = o ? o : "orthogonal";
    if (orientation != "orthogonal" && orientation != "isometric")
      return fail(Msg::FormatError, line,
                  "orientation '%s' is not supported (orthogonal and isometric maps only)",
                  orientation.c_str());
    map_.orientation_ = orientation;
    shared_.isometric = orientation == "isometric";
    if (const char* order = root->Attribute("renderorder")) {
      static const char* const kOrders[] = {"right-down", "right-up", "left-down", "left-up"};
      renderOrder_ = -1;
      for (int k = 0; k < 4; ++k)
        if (!std::strcmp(order, kOrders[k])) renderOrder_ = k;
      if (renderOrder_ < 0)
        return fail(Msg::FormatError, line,
                    "render order '%s' is not one of right-down, right-up, left-down, left-up",
                    order);
    }
    long long infinite = 0;
    if (!intAttribute(root, "infinite", 0, 1, false, 0, infinite)) return false;
    infinite_ = infinite != 0;
    if (infinite_ && shared_.isometric)
      return fail(Msg::FormatError, line,
                  "infinite isometric maps are not supported (save it with a fixed size)");
    long long w = 0, h = 0, tw = 0, th = 0;
    if (!intAttribute(root, "width", infinite_ ? 0 : 1, kMaxMapTiles, !infinite_, 0, w) ||
        !intAttribute(root, "height", infinite_ ? 0 : 1, kMaxMapTiles, !infinite_, 0, h) ||
        !intAttribute(root, "tilewidth", 1, kMaxTilePixels, true, 0, tw) ||
        !intAttribute(root, "tileheight", 1, kMaxTilePixels, true, 0, th))
      return false;
    double pox = 0, poy = 0;
    if (!numberAttribute(root, "parallaxoriginx", 0, pox, "the map") ||
        !numberAttribute(root, "parallaxoriginy", 0, poy, "the map"))
      return false;
    shared_.parallaxOrigin = Vec2(float(pox), float(poy));
    map_.tileWidth_ = int(tw), map_.tileHeight_ = int(th);
    Vec2 shift;
    if (infinite_) {
      // The map is the box around every chunk of every layer; its top-left cell becomes (0, 0).
      int c0 = 0, r0 = 0, c1 = -1, r1 = -1;
      if (!chunkBounds(root, c0, r0, c1, r1)) return false;
      if (c1 < c0) c0 = r0 = 0, c1 = r1 = 0;  // no chunks at all: one empty cell
      if (c1 - c0 + 1 > kMaxMapTiles || r1 - r0 + 1 > kMaxMapTiles)
        return fail(Msg::FormatError, line,
                    "the chunks of this infinite map span %d x %d tiles (at most %d a side)",
                    c1 - c0 + 1, r1 - r0 + 1, kMaxMapTiles);
      w = c1 - c0 + 1, h = r1 - r0 + 1;
      chunkOrigin_[0] = c0, chunkOrigin_[1] = r0;
      shift = Vec2(float(-c0 * tw), float(-r0 * th));
    }
    map_.width_ = int(w), map_.height_ = int(h);
    shared_.tileWidth = int(tw), shared_.tileHeight = int(th);
    shared_.mapWidth = int(w), shared_.mapHeight = int(h);
    mapHeightPx_ = double(h) * double(th);
    Size content(float(w * tw), float(h * th));
    if (shared_.isometric)
      content = Size(float((w + h) * tw) / 2, float((w + h) * th) / 2);
    shared_.contentHeight = int(content.height);

    // Tile sets first: a layer's ids are checked against all of them.
    for (const XMLElement* e = root->FirstChildElement("tileset"); e;
         e = e->NextSiblingElement("tileset"))
      if (!readTilesetReference(e)) return false;
    if (!sortTilesets(line)) return false;

    if (const XMLElement* p = root->FirstChildElement("properties"))
      if (!readProperties(p, map_.properties_, "the map")) return false;
    LayerContext top;
    top.offset = shift;
    if (!readLayers(root, top)) return false;
    map_.setContentSize(content);
    return true;
  }

  bool sortTilesets(int line) {
    auto& sets = shared_.tilesets;
    std::stable_sort(sets.begin(), sets.end(), [](const TMXTileset& a, const TMXTileset& b) {
      return a.firstGid < b.firstGid;
    });
    for (std::size_t i = 1; i < sets.size(); ++i)
      if (sets[i].firstGid < sets[i - 1].firstGid + uint32_t(sets[i - 1].tiles.size()))
        return fail(Msg::FormatError, line, "tile sets '%s' and '%s' share ids (from %u)",
                    sets[i - 1].name.c_str(), sets[i].name.c_str(), unsigned(sets[i].firstGid));
    return true;
  }

  // The cells every chunk of every tile layer covers (groups included), in map cells.
  bool chunkBounds(const XMLElement* parent, int& c0, int& r0, int& c1, int& r1) {
    for (const XMLElement* e = parent->FirstChildElement(); e; e = e->NextSiblingElement()) {
      if (named(e, "group")) {
        if (!chunkBounds(e, c0, r0, c1, r1)) return false;
        continue;
      }
      if (!named(e, "layer")) continue;
      const XMLElement* data = e->FirstChildElement("data");
      if (!data) continue;
      for (const XMLElement* c = data->FirstChildElement("chunk"); c;
           c = c->NextSiblingElement("chunk")) {
        long long x = 0, y = 0, cw = 0, ch = 0;
        if (!intAttribute(c, "x", -kMaxMapTiles * 16, kMaxMapTiles * 16, true, 0, x) ||
            !intAttribute(c, "y", -kMaxMapTiles * 16, kMaxMapTiles * 16, true, 0, y) ||
            !intAttribute(c, "width", 1, kMaxMapTiles, true, 0, cw) ||
            !intAttribute(c, "height", 1, kMaxMapTiles, true, 0, ch))
          return false;
        if (c1 < c0) {
          c0 = int(x), r0 = int(y), c1 = int(x + cw - 1), r1 = int(y + ch - 1);
        } else {
          c0 = std::min(c0, int(x)), r0 = std::min(r0, int(y));
          c1 = std::max(c1, int(x + cw - 1)), r1 = std::max(r1, int(y + ch - 1));
        }
      }
    }
    return true;
  }

  // A <tileset> of the map: embedded, or a reference to a .tsx file.
  bool readTilesetReference(const XMLElement* e) {
    long long first = 1;
    if (!intAttribute(e, "firstgid", 1, kMaxGid, true, 1, first)) return false;
    const XMLElement* body = e;
    std::string path;
    std::set<std::string> chain;
    const std::string outer = file_;
    while (const char* source = body->Attribute("source")) {
      const XMLElement* root = external(source, body->GetLineNum(), "tile set", path);
      if (!root) return false;
      if (!chain.insert(path).second || int(chain.size()) > kMaxTilesetChain)
        return fail(Msg::FormatError, body->GetLineNum(),
                    "tile set '%s' leads back to itself through its 'source'", source);
      file_ = path;
      if (!named(root, "tileset")) {
        bool ok = fail(Msg::FormatError, root->GetLineNum(),
                       "not a tile set (the root element is <%s>, not <tileset>)", root->Name());
        file_ = outer;
        return ok;
      }
      body = root;
    }
    bool ok = readTileset(body, uint32_t(first), path);
    file_ = outer;
    return ok;
  }

  // A tile set's own content; `file_` is the file holding it (images are found next to it).
  bool readTileset(const XMLElement* e, uint32_t first, const std::string& source) {
    const int line = e->GetLineNum();
    TMXTileset set;
    set.name = e->Attribute("name") ? e->Attribute("name") : "";
    set.source = source;
    set.firstGid = first;
    long long tw = 0, th = 0, spacing = 0, margin = 0, count = -1, columns = 0;
    if (!intAttribute(e, "tilewidth", 1, kMaxTilePixels, true, 0, tw) ||
        !intAttribute(e, "tileheight", 1, kMaxTilePixels, true, 0, th) ||
        !intAttribute(e, "spacing", 0, kMaxTilePixels, false, 0, spacing) ||
        !intAttribute(e, "margin", 0, kMaxTilePixels, false, 0, margin) ||
        !intAttribute(e, "tilecount", 0, kMaxGid, false, -1, count) ||
        !intAttribute(e, "columns", 0, kMaxGid, false, 0, columns))
      return false;
    set.tileWidth = int(tw), set.tileHeight = int(th), set.spacing = int(spacing),
    set.margin = int(margin);
    if (const XMLElement* o = e->FirstChildElement("tileoffset")) {
      long long ox = 0, oy = 0;
      if (!intAttribute(o, "x", -kMaxTilePixels, kMaxTilePixels, false, 0, ox) ||
          !intAttribute(o, "y", -kMaxTilePixels, kMaxTilePixels, false, 0, oy))
        return false;
      set.offset = Vec2(float(ox), float(-oy));  // TMX offsets count y downward
    }
    const char* alignment = e->Attribute("objectalignment");
    if (!alignment || !std::strcmp(alignment, "unspecified"))
      alignment = shared_.isometric ? "bottom" : "bottomleft";
    if (!parseAlignment(alignment, set.objectAnchor))
      return fail(Msg::FormatError, line, "tile set '%s': object alignment '%s' is not known",
                  set.name.c_str(), alignment);
    if (const char* size = e->Attribute("tilerendersize")) {
      if (!std::strcmp(size, "grid"))
        set.fitToCell = true;
      else if (std::strcmp(size, "tile"))
        return fail(Msg::FormatError, line, "tile set '%s': tile render size '%s' is not known",
                    set.name.c_str(), size);
    }
    if (const char* fill = e->Attribute("fillmode"); fill && std::strcmp(fill, "stretch"))
      return fail(Msg::FormatError, line,
                  "tile set '%s': fill mode '%s' is not supported (stretch only)",
                  set.name.c_str(), fill);

    if (const XMLElement* image = e->FirstChildElement("image")) {
      if (!readAtlas(e, image, set, columns, count)) return false;
    } else if (!readCollection(e, set)) {
      return false;
    }
    if (uint64_t(first) + set.tiles.size() - 1 > kMaxGid && !set.tiles.empty())
      return fail(Msg::FormatError, line, "tile set '%s': ids beyond %u", set.name.c_str(),
                  unsigned(kMaxGid));
    if (!readAnimations(e, set)) return false;
    set.tileCount = int(set.tiles.size());
    for (const TMXTileImage& t : set.tiles) {
      set.tileWidth = std::max(set.tileWidth, t.width);
      set.tileHeight = std::max(set.tileHeight, t.height);
    }
    shared_.tilesets.push_back(std::move(set));
    return true;
  }

  // A tile set cut from one image.
  bool readAtlas(const XMLElement* e, const XMLElement* image, TMXTileset& set, long long columns,
                 long long count) {
    const int line = e->GetLineNum();
    const char* source = image->Attribute("source");
    if (!source || !*source)
      return fail(Msg::FormatError, image->GetLineNum(), "tile set '%s': its <image> has no source",
                  set.name.c_str());
    Texture* texture = loadImage(image, "tile set '" + set.name + "'");
    if (!texture) return false;
    set.texture = texture;
    set.imagePath = texture->getPath();

    // How many tiles the image really holds.
    const long long tw = set.tileWidth, th = set.tileHeight, spacing = set.spacing,
                    margin = set.margin;
    const long long stepX = tw + spacing, stepY = th + spacing;
    const long long fitX = (texture->getPixelsWide() - 2 * margin + spacing) / stepX;
    const long long fitY = (texture->getPixelsHigh() - 2 * margin + spacing) / stepY;
    if (fitX < 1 || fitY < 1)
      return fail(Msg::FormatError, image->GetLineNum(),
                  "tile set '%s': its image '%s' (%d x %d) is smaller than one %lld x %lld tile",
                  set.name.c_str(), source, texture->getPixelsWide(), texture->getPixelsHigh(), tw,
                  th);
    if (columns <= 0 || columns > fitX) columns = fitX;
    const long long capacity = columns * fitY;
    if (count < 0) count = capacity;
    if (count > capacity)
      return fail(Msg::FormatError, line,
                  "tile set '%s' has %lld tiles but its image '%s' holds only %lld",
                  set.name.c_str(), count, source, capacity);
    set.columns = int(columns);
    set.tiles.resize(std::size_t(count));
    for (long long k = 0; k < count; ++k) {
      TMXTileImage& t = set.tiles[std::size_t(k)];
      t.texture = texture;
      t.x = int(margin + (k % columns) * stepX), t.y = int(margin + (k / columns) * stepY);
      t.width = int(tw), t.height = int(th);
    }
    return true;
  }

  // A tile set made of separate images, one per <tile> (ids may leave gaps).
  bool readCollection(const XMLElement* e, TMXTileset& set) {
    for (const XMLElement* t = e->FirstChildElement("tile"); t; t = t->NextSiblingElement("tile")) {
      long long id = 0;
      if (!intAttribute(t, "id", 0, kMaxCollectionId, true, 0, id)) return false;
      const XMLElement* image = t->FirstChildElement("image");
      if (!image)
        return fail(Msg::FormatError, t->GetLineNum(),
                    "tile set '%s': tile %lld has no image (the set has no image of its own)",
                    set.name.c_str(), id);
      Texture* texture = loadImage(image, "tile set '" + set.name + "'");
      if (!texture) return false;
      const long long iw = texture->getPixelsWide(), ih = texture->getPixelsHigh();
      long long x = 0, y = 0, w = 0, h = 0;
      if (!intAttribute(t, "x", 0, iw - 1, false, 0, x) ||
          !intAttribute(t, "y", 0, ih - 1, false, 0, y) ||
          !intAttribute(t, "width", 1, iw - x, false, iw - x, w) ||
          !intAttribute(t, "height", 1, ih - y, false, ih - y, h))
        return false;
      if (set.tiles.size() <= std::size_t(id)) set.tiles.resize(std::size_t(id) + 1);
      TMXTileImage& tile = set.tiles[std::size_t(id)];
      if (tile.texture)
        return fail(Msg::FormatError, t->GetLineNum(), "tile set '%s': tile %lld is listed twice",
                    set.name.c_str(), id);
      tile.texture = texture;
      tile.x = int(x), tile.y = int(y), tile.width = int(w), tile.height = int(h);
    }
    if (set.tiles.empty())
      return fail(Msg::FormatError, e->GetLineNum(), "tile set '%s' has neither an image nor tiles",
                  set.name.c_str());
    return true;
  }

  bool readAnimations(const XMLElement* e, TMXTileset& set) {
    for (const XMLElement* t = e->FirstChildElement("tile"); t; t = t->NextSiblingElement("tile")) {
      const XMLElement* animation = t->FirstChildElement("animation");
      if (!animation) continue;
      long long id = 0;
      if (!intAttribute(t, "id", 0, kMaxGid, true, 0, id)) return false;
      if (std::size_t(id) >= set.tiles.size() || !set.tiles[std::size_t(id)].texture)
        return fail(Msg::FormatError, t->GetLineNum(), "tile set '%s' has no tile %lld to animate",
                    set.name.c_str(), id);
      TMXTileImage& tile = set.tiles[std::size_t(id)];
      long long cycle = 0;
      for (const XMLElement* f = animation->FirstChildElement("frame"); f;
           f = f->NextSiblingElement("frame")) {
        long long frame = 0, duration = 0;
        if (!intAttribute(f, "tileid", 0, kMaxGid, true, 0, frame) ||
            !intAttribute(f, "duration", 0, 3600000, true, 0, duration))
          return false;
        if (std::size_t(frame) >= set.tiles.size() || !set.tiles[std::size_t(frame)].texture)
          return fail(Msg::FormatError, f->GetLineNum(),
                      "tile set '%s': tile %lld's animation shows tile %lld, which it does not have",
                      set.name.c_str(), id, frame);
        tile.frames.push_back({uint32_t(frame), int(duration)});
        cycle += duration;
      }
      tile.cycleMs = int(std::min<long long>(cycle, 1 << 30));
    }
    return true;
  }

  // The picture of an <image> (with its colour key) next to the file being read, then through the
  // search paths. Null, logged, when it cannot be found or loaded.
  Texture* loadImage(const XMLElement* image, const std::string& owner) {
    const char* source = image->Attribute("source");
    const int line = image->GetLineNum();
    if (!source || !*source) {
      fail(Msg::FormatError, line, "%s: an <image> without a source", owner.c_str());
      return nullptr;
    }
    Color4B key;
    const char* trans = image->Attribute("trans");
    if (trans && !parseColor(trans, key)) {
      fail(Msg::FormatError, line, "%s: colour key '%s' is not a colour (rrggbb)",
           owner.c_str(), trans);
      return nullptr;
    }
    std::string what = owner + ": image";
    std::string full = locate(source, line, what.c_str());
    if (full.empty()) return nullptr;
    Texture* texture = TextureCache::getInstance().addImage(full);
    if (!texture) {
      fail(Msg::TextureLoad, line, "%s: image '%s' cannot be loaded", owner.c_str(), source);
      return nullptr;
    }
    return trans ? keyedTexture(texture, key) : texture;
  }

  // ---- Layers -----------------------------------------------------------------------------------

  // The attributes every layer and group has, combined with what it inherits.
  bool readCommon(const XMLElement* e, const LayerContext& outer, const std::string& what,
                  LayerContext& out) {
    double ox = 0, oy = 0, opacity = 1, px = 1, py = 1;
    if (!numberAttribute(e, "offsetx", 0, ox, what) ||
        !numberAttribute(e, "offsety", 0, oy, what) ||
        !numberAttribute(e, "opacity", 1, opacity, what) ||
        !numberAttribute(e, "parallaxx", 1, px, what) ||
        !numberAttribute(e, "parallaxy", 1, py, what))
      return false;
    Color4B tint{255, 255, 255, 255};
    if (const char* t = e->Attribute("tintcolor"); t && !parseColor(t, tint))
      return fail(Msg::FormatError, e->GetLineNum(), "%s: tint colour '%s' is not a colour",
                  what.c_str(), t);
    out.offset = outer.offset + Vec2(float(ox), float(oy));
    out.opacity = outer.opacity * std::clamp(opacity, 0.0, 1.0);
    auto mul = [](uint8_t a, uint8_t b) { return uint8_t((unsigned(a) * unsigned(b) + 127) / 255); };
    out.tint = {mul(outer.tint.r, tint.r), mul(outer.tint.g, tint.g), mul(outer.tint.b, tint.b),
                mul(outer.tint.a, tint.a)};
    out.visible = outer.visible && e->IntAttribute("visible", 1) != 0;
    out.parallax = Vec2(outer.parallax.x * float(px), outer.parallax.y * float(py));
    return true;
  }

  // Places a drawn layer as the next child of the map.
  void adopt(TMXDrawnLayer* layer, const std::string& name, const LayerContext& c) {
    layer->layerName_ = name;
    layer->parallax_ = c.parallax;
    layer->shared_ = map_.shared_;
    layer->setName(name);
    layer->setPosition(c.offset.x, -c.offset.y);  // TMX offsets count y down
    layer->setOpacity(uint8_t(std::lround(c.opacity * c.tint.a)));
    layer->setColor(Color3B{c.tint.r, c.tint.g, c.tint.b});
    layer->setVisible(c.visible);
    map_.addChild(layer, map_.drawnLayers_++);
  }

  // Tile layers, image layers, object groups and groups of them, in file order.
  bool readLayers(const XMLElement* parent, const LayerContext& context) {
    for (const XMLElement* e = parent->FirstChildElement(); e; e = e->NextSiblingElement()) {
      if (named(e, "layer")) {
        if (!readTileLayer(e, context)) return false;
      } else if (named(e, "objectgroup")) {
        if (!readObjectGroup(e, context)) return false;
      } else if (named(e, "imagelayer")) {
        if (!readImageLayer(e, context)) return false;
      } else if (named(e, "group")) {
        LayerContext inner;
        if (!readCommon(e, context, "group", inner)) return false;
        if (!readLayers(e, inner)) return false;
      }
      // Tile sets, properties and editor settings are read elsewhere or not drawn.
    }
    return true;
  }

  bool readTileLayer(const XMLElement* e, const LayerContext& context) {
    const int line = e->GetLineNum();
    std::string name = e->Attribute("name") ? e->Attribute("name") : "";
    std::string what = "layer '" + name + "'";
    long long w = 0, h = 0;
    if (infinite_) {
      w = map_.width_, h = map_.height_;
    } else if (!intAttribute(e, "width", 1, kMaxMapTiles, false, map_.width_, w) ||
               !intAttribute(e, "height", 1, kMaxMapTiles, false, map_.height_, h)) {
      return false;
    }
    LayerContext c;
    if (!readCommon(e, context, what, c)) return false;
    const XMLElement* data = e->FirstChildElement("data");
    if (!data) return fail(Msg::FormatError, line, "%s has no <data>", what.c_str());

    auto* layer = engine::create<TMXLayer>();
    if (!layer) return fail(Msg::FormatError, line, "%s: out of memory", what.c_str());
    layer->width_ = int(w), layer->height_ = int(h);
    layer->tileWidth_ = float(map_.tileWidth_), layer->tileHeight_ = float(map_.tileHeight_);
    layer->renderOrder_ = renderOrder_;
    if (data->FirstChildElement("chunk")) {
      if (!infinite_)
        return fail(Msg::FormatError, line, "%s: chunked data in a map that is not infinite",
                    what.c_str());
      if (!readChunks(data, what, *layer)) return false;
    } else if (infinite_) {
      layer->gids_.assign(std::size_t(w) * std::size_t(h), 0);  // an empty infinite layer
    } else if (!readData(data, data, what, int(w), int(h), layer->gids_)) {
      return false;
    }
    if (!checkIds(*layer, data->GetLineNum(), what)) return false;
    if (const XMLElement* p = e->FirstChildElement("properties"))
      if (!readProperties(p, layer->properties_, what)) return false;

    layer->setContentSize(Size(float(w) * layer->tileWidth_, float(h) * layer->tileHeight_));
    adopt(layer, name, c);
    map_.layers_.push_back(layer);
    return true;
  }

  bool readChunks(const XMLElement* data, const std::string& what, TMXLayer& layer) {
    const std::size_t width = std::size_t(layer.width_);
    layer.gids_.assign(width * std::size_t(layer.height_), 0);
    std::vector<uint32_t> cells;
    for (const XMLElement* c = data->FirstChildElement("chunk"); c;
         c = c->NextSiblingElement("chunk")) {
      long long x = 0, y = 0, cw = 0, ch = 0;  // checked by chunkBounds
      intAttribute(c, "x", -kMaxMapTiles * 16, kMaxMapTiles * 16, true, 0, x);
      intAttribute(c, "y", -kMaxMapTiles * 16, kMaxMapTiles * 16, true, 0, y);
      intAttribute(c, "width", 1, kMaxMapTiles, true, 0, cw);
      intAttribute(c, "height", 1, kMaxMapTiles, true, 0, ch);
      std::string chunk = what + " chunk (" + std::to_string(x) + ", " + std::to_string(y) + ")";
      if (!readData(data, c, chunk, int(cw), int(ch), cells)) return false;
      for (long long r = 0; r < ch; ++r)
        for (long long k = 0; k < cw; ++k)
          layer.gids_[std::size_t(y + r - chunkOrigin_[1]) * width +
                      std::size_t(x + k - chunkOrigin_[0])] =
              cells[std::size_t(r) * std::size_t(cw) + std::size_t(k)];
    }
    return true;
  }

  // Fills `gids` with exactly width x height raw ids (flip bits kept) from `body` (the <data>
  // element or one of its chunks), encoded as `data` says.
  bool readData(const XMLElement* data, const XMLElement* body, const std::string& what, int width,
                int height, std::vector<uint32_t>& gids) {
    const int line = body->GetLineNum();
    const std::size_t count = std::size_t(width) * std::size_t(height);
    if (count > kMaxLayerCells)
      return fail(Msg::FormatError, line, "%s: %d x %d tiles is too many", what.c_str(), width,
                  height);
    const char* encoding = data->Attribute("encoding");
    const char* compression = data->Attribute("compression");
    const char* text = body->GetText() ? body->GetText() : "";
    gids.clear();
    gids.reserve(count);

    if (!encoding) {
      if (compression)
        return fail(Msg::FormatError, line, "%s: compression without an encoding", what.c_str());
      for (const XMLElement* t = body->FirstChildElement("tile"); t;
           t = t->NextSiblingElement("tile")) {
        long long gid = 0;
        if (!intAttribute(t, "gid", 0, 0xFFFFFFFFll, false, 0, gid)) return false;
        gids.push_back(uint32_t(gid));
        if (gids.size() > count) break;
      }
    } else if (std::strcmp(encoding, "csv") == 0) {
      if (compression)
        return fail(Msg::FormatError, line, "%s: CSV data cannot be compressed", what.c_str());
      if (!readCsv(text, line, what, gids)) return false;
    } else if (std::strcmp(encoding, "base64") == 0) {
      std::string bytes;
      std::size_t bad = 0;
      if (!decodeBase64(text, bytes, bad)) {
        int badLine = line + int(std::count(text, text + bad, '\n'));
        if (text[bad])
          return fail(Msg::FormatError, badLine,
                      "%s: bad base64 data (character '%c' at offset %zu)", what.c_str(), text[bad],
                      bad);
        return fail(Msg::FormatError, badLine, "%s: bad base64 data (it stops inside a group)",
                    what.c_str());
      }
      if (compression && *compression) {
        std::string raw;
        bool ok = false;
        if (std::strcmp(compression, "zlib") == 0 || std::strcmp(compression, "gzip") == 0)
          ok = inflateData(bytes, count * 4, raw);
        else if (std::strcmp(compression, "zstd") == 0)
          ok = unzstdData(bytes, count * 4, raw);
        else
          return fail(Msg::FormatError, line,
                      "%s: compression '%s' is not supported (zlib, gzip or zstd)", what.c_str(),
                      compression);
        if (!ok)
          return fail(Msg::FormatError, line, "%s: the %s data is broken", what.c_str(),
                      compression);
        bytes.swap(raw);
      }
      if (bytes.size() % 4 != 0)
        return fail(Msg::FormatError, line,
                    "%s: %zu bytes of tile data is not a whole number of ids", what.c_str(),
                    bytes.size());
      const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes.data());
      for (std::size_t i = 0; i + 3 < bytes.size(); i += 4)
        gids.push_back(uint32_t(b[i]) | uint32_t(b[i + 1]) << 8 | uint32_t(b[i + 2]) << 16 |
                       uint32_t(b[i + 3]) << 24);
    } else {
      return fail(Msg::FormatError, line, "%s: encoding '%s' is not supported (csv or base64)",
                  what.c_str(), encoding);
    }
    if (gids.size() != count)
      return fail(Msg::FormatError, line, "%s holds %zu tiles, its size %d x %d needs %zu",
                  what.c_str(), gids.size(), width, height, count);
    return true;
  }
  bool readCsv(const char* text, int line, const std::string& what, std::vector<uint32_t>& gids) {
    const char* p = text;
    auto skipSpace = [&] {
      for (; *p == ' ' || *p == '\t' || *p == '\r' || *p == '\n'; ++p)
        if (*p == '\n') ++line;
    };
    skipSpace();
    if (!*p) return true;
    for (;;) {
      skipSpace();
      const char* start = p;
      uint64_t v = 0;
      while (*p >= '0' && *p <= '9') {
        v = v * 10 + uint64_t(*p - '0');
        if (v > 0xFFFFFFFFull)
          return fail(Msg::FormatError, line, "%s: tile id at entry %zu is too large", what.c_str(),
                      gids.size() + 1);
        ++p;
      }
      if (p == start) {
        const char* end = start;
        while (*end && *end != ',' && *end != '\n' && end - start < 16) ++end;
        if (end == start)
          return fail(Msg::FormatError, line, "%s: entry %zu of the CSV data is empty",
                      what.c_str(), gids.size() + 1);
        return fail(Msg::FormatError, line, "%s: '%.*s' at entry %zu is not a tile id",
                    what.c_str(), int(end - start), start, gids.size() + 1);
      }
      gids.push_back(uint32_t(v));
      skipSpace();
      if (!*p) return true;
      if (*p != ',') {
        const char* end = p;
        while (*end && *end != ',' && *end != '\n' && end - p < 16) ++end;
        return fail(Msg::FormatError, line, "%s: '%.*s' after entry %zu is not a tile id",
                    what.c_str(), int(end - p), p, gids.size());
      }
      ++p;
    }
  }

  // Every non-empty id belongs to a tile set; measures how far the layer's tiles reach beyond
  // their cells.
  bool checkIds(TMXLayer& layer, int line, const std::string& what) {
    const auto& sets = shared_.tilesets;
    std::vector<bool> used(sets.size(), false);
    const TMXTileset* last = nullptr;  // the set of the previous tile, if any
    for (std::size_t i = 0; i < layer.gids_.size(); ++i) {
      uint32_t id = layer.gids_[i] & ~kTileFlagsMask;
      if (id == 0) continue;
      if (last && last->contains(id)) continue;  // already marked used
      last = shared_.setOf(id);
      if (!last) {
        std::string known;
        for (const auto& s : sets)
          known += (known.empty() ? "" : ", ") + std::to_string(s.firstGid) + ".." +
                   std::to_string(s.firstGid + uint32_t(s.tiles.size()) - 1);
        return fail(Msg::FormatError, line,
                    "%s: tile id %u at column %zu, row %zu belongs to no tile set (ids: %s)",
                    what.c_str(), unsigned(id), i % std::size_t(layer.width_),
                    i / std::size_t(layer.width_), known.empty() ? "none" : known.c_str());
      }
      used[std::size_t(last - sets.data())] = true;
    }
    for (std::size_t k = 0; k < sets.size(); ++k) {
      if (!used[k]) continue;
      const TMXTileset& s = sets[k];
      const float w = s.fitToCell ? layer.tileWidth_ : float(s.tileWidth);
      const float h = s.fitToCell ? layer.tileHeight_ : float(s.tileHeight);
      layer.reachLeft_ = std::max(layer.reachLeft_, -s.offset.x);
      layer.reachRight_ = std::max(layer.reachRight_, s.offset.x + w - layer.tileWidth_);
      layer.reachDown_ = std::max(layer.reachDown_, -s.offset.y);
      layer.reachUp_ = std::max(layer.reachUp_, s.offset.y + h - layer.tileHeight_);
    }
    return true;
  }

  bool readImageLayer(const XMLElement* e, const LayerContext& context) {
    std::string name = e->Attribute("name") ? e->Attribute("name") : "";
    std::string what = "image layer '" + name + "'";
    LayerContext c;
    if (!readCommon(e, context, what, c)) return false;
    auto* layer = engine::create<TMXImageLayer>();
    if (!layer) return fail(Msg::FormatError, e->GetLineNum(), "%s: out of memory", what.c_str());
    const XMLElement* image = e->FirstChildElement("image");
    if (image && image->Attribute("source") && *image->Attribute("source")) {
      Texture* texture = loadImage(image, what);
      if (!texture) return false;
      layer->texture_ = texture;
    }
    layer->repeatX_ = e->IntAttribute("repeatx", 0) != 0;
    layer->repeatY_ = e->IntAttribute("repeaty", 0) != 0;
    adopt(layer, name, c);
    map_.imageLayerNames_.push_back(name);
    return true;
  }

  bool readObjectGroup(const XMLElement* e, const LayerContext& context) {
    std::string name = e->Attribute("name") ? e->Attribute("name") : "";
    std::string what = "object group '" + name + "'";
    LayerContext c;
    if (!readCommon(e, context, what, c)) return false;
    const char* order = e->Attribute("draworder");
    if (order && std::strcmp(order, "topdown") && std::strcmp(order, "index"))
      return fail(Msg::FormatError, e->GetLineNum(), "%s: draw order '%s' is not known",
                  what.c_str(), order);
    TMXTiledMap::ObjectGroup group;
    group.name = name;
    std::vector<TMXObjectLayer::TileObject> drawn;
    for (const XMLElement* o = e->FirstChildElement("object"); o;
         o = o->NextSiblingElement("object")) {
      XMLDocument scratch;
      const XMLElement* merged = o;
      if (const char* tx = o->Attribute("template")) {
        merged = withTemplate(o, tx, scratch);
        if (!merged) return false;
      }
      ValueMap object;
      TMXObjectLayer::TileObject tile;
      if (!readObject(merged, name, c.offset, object, tile)) return false;
      group.objects.push_back(std::move(object));
      if (tile.gid && merged->IntAttribute("visible", 1) != 0) drawn.push_back(tile);
    }
    map_.groups_.push_back(std::move(group));
    if (drawn.empty()) return true;
    // The editor draws from the top down unless told to keep the file order.
    if (!order || !std::strcmp(order, "topdown"))
      std::stable_sort(drawn.begin(), drawn.end(), [](const auto& a, const auto& b) {
        return a.position.y < b.position.y;
      });
    auto* layer = engine::create<TMXObjectLayer>();
    if (!layer) return fail(Msg::FormatError, e->GetLineNum(), "%s: out of memory", what.c_str());
    layer->objects_ = std::move(drawn);
    adopt(layer, name, c);
    return true;
  }

  // The object `o` with the object of its template underneath: a copy in `scratch` holding the
  // template's attributes and children, then the object's own over them. Null (logged) when the
  // template cannot be used.
  const XMLElement* withTemplate(const XMLElement* o, const char* source, XMLDocument& scratch) {
    std::string path;
    const XMLElement* root = external(source, o->GetLineNum(), "template", path);
    if (!root) return nullptr;
    std::string outer = file_;
    file_ = path;
    const XMLElement* base = named(root, "template") ? root->FirstChildElement("object") : nullptr;
    if (!base) {
      fail(Msg::FormatError, root->GetLineNum(), "not an object template (no <template><object>)");
      file_ = outer;
      return nullptr;
    }
    if (base->Attribute("template")) {
      fail(Msg::FormatError, base->GetLineNum(), "a template's object cannot use a template");
      file_ = outer;
      return nullptr;
    }
    XMLElement* merged = base->DeepClone(&scratch)->ToElement();
    scratch.InsertEndChild(merged);
    // The template's tile id counts from its own tile set's first id; the map's copy of that set
    // may start elsewhere.
    if (const char* gidText = base->Attribute("gid")) {
      long long gid = 0;
      const XMLElement* ts = root->FirstChildElement("tileset");
      if (!parseInteger(gidText, gid) || gid < 0 || gid > 0xFFFFFFFFll || !ts) {
        fail(Msg::FormatError, base->GetLineNum(),
             "the template's tile object needs a tile id and a <tileset>");
        file_ = outer;
        return nullptr;
      }
      uint32_t mapGid = 0;
      if (!templateTile(ts, uint32_t(gid), mapGid)) {
        file_ = outer;
        return nullptr;
      }
      merged->SetAttribute("gid", mapGid);
    }
    file_ = outer;
    for (const XMLAttribute* a = o->FirstAttribute(); a; a = a->Next())
      if (std::strcmp(a->Name(), "template")) merged->SetAttribute(a->Name(), a->Value());
    for (const XMLElement* child = o->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
      if (named(child, "properties")) {
        XMLElement* props = merged->FirstChildElement("properties");
        if (!props) props = merged->InsertNewChildElement("properties");
        for (const XMLElement* p = child->FirstChildElement("property"); p;
             p = p->NextSiblingElement("property")) {
          const char* pname = p->Attribute("name");
          for (XMLElement* q = props->FirstChildElement("property"); q && pname;) {
            XMLElement* next = q->NextSiblingElement("property");
            if (q->Attribute("name") && !std::strcmp(q->Attribute("name"), pname))
              props->DeleteChild(q);
            q = next;
          }
          props->InsertEndChild(p->DeepClone(&scratch));
        }
      } else {
        // A shape of its own replaces the template's.
        for (XMLElement* q = merged->FirstChildElement(); q;) {
          XMLElement* next = q->NextSiblingElement();
          if (!named(q, "properties")) merged->DeleteChild(q);
          q = next;
        }
        merged->InsertEndChild(child->DeepClone(&scratch));
      }
    }
    return merged;
  }

  // The map's id for tile `gid` of a template's tile set `ts` (read into the map when it lacks it).
  bool templateTile(const XMLElement* ts, uint32_t gid, uint32_t& out) {
    long long first = 1;
    if (!intAttribute(ts, "firstgid", 1, kMaxGid, true, 1, first)) return false;
    const uint32_t flags = gid & kTileFlagsMask, local = (gid & ~kTileFlagsMask) - uint32_t(first);
    std::string path;
    if (const char* source = ts->Attribute("source")) {
      path = locate(source, ts->GetLineNum(), "tile set");
      if (path.empty()) return false;
    }
    const TMXTileset* set = nullptr;
    for (const TMXTileset& s : shared_.tilesets)
      if (!path.empty() && s.source == path) set = &s;
    if (!set) {
      // Not used by the map itself: read it after the map's own sets.
      uint32_t next = 1;
      for (const TMXTileset& s : shared_.tilesets)
        next = std::max(next, s.firstGid + uint32_t(s.tiles.size()));
      XMLDocument copy;
      XMLElement* ref = ts->DeepClone(&copy)->ToElement();
      copy.InsertEndChild(ref);
      ref->SetAttribute("firstgid", next);
      if (!readTilesetReference(ref)) return false;
      set = &shared_.tilesets.back();
    }
    if (local >= set->tiles.size())
      return fail(Msg::FormatError, ts->GetLineNum(), "the template's tile %u is not in tile set '%s'",
                  unsigned(gid & ~kTileFlagsMask), set->name.c_str());
    out = (set->firstGid + local) | flags;
    return true;
  }

  bool readObject(const XMLElement* o, const std::string& group, Vec2 offset, ValueMap& out,
                  TMXObjectLayer::TileObject& tile) {
    const char* id = o->Attribute("id");
    std::string what = "object " + std::string(id ? id : "?") + " in group '" + group + "'";
    double x = 0, y = 0, w = 0, h = 0, rotation = 0;
    if (!numberAttribute(o, "x", 0, x, what) || !numberAttribute(o, "y", 0, y, what) ||
        !numberAttribute(o, "width", 0, w, what) || !numberAttribute(o, "height", 0, h, what) ||
        !numberAttribute(o, "rotation", 0, rotation, what))
      return false;
    if (w < 0 || h < 0)
      return fail(Msg::FormatError, o->GetLineNum(), "%s: negative size %g x %g", what.c_str(), w,
                  h);
    long long gid = 0;
    if (o->Attribute("gid")) {
      if (!intAttribute(o, "gid", 0, 0xFFFFFFFFll, false, 0, gid)) return false;
      const uint32_t id32 = uint32_t(gid) & ~kTileFlagsMask;
      const TMXTileImage* img = shared_.setOf(id32) ? shared_.imageOf(id32) : nullptr;
      if (id32 != 0 && !img)
        return fail(Msg::FormatError, o->GetLineNum(), "%s: tile id %u belongs to no tile set",
                    what.c_str(), unsigned(id32));
      // A tile object is placed by its bottom-left corner and takes its tile's size by default.
      if (img) {
        if (!o->Attribute("width")) w = img->width;
        if (!o->Attribute("height")) h = img->height;
        tile.gid = uint32_t(gid);
        tile.position = Vec2(float(x), float(y));
        tile.width = float(w), tile.height = float(h), tile.rotation = float(rotation);
      }
      out["gid"] = double(id32);
    }
    x += offset.x, y += offset.y;
    long long idValue = 0;
    if (id && !parseInteger(id, idValue))
      return fail(Msg::FormatError, o->GetLineNum(), "%s: id '%s' is not a whole number",
                  what.c_str(), id);
    out["id"] = double(idValue);
    out["x"] = x;
    out["y"] = gid ? mapHeightPx_ - y : mapHeightPx_ - y - h;
    out["width"] = w;
    out["height"] = h;
    out["name"] = o->Attribute("name") ? o->Attribute("name") : "";
    const char* type = o->Attribute("type") ? o->Attribute("type") : o->Attribute("class");
    out["type"] = type ? type : "";
    if (o->Attribute("rotation")) out["rotation"] = rotation;
    for (const char* shape : {"ellipse", "point", "polygon", "polyline", "text"})
      if (const XMLElement* s = o->FirstChildElement(shape)) {
        out["shape"] = shape;
        if (const char* points = s->Attribute("points")) out["points"] = points;
      }
    if (const XMLElement* p = o->FirstChildElement("properties"))
      if (!readProperties(p, out, what)) return false;
    return true;
  }
  // Adds each <property> that does not replace a key already there.
  bool readProperties(const XMLElement* list, ValueMap& out, const std::string& what) {
    for (const XMLElement* p = list->FirstChildElement("property"); p;
         p = p->NextSiblingElement("property")) {
      const char* name = p->Attribute("name");
      if (!name || !*name)
        return fail(Msg::FormatError, p->GetLineNum(), "%s: a property without a name",
                    what.c_str());
      const char* type = p->Attribute("type") ? p->Attribute("type") : "string";
      const char* value = p->Attribute("value");
      if (!value) value = p->GetText() ? p->GetText() : "";
      Value v;
      if (!std::strcmp(type, "int") || !std::strcmp(type, "float") ||
          !std::strcmp(type, "object")) {
        double d = 0;
        if (!parseNumber(value, d))
          return fail(Msg::FormatError, p->GetLineNum(),
                      "%s: property '%s' (%s) '%s' is not a number", what.c_str(), name, type,
                      value);
        v = d;
      } else if (!std::strcmp(type, "bool")) {
        if (std::strcmp(value, "true") && std::strcmp(value, "false"))
          return fail(Msg::FormatError, p->GetLineNum(),
                      "%s: property '%s' (bool) '%s' is neither true nor false", what.c_str(), name,
                      value);
        v = !std::strcmp(value, "true") ? 1 : 0;
      } else {
        v = value;  // string, color, file, class
      }
      out.emplace(name, std::move(v));
    }
    return true;
  }

  TMXTiledMap& map_;
  TMXShared& shared_ = *map_.shared_;
  std::string file_;     // the file being read: the map, a tile set or a template
  std::map<std::string, std::unique_ptr<XMLDocument>> docs_;  // every file read, by full path
  double mapHeightPx_ = 0;
  int renderOrder_ = 0;
  bool infinite_ = false;
  int chunkOrigin_[2] = {0, 0};  // the top-left cell of an infinite map's chunks
};

bool readTmxMap(TMXTiledMap& map, const std::string& path, const std::string& text) {
  TmxReader reader(map, path);
  return reader.read(text);
}

}  // namespace engine
