/*
 * Loads a TMX map from XML into tile layer nodes and lists of objects, then draws the layers.
 * TMXTiledMap::init reads the file and hands its text to TmxReader, which fills the map: tile sets
 * first, then map properties, then layers and object groups in file order. Tile sets must come
 * first because layer ids are checked against them and tile objects take their size from them. A
 * malformed or unsupported value is logged with its line, and false travels back up to init, which
 * drops the layers. Each TMXLayer draws from its own ids and tile set copies. TMX counts y
 * downward and nodes count it upward, so reading flips it.
 */
#include "engine/tilemap/tmx_map.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef STORMCIRCUIT_HAVE_ZLIB
#include <zlib.h>
#endif

#include "engine/base/log.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/resources/file_utils.h"
#include "engine/resources/texture_cache.h"

namespace engine {

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

namespace {

constexpr uint32_t kMaxGid = ~kTileFlagsMask;  // the largest id the flip bits leave room for
// Largest magnitude of a position, size, offset or angle in a map: far beyond any real map, small
// enough that sums of nested offsets stay finite floats.
constexpr double kMaxMapNumber = 1e8;

// Accepts null, so the root of a document without elements can be tested directly.
bool named(const XMLElement* e, const char* name) {
  return e && std::strcmp(e->Name(), name) == 0;
}

// A whole string that is a decimal integer (optional sign).
bool parseInteger(const char* s, long long& out) {
  if (!s || !*s) return false;
  // strtoll reports overflow only through errno and does not reset it on success, so a stale value
  // would make a good number fail.
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(s, &end, 10);
  // The end check rejects trailing text such as "12px"; text with no digits leaves end at the
  // start, on a character that is not the terminator.
  if (errno != 0 || *end != '\0') return false;
  out = v;
  return true;
}

// A whole string that is a finite decimal number.
bool parseNumber(const char* s, double& out) {
  if (!s || !*s) return false;
  char* end = nullptr;
  double v = std::strtod(s, &end);
  // strtod parses "inf" and "nan" and turns "1e999" into infinity. All three are rejected here, so
  // callers can compare the result without thinking about NaN.
  if (*end != '\0' || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// Maps a base64 character to its value 0 to 63, or to -1 for anything else, '=' included; the
// decoder handles padding before it gets here.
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
  // `have` counts the digits of the current group of four and returns to 0 when the group is
  // complete; `pads` counts '=' signs and is never reset, as nothing but white space may follow
  // complete padding.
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
    // Once a pad has been seen, any further digit is an error, so two base64 texts joined after
    // padding are rejected.
    if (d < 0 || pads > 0) {
      bad = i;
      return false;
    }
    // Each digit adds six bits, so four digits make three bytes. "TWFu" has the digits 19, 22, 5,
    // 46, which pack to 5071214 and come out as the bytes 77, 97, 110.
    bits = (bits << 6) | uint32_t(d);
    if (++have == 4) {
      out.push_back(char((bits >> 16) & 0xFF));
      out.push_back(char((bits >> 8) & 0xFF));
      out.push_back(char(bits & 0xFF));
      bits = 0;
      have = 0;
    }
  }
  // A single leftover digit holds only six bits, less than a byte. Two or three leftover digits
  // are accepted either without padding or with exactly enough of it: "QQ" and "QQ==" pass, "QQ="
  // fails.
  if (have == 1 || (have > 1 && have + pads != 4 && pads > 0)) {
    bad = i;
    return false;
  }
  // Two digits carry 12 bits, of which the low 4 are filler; three carry 18 with 2 of filler. For
  // "QQ" the bits are 1040, and 1040 >> 4 gives the byte 65.
  if (have == 2) out.push_back(char((bits >> 4) & 0xFF));
  if (have == 3) {
    out.push_back(char((bits >> 10) & 0xFF));
    out.push_back(char((bits >> 2) & 0xFF));
  }
  return true;
}

#ifdef STORMCIRCUIT_HAVE_ZLIB
// Inflates zlib or gzip data; false when the stream is broken. Stops after `limit` bytes.
bool inflateData(const std::string& in, std::size_t limit, std::string& out) {
  z_stream z{};
  if (inflateInit2(&z, 15 + 32) != Z_OK) return false;  // 32: zlib or gzip header
  // One byte more than the limit makes overlong data noticeable. For 4 tiles the limit is 16; a
  // longer stream fills all 17 bytes, and readData then refuses 17 as not a multiple of 4. The
  // buffer also caps the memory that a small compressed input can expand to.
  out.assign(limit + 1, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  z.avail_in = uInt(in.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = uInt(out.size());
  int rc = inflate(&z, Z_FINISH);
  std::size_t produced = out.size() - z.avail_out;
  inflateEnd(&z);
  // Z_BUF_ERROR with a full output buffer means there is more data than fits, which the caller
  // detects by size. With room left in the buffer it means the input ended early, so the stream is
  // broken.
  if (rc != Z_STREAM_END && !(rc == Z_BUF_ERROR && z.avail_out == 0)) return false;
  out.resize(produced);
  return true;
}
#endif

// Texture corners (s right, t down, in tile units) of a quad's bottom-left, bottom-right, top-left
// and top-right, for each combination of the flip bits (index: h << 2 | v << 1 | d). The editor
// flips diagonally first, then horizontally, then vertically; the sample point undoes that.
struct FlipTable {
  Vec2 corner[8][4];
  constexpr FlipTable() : corner() {
    constexpr float px[4] = {0, 1, 0, 1}, py[4] = {1, 1, 0, 0};
    for (int f = 0; f < 8; ++f)
      for (int k = 0; k < 4; ++k) {
        // Working back from the drawn corner, the flips are undone in reverse: vertical,
        // horizontal, then the diagonal swap. For h and d set (index 5) the bottom-left corner
        // starts at (0, 1), the horizontal flip makes it (1, 1), and the swap leaves it there.
        float x = px[k], y = py[k];
        if (f & 2) y = 1 - y;
        if (f & 4) x = 1 - x;
        corner[f][k] = (f & 1) ? Vec2(y, x) : Vec2(x, y);
      }
  }
};
constexpr FlipTable kFlips;

}  // namespace

// ---- Reading ------------------------------------------------------------------------------------

class TmxReader {
 public:
  // Keeps a reference to the map, so the reader must not outlive it. The path serves both for
  // messages and for finding images next to the map.
  TmxReader(TMXTiledMap& map, const std::string& path) : map_(map), file_(path) {}

  bool read(const std::string& text) {
    // Checked before parsing so that a blank file gets a message of its own instead of a general
    // XML error.
    if (text.find_first_not_of(" \t\r\n") == std::string::npos)
      return fail(Msg::ParseError, 1, "the map file is empty");
    XMLDocument doc;
    if (doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS)
      return fail(Msg::ParseError, doc.ErrorLineNum(), "not well-formed XML (%s)",
                  XMLDocument::ErrorIDToName(doc.ErrorID()));
    const XMLElement* root = doc.RootElement();
    if (!named(root, "map"))
      return fail(Msg::FormatError, root ? root->GetLineNum() : 1,
                  "not a tiled map (the root element is <%s>, not <map>)",
                  root ? root->Name() : "nothing");
    return readMap(root);
  }

 private:
  // Logs the message with file and line and always returns false, so a caller can write `return
  // fail(...)`. Details longer than the buffer are cut off. The format positions are 4 and 5
  // because the hidden `this` counts as the first argument.
  bool fail(Msg id, int line, const char* format, ...) __attribute__((format(printf, 4, 5))) {
    char detail[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(detail, sizeof detail, format, args);
    va_end(args);
    logMessage(id, "'%s' line %d: %s", file_.c_str(), line, detail);
    return false;
  }

  // An integer attribute in [lo, hi]; `fallback` when absent, or a failure when it is required.
  bool intAttribute(const XMLElement* e, const char* name, long long lo, long long hi,
                    bool required, long long fallback, long long& out) {
    const char* s = e->Attribute(name);
    if (!s) {
      if (required)
        return fail(Msg::FormatError, e->GetLineNum(), "<%s> has no '%s'", e->Name(), name);
      // The fallback is not checked against [lo, hi]. readTileset relies on this: it passes -1 for
      // a missing 'tilecount', a value the attribute itself may not have.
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
    // `out` is written before the size check, so it can hold a rejected value when this returns
    // false; callers must give up then.
    if (!parseNumber(s, out))
      return fail(Msg::FormatError, e->GetLineNum(), "%s: %s '%s' is not a number", what.c_str(),
                  name, s);
    if (std::fabs(out) > kMaxMapNumber)
      return fail(Msg::FormatError, e->GetLineNum(), "%s: %s '%s' is out of range (at most %g)",
                  what.c_str(), name, s, kMaxMapNumber);
    return true;
  }

  // Checks the map header, then reads the contents in dependency order. A missing 'orientation'
  // counts as orthogonal.
  bool readMap(const XMLElement* root) {
    const int line = root->GetLineNum();
    if (const char* o = root->Attribute("orientation"); o && std::strcmp(o, "orthogonal") != 0)
      return fail(Msg::FormatError, line,
                  "orientation '%s' is not supported (only orthogonal maps)", o);
    if (root->IntAttribute("infinite", 0) != 0)
      return fail(Msg::FormatError, line,
                  "infinite maps are not supported (save it with a fixed size)");
    long long w = 0, h = 0, tw = 0, th = 0;
    if (!intAttribute(root, "width", 1, kMaxMapTiles, true, 0, w) ||
        !intAttribute(root, "height", 1, kMaxMapTiles, true, 0, h) ||
        !intAttribute(root, "tilewidth", 1, kMaxTilePixels, true, 0, tw) ||
        !intAttribute(root, "tileheight", 1, kMaxTilePixels, true, 0, th))
      return false;
    map_.width_ = int(w), map_.height_ = int(h), map_.tileWidth_ = int(tw),
    map_.tileHeight_ = int(th);
    // Must be set before readLayers, since readObject measures object positions from the map's
    // bottom edge with it.
    mapHeightPx_ = double(h) * double(th);

    // Tile sets first: a layer's ids are checked against all of them.
    for (const XMLElement* e = root->FirstChildElement("tileset"); e;
         e = e->NextSiblingElement("tileset"))
      if (!readTileset(e)) return false;
    auto& sets = map_.tilesets_;
    // checkIds searches the sets by rising first id, while the file may list them in any order.
    std::stable_sort(sets.begin(), sets.end(), [](const TMXTileset& a, const TMXTileset& b) {
      return a.firstGid < b.firstGid;
    });
    // A set owns the ids from firstGid to firstGid + tileCount - 1. With sets starting at 1 with
    // 100 tiles, the next may start at 101 but not at 100; otherwise an id could name two tiles.
    for (std::size_t i = 1; i < sets.size(); ++i)
      if (sets[i].firstGid < sets[i - 1].firstGid + uint32_t(sets[i - 1].tileCount))
        return fail(Msg::FormatError, line, "tile sets '%s' and '%s' share ids (from %u)",
                    sets[i - 1].name.c_str(), sets[i].name.c_str(), unsigned(sets[i].firstGid));

    if (const XMLElement* p = root->FirstChildElement("properties"))
      if (!readProperties(p, map_.properties_, "the map")) return false;
    if (!readLayers(root, Vec2())) return false;
    map_.setContentSize(Size(float(w * tw), float(h * th)));
    return true;
  }

  // Reads one embedded tile set and appends it to the map. Tile counts and columns are settled
  // against the real image, so drawing can turn any id of the set into a rectangle inside the
  // texture.
  bool readTileset(const XMLElement* e) {
    const int line = e->GetLineNum();
    if (const char* source = e->Attribute("source"))
      return fail(Msg::FormatError, line,
                  "external tile set '%s' is not supported (embed the tile set in the map)",
                  source);
    TMXTileset set;
    set.name = e->Attribute("name") ? e->Attribute("name") : "";
    // The -1 for `count` tells a missing 'tilecount' apart from a real 0, and a `columns` of 0
    // means it has to be derived from the image.
    long long first = 1, tw = 0, th = 0, spacing = 0, margin = 0, count = -1, columns = 0;
    if (!intAttribute(e, "firstgid", 1, kMaxGid, true, 1, first) ||
        !intAttribute(e, "tilewidth", 1, kMaxTilePixels, true, 0, tw) ||
        !intAttribute(e, "tileheight", 1, kMaxTilePixels, true, 0, th) ||
        !intAttribute(e, "spacing", 0, kMaxTilePixels, false, 0, spacing) ||
        !intAttribute(e, "margin", 0, kMaxTilePixels, false, 0, margin) ||
        !intAttribute(e, "tilecount", 0, kMaxGid, false, -1, count) ||
        !intAttribute(e, "columns", 0, kMaxGid, false, 0, columns))
      return false;
    set.firstGid = uint32_t(first);
    set.tileWidth = int(tw), set.tileHeight = int(th), set.spacing = int(spacing),
    set.margin = int(margin);
    if (const XMLElement* o = e->FirstChildElement("tileoffset")) {
      long long ox = 0, oy = 0;
      if (!intAttribute(o, "x", -kMaxTilePixels, kMaxTilePixels, false, 0, ox) ||
          !intAttribute(o, "y", -kMaxTilePixels, kMaxTilePixels, false, 0, oy))
        return false;
      set.offset = Vec2(float(ox), float(-oy));  // TMX offsets count y downward
    }

    const XMLElement* image = e->FirstChildElement("image");
    const char* source = image ? image->Attribute("source") : nullptr;
    if (!source || !*source)
      return fail(
          Msg::FormatError, image ? image->GetLineNum() : line,
          "tile set '%s' has no image (tile sets made of separate images are not supported)",
          set.name.c_str());
    // The image is loaded now because its pixel size decides how many tiles the set can hold.
    // loadImage has already logged the reason when it returns null.
    Texture* texture = loadImage(source, image->GetLineNum(), set.name);
    if (!texture) return false;
    set.texture = texture;
    set.imagePath = texture->getPath();

    // How many tiles the image really holds.
    const long long stepX = tw + spacing, stepY = th + spacing;
    // n tiles need n * tw + (n - 1) * spacing pixels plus both margins, hence the one added
    // spacing. With 16-pixel tiles, spacing 2 and margin 1, a width of 72 gives (72 - 2 + 2) / 18
    // = 4 tiles, while 71 gives 3.
    const long long fitX = (texture->getPixelsWide() - 2 * margin + spacing) / stepX;
    const long long fitY = (texture->getPixelsHigh() - 2 * margin + spacing) / stepY;
    if (fitX < 1 || fitY < 1)
      return fail(Msg::FormatError, image->GetLineNum(),
                  "tile set '%s': its image '%s' (%d x %d) is smaller than one %lld x %lld tile",
                  set.name.c_str(), source, texture->getPixelsWide(), texture->getPixelsHigh(), tw,
                  th);
    // A declared column count is kept when it is smaller than what fits, because it decides how
    // ids wrap into rows. A missing or too large one becomes the fitting count, so `columns` is at
    // least 1 and can be divided by when drawing.
    if (columns <= 0 || columns > fitX) columns = fitX;
    const long long capacity = columns * fitY;
    if (count < 0) count = capacity;
    if (count > capacity)
      return fail(Msg::FormatError, line,
                  "tile set '%s' has %lld tiles but its image '%s' holds only %lld",
                  set.name.c_str(), count, source, capacity);
    // The last id must stay clear of the flip bits, or masking them off in a layer would turn it
    // into another id.
    if (first + count - 1 > kMaxGid)
      return fail(Msg::FormatError, line, "tile set '%s': ids beyond %u", set.name.c_str(),
                  unsigned(kMaxGid));
    set.columns = int(columns);
    set.tileCount = int(count);
    map_.tilesets_.push_back(std::move(set));
    return true;
  }

  // The image next to the map first, then through the search paths.
  Texture* loadImage(const std::string& source, int line, const std::string& setName) {
    FileUtils& files = FileUtils::getInstance();
    // A path starting with '/' is used as it is. The caller has made sure that `source` is not
    // empty.
    std::string beside = source[0] == '/' ? source : FileUtils::directoryOf(file_) + source;
    std::string name;
    if (files.isFileExist(beside))
      name = beside;
    else if (files.isFileExist(source))
      name = source;
    if (name.empty()) {
      fail(Msg::FileNotFound, line,
           "tile set '%s': image '%s' not found (next to the map or through the search paths)",
           setName.c_str(), source.c_str());
      return nullptr;
    }
    // The second location is tried only when no file exists beside the map; a file that exists but
    // cannot be loaded is a failure.
    Texture* texture = TextureCache::getInstance().addImage(name);
    if (!texture)
      fail(Msg::TextureLoad, line, "tile set '%s': image '%s' cannot be loaded", setName.c_str(),
           source.c_str());
    return texture;
  }

  // Tile layers, object groups and groups of them, in file order.
  bool readLayers(const XMLElement* parent, Vec2 offset) {
    for (const XMLElement* e = parent->FirstChildElement(); e; e = e->NextSiblingElement()) {
      if (named(e, "layer")) {
        if (!readTileLayer(e, offset)) return false;
      } else if (named(e, "objectgroup")) {
        if (!readObjectGroup(e, offset)) return false;
      } else if (named(e, "group")) {
        // Offsets of nested groups add up in TMX's downward y and are flipped only when a layer or
        // object is placed. A group at (10, 20) inside one at (5, 5) passes (15, 25) to its
        // children.
        double ox = 0, oy = 0;
        if (!numberAttribute(e, "offsetx", 0, ox, "group") ||
            !numberAttribute(e, "offsety", 0, oy, "group"))
          return false;
        if (!readLayers(e, offset + Vec2(float(ox), float(oy)))) return false;
      }
      // Image layers, editor settings and the rest are not drawn.
    }
    return true;
  }

  // Builds one layer node and attaches it to the map only after its data, ids and properties have
  // passed, so a failing layer never becomes a child.
  bool readTileLayer(const XMLElement* e, Vec2 offset) {
    const int line = e->GetLineNum();
    std::string name = e->Attribute("name") ? e->Attribute("name") : "";
    std::string what = "layer '" + name + "'";
    long long w = 0, h = 0;
    if (!intAttribute(e, "width", 1, kMaxMapTiles, false, map_.width_, w) ||
        !intAttribute(e, "height", 1, kMaxMapTiles, false, map_.height_, h))
      return false;
    double ox = 0, oy = 0, opacity = 1;
    if (!numberAttribute(e, "offsetx", 0, ox, what) ||
        !numberAttribute(e, "offsety", 0, oy, what) ||
        !numberAttribute(e, "opacity", 1, opacity, what))
      return false;
    const XMLElement* data = e->FirstChildElement("data");
    if (!data) return fail(Msg::FormatError, line, "%s has no <data>", what.c_str());

    auto* layer = engine::create<TMXLayer>();
    if (!layer) return fail(Msg::FormatError, line, "%s: out of memory", what.c_str());
    layer->layerName_ = name;
    layer->width_ = int(w), layer->height_ = int(h);
    // The cell size comes from the map's grid, not from a tile set, whose tiles may be larger or
    // smaller than a cell.
    layer->tileWidth_ = float(map_.tileWidth_), layer->tileHeight_ = float(map_.tileHeight_);
    if (!readData(data, what, int(w), int(h), layer->gids_)) return false;
    // Needs the ids from readData and also fills the layer's list of tile sets, without which draw
    // shows nothing.
    if (!checkIds(*layer, data->GetLineNum(), what)) return false;
    if (const XMLElement* p = e->FirstChildElement("properties"))
      if (!readProperties(p, layer->properties_, what)) return false;

    layer->setName(name);
    layer->setContentSize(Size(float(w) * layer->tileWidth_, float(h) * layer->tileHeight_));
    layer->setPosition(offset.x + float(ox), -(offset.y + float(oy)));  // TMX offsets count y down
    // Clamped before scaling so that the result fits a byte: 0.5 becomes 127.5 and rounds to 128,
    // and 1.7 counts as 1.
    layer->setOpacity(uint8_t(std::lround(std::clamp(opacity, 0.0, 1.0) * 255)));
    layer->setVisible(e->IntAttribute("visible", 1) != 0);
    // The current layer count serves as the z order (0, 1, 2 and so on), so later layers of the
    // file lie over earlier ones. It has to be taken before the push below.
    map_.addChild(layer, int(map_.layers_.size()));
    map_.layers_.push_back(layer);
    return true;
  }

  // Fills `gids` with exactly `count` raw ids (flip bits kept) from a <data> element.
  bool readData(const XMLElement* data, const std::string& what, int width, int height,
                std::vector<uint32_t>& gids) {
    const int line = data->GetLineNum();
    const std::size_t count = std::size_t(width) * std::size_t(height);
    if (data->FirstChildElement("chunk"))
      return fail(Msg::FormatError, line, "%s: chunked (infinite) layer data is not supported",
                  what.c_str());
    const char* encoding = data->Attribute("encoding");
    const char* compression = data->Attribute("compression");
    // GetText gives null for an element without text. An empty string then passes through the
    // decoders as zero ids and fails the count check at the end.
    const char* text = data->GetText() ? data->GetText() : "";
    gids.clear();
    gids.reserve(count);

    if (!encoding) {
      if (compression)
        return fail(Msg::FormatError, line, "%s: compression without an encoding", what.c_str());
      for (const XMLElement* t = data->FirstChildElement("tile"); t;
           t = t->NextSiblingElement("tile")) {
        long long gid = 0;
        // The upper limit is the full 32 bits because flip bits are still part of the number here.
        // A <tile> without 'gid' counts as an empty cell, so it keeps its place in the grid.
        if (!intAttribute(t, "gid", 0, 0xFFFFFFFFll, false, 0, gid)) return false;
        gids.push_back(uint32_t(gid));
      }
    } else if (std::strcmp(encoding, "csv") == 0) {
      if (compression)
        return fail(Msg::FormatError, line, "%s: CSV data cannot be compressed", what.c_str());
      if (!readCsv(text, line, what, gids)) return false;
    } else if (std::strcmp(encoding, "base64") == 0) {
      std::string bytes;
      std::size_t bad = 0;
      if (!decodeBase64(text, bytes, bad)) {
        // Offsets refer to the raw text, so counting the newlines before the bad character gives
        // its line in the file. When the data stops early, `bad` is the text length and text[bad]
        // is the terminator, which selects the second message.
        int badLine = line + int(std::count(text, text + bad, '\n'));
        if (text[bad])
          return fail(Msg::FormatError, badLine,
                      "%s: bad base64 data (character '%c' at offset %zu)", what.c_str(), text[bad],
                      bad);
        return fail(Msg::FormatError, badLine, "%s: bad base64 data (it stops inside a group)",
                    what.c_str());
      }
      if (compression && *compression) {
#ifdef STORMCIRCUIT_HAVE_ZLIB
        if (std::strcmp(compression, "zlib") == 0 || std::strcmp(compression, "gzip") == 0) {
          std::string raw;
          if (!inflateData(bytes, count * 4, raw))
            return fail(Msg::FormatError, line, "%s: the %s data is broken", what.c_str(),
                        compression);
          bytes.swap(raw);
        } else {
          return fail(Msg::FormatError, line,
                      "%s: compression '%s' is not supported (zlib or gzip only)", what.c_str(),
                      compression);
        }
#else
        return fail(Msg::FormatError, line,
                    "%s: compressed layers are not supported (compression '%s'); save the map with "
                    "uncompressed CSV or base64 layer data",
                    what.c_str(), compression);
#endif
      }
      if (bytes.size() % 4 != 0)
        return fail(Msg::FormatError, line,
                    "%s: %zu bytes of tile data is not a whole number of ids", what.c_str(),
                    bytes.size());
      const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes.data());
      // Ids are stored with the lowest byte first and put together by shifts, so the result does
      // not depend on the machine's byte order. The bytes 01 00 00 80 (hex) give 0x80000001: tile
      // 1 with the top flip bit set.
      for (std::size_t i = 0; i + 3 < bytes.size(); i += 4)
        gids.push_back(uint32_t(b[i]) | uint32_t(b[i + 1]) << 8 | uint32_t(b[i + 2]) << 16 |
                       uint32_t(b[i + 3]) << 24);
    } else {
      return fail(Msg::FormatError, line, "%s: encoding '%s' is not supported (csv or base64)",
                  what.c_str(), encoding);
    }
    // The one size check for all encodings. getTileGIDAt and drawTileset index gids_ by width and
    // height without looking at its length, so both rely on it.
    if (gids.size() != count)
      return fail(Msg::FormatError, line, "%s holds %zu tiles, its size %d x %d needs %zu",
                  what.c_str(), gids.size(), width, height, count);
    return true;
  }

  // Parses ids separated by commas, with white space allowed around them. `line` is a copy that
  // skipSpace advances at each newline, so messages point at the row holding the bad entry.
  bool readCsv(const char* text, int line, const std::string& what, std::vector<uint32_t>& gids) {
    const char* p = text;
    auto skipSpace = [&] {
      for (; *p == ' ' || *p == '\t' || *p == '\r' || *p == '\n'; ++p)
        if (*p == '\n') ++line;
    };
    skipSpace();
    // Blank text is not an error at this point; it yields no ids, and readData reports the wrong
    // count.
    if (!*p) return true;
    for (;;) {
      skipSpace();
      const char* start = p;
      uint64_t v = 0;
      while (*p >= '0' && *p <= '9') {
        v = v * 10 + uint64_t(*p - '0');
        // Tested after each digit, so `v` is below 2^32 before it is multiplied again and cannot
        // overflow its 64 bits however long the number is.
        if (v > 0xFFFFFFFFull)
          return fail(Msg::FormatError, line, "%s: tile id at entry %zu is too large", what.c_str(),
                      gids.size() + 1);
        ++p;
      }
      if (p == start) {
        const char* end = start;
        while (*end && *end != ',' && *end != '\n' && end - start < 16) ++end;
        // Reached for two commas in a row, a leading comma or a comma at the very end, since white
        // space and newlines have been skipped by now. Other text, such as "-1" or "abc", is
        // quoted below, cut to 16 characters.
        if (end == start)
          return fail(Msg::FormatError, line, "%s: entry %zu of the CSV data is empty",
                      what.c_str(), gids.size() + 1);
        return fail(Msg::FormatError, line, "%s: '%.*s' at entry %zu is not a tile id",
                    what.c_str(), int(end - start), start, gids.size() + 1);
      }
      gids.push_back(uint32_t(v));
      skipSpace();
      if (!*p) return true;
      // After a number only a comma or the end may follow, which catches a missing comma as in "12
      // 13".
      if (*p != ',') {
        const char* end = p;
        while (*end && *end != ',' && *end != '\n' && end - p < 16) ++end;
        return fail(Msg::FormatError, line, "%s: '%.*s' after entry %zu is not a tile id",
                    what.c_str(), int(end - p), p, gids.size());
      }
      ++p;
    }
  }

  // Every non-empty id belongs to a tile set; records the sets the layer uses.
  bool checkIds(TMXLayer& layer, int line, const std::string& what) {
    const auto& sets = map_.tilesets_;
    std::vector<bool> used(sets.size(), false);
    std::size_t last = sets.size();  // the set of the previous tile, if any
    for (std::size_t i = 0; i < layer.gids_.size(); ++i) {
      uint32_t id = layer.gids_[i] & ~kTileFlagsMask;
      if (id == 0) continue;
      if (last < sets.size() && sets[last].contains(id)) continue;  // already marked used
      // The sets are sorted by first id, so walking back to the first one that does not start
      // above `id` finds the only candidate. With sets starting at 1 and 101, id 150 stops at the
      // second and id 50 at the first. The candidate may still end before `id`, hence the check of
      // contains.
      std::size_t k = sets.size();
      while (k > 0 && sets[k - 1].firstGid > id) --k;
      if (k == 0 || !sets[k - 1].contains(id)) {
        std::string known;
        for (const auto& s : sets)
          known += (known.empty() ? "" : ", ") + std::to_string(s.firstGid) + ".." +
                   std::to_string(s.firstGid + uint32_t(s.tileCount) - 1);
        return fail(Msg::FormatError, line,
                    "%s: tile id %u at column %zu, row %zu belongs to no tile set (ids: %s)",
                    what.c_str(), unsigned(id), i % std::size_t(layer.width_),
                    i / std::size_t(layer.width_), known.empty() ? "none" : known.c_str());
      }
      last = k - 1;
      used[last] = true;
    }
    // The layer gets copies of just the sets it uses, in order of first id, so draw makes no pass
    // for a set without tiles here.
    for (std::size_t k = 0; k < sets.size(); ++k)
      if (used[k]) layer.tilesets_.push_back(sets[k]);
    return true;
  }

  // Collects a group's objects and adds the group only once all of them have been read. Groups
  // with the same name are kept side by side.
  bool readObjectGroup(const XMLElement* e, Vec2 offset) {
    std::string name = e->Attribute("name") ? e->Attribute("name") : "";
    std::string what = "object group '" + name + "'";
    double gox = 0, goy = 0;
    if (!numberAttribute(e, "offsetx", 0, gox, what) ||
        !numberAttribute(e, "offsety", 0, goy, what))
      return false;
    TMXTiledMap::ObjectGroup group;
    group.name = name;
    for (const XMLElement* o = e->FirstChildElement("object"); o;
         o = o->NextSiblingElement("object")) {
      ValueMap object;
      if (!readObject(o, name, offset + Vec2(float(gox), float(goy)), object)) return false;
      group.objects.push_back(std::move(object));
    }
    map_.groups_.push_back(std::move(group));
    return true;
  }

  // Turns an <object> into a map of values in the map's upward y. The keys 'gid', 'rotation',
  // 'shape' and 'points' appear only when the file supplies them; the other built-in keys are
  // always set.
  bool readObject(const XMLElement* o, const std::string& group, Vec2 offset, ValueMap& out) {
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
    // The group offset counts y downward just like the object's own y, so it has to be added
    // before the flip below.
    x += offset.x, y += offset.y;
    long long gid = 0;
    if (o->Attribute("gid")) {
      if (!intAttribute(o, "gid", 0, 0xFFFFFFFFll, false, 0, gid)) return false;
      // The flip bits are dropped, so callers see a plain tile id that can be matched against a
      // tile set.
      gid &= ~(long long)kTileFlagsMask;
      out["gid"] = double(gid);
      // A tile object is placed by its bottom-left corner and takes its tile's size by default.
      if (!o->Attribute("width") || !o->Attribute("height"))
        for (const auto& set : map_.tilesets_)
          if (set.contains(uint32_t(gid))) {
            // Only a missing dimension is filled in; one given in the file stays, which allows
            // scaled tile objects. Tile set ranges do not overlap, so at most one set matches.
            if (!o->Attribute("width")) w = set.tileWidth;
            if (!o->Attribute("height")) h = set.tileHeight;
          }
    }
    long long idValue = 0;
    if (id && !parseInteger(id, idValue))
      return fail(Msg::FormatError, o->GetLineNum(), "%s: id '%s' is not a whole number",
                  what.c_str(), id);
    out["id"] = double(idValue);
    out["x"] = x;
    // The stored y is the object's bottom edge. On a map 320 pixels high, a rectangle with y 64
    // and height 32 gets 320 - 64 - 32 = 224. A tile object's y is already its bottom edge, so it
    // gets 320 - 64 = 256.
    out["y"] = gid ? mapHeightPx_ - y : mapHeightPx_ - y - h;
    out["width"] = w;
    out["height"] = h;
    out["name"] = o->Attribute("name") ? o->Attribute("name") : "";
    const char* type = o->Attribute("type") ? o->Attribute("type") : o->Attribute("class");
    out["type"] = type ? type : "";
    // The angle is kept as it stands in the file; its direction is not converted along with y.
    if (o->Attribute("rotation")) out["rotation"] = rotation;
    for (const char* shape : {"ellipse", "point", "polygon", "polyline"})
      if (const XMLElement* s = o->FirstChildElement(shape)) {
        out["shape"] = shape;
        if (const char* points = s->Attribute("points")) out["points"] = points;
      }
    // Read last, because readProperties does not replace existing keys: a custom property called
    // 'x' or 'name' cannot overwrite the built-in value.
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
      // A value may be the element's text instead of an attribute, and with neither it is an empty
      // string. For a numeric type that is an error, not a zero.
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
        // strcmp gives 0 for a match, so both being non-zero means the text is neither word.
        if (std::strcmp(value, "true") && std::strcmp(value, "false"))
          return fail(Msg::FormatError, p->GetLineNum(),
                      "%s: property '%s' (bool) '%s' is neither true nor false", what.c_str(), name,
                      value);
        // Booleans are stored as the numbers 1 and 0.
        v = !std::strcmp(value, "true") ? 1 : 0;
      } else {
        v = value;  // string, color, file, class
      }
      // emplace leaves an existing key alone, so the first of two properties with the same name
      // wins.
      out.emplace(name, std::move(v));
    }
    return true;
  }

  TMXTiledMap& map_;
  std::string file_;
  double mapHeightPx_ = 0;
};

TMXTiledMap* TMXTiledMap::create(const std::string& file) {
  return engine::create<TMXTiledMap>(file);
}

// Loads the map from a file and returns false when the path cannot be resolved, the file cannot be
// read or its contents are rejected. The reader gets the full path, since images are looked up
// relative to its directory.
bool TMXTiledMap::init(const std::string& file) {
  FileUtils& files = FileUtils::getInstance();
  if (file.empty()) {
    logMessage(Msg::FileNotFound, "a tiled map with an empty file name");
    return false;
  }
  path_ = files.fullPathForFilename(file);  // logs a miss
  std::string text;
  if (path_.empty() || !files.getContents(path_, text)) return false;
  TmxReader reader(*this, path_);
  if (!reader.read(text)) {
    // Leave nothing half-built behind (the caller gets null and this node is deleted).
    layers_.clear();
    // layers_ refers to the same nodes as the child list, so it is emptied first and never points
    // at removed children.
    removeAllChildren();
    return false;
  }
  return true;
}

// Returns the objects of the first group with this name. An unknown name gives a shared empty
// list, the same as a group without objects; hasObjectGroup tells the two apart. The reference
// points into the map, so it must not be kept longer than the map.
const ValueMapVector& TMXTiledMap::getObjectGroup(const std::string& name) const {
  static const ValueMapVector kEmpty;
  for (const auto& g : groups_)
    if (g.name == name) return g.objects;
  return kEmpty;
}

bool TMXTiledMap::hasObjectGroup(const std::string& name) const {
  for (const auto& g : groups_)
    if (g.name == name) return true;
  return false;
}

// Lists each name once, in order of first appearance. The linear search for repeats suits the
// small number of groups a map tends to have.
std::vector<std::string> TMXTiledMap::getObjectGroupNames() const {
  std::vector<std::string> names;
  for (const auto& g : groups_)
    if (std::find(names.begin(), names.end(), g.name) == names.end()) names.push_back(g.name);
  return names;
}

// Names are in file order and repeats are kept, so an index here matches the layer's z order.
std::vector<std::string> TMXTiledMap::getLayerNames() const {
  std::vector<std::string> names;
  for (const TMXLayer* l : layers_) names.push_back(l->getLayerName());
  return names;
}

// With repeated names the first layer in the file is returned; null means there is none.
TMXLayer* TMXTiledMap::getLayer(const std::string& name) const {
  for (TMXLayer* l : layers_)
    if (l->getLayerName() == name) return l;
  return nullptr;
}

// ---- Drawing ------------------------------------------------------------------------------------

uint32_t TMXLayer::getTileGIDAt(int column, int row, uint32_t* flags) const {
  // Positions outside the layer read as empty cells, so callers can probe neighbours at the edges
  // without checking bounds.
  if (column < 0 || row < 0 || column >= width_ || row >= height_) {
    if (flags) *flags = 0;
    return 0;
  }
  // Ids are stored row by row with row 0 at the top, as in the file, although the layer's y axis
  // points up.
  uint32_t raw = gids_[std::size_t(row) * std::size_t(width_) + std::size_t(column)];
  if (flags) *flags = raw & kTileFlagsMask;
  return raw & ~kTileFlagsMask;
}

void TMXLayer::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
  // Reset before the early returns, so the count is 0 for a frame in which the layer shows
  // nothing.
  drawnTiles_ = 0;
  if (gids_.empty() || tilesets_.empty()) return;
  const AffineTransform& t = nodeToWorld;
  // A determinant near zero has no usable inverse, which the view calculation needs. Writing the
  // test as a negated "greater than" also catches NaN, for which every comparison is false.
  if (!(std::fabs(t.a * t.d - t.b * t.c) > 1e-12f)) return;  // squashed flat: nothing shows
  // The render target's area in this layer's space.
  Rect target(0, 0, float(renderer.targetWidth()), float(renderer.targetHeight()));
  // Goes backward through the draw transform: from target to world by the inverse projection, then
  // from world to layer by the inverse node transform. The result limits which cells are visited.
  Rect view = t.inverse().apply(renderer.getProjection().inverse().apply(target));
  Color3B c = getDisplayedColor();
  Color4B color{c.r, c.g, c.b, getDisplayedOpacity()};
  if (color.a == 0) return;
  // One pass per set keeps a single texture in use for all quads of a pass. Where tiles of
  // different sets overlap, the set with the higher first id is drawn on top.
  for (const TMXTileset& set : tilesets_) drawTileset(renderer, t, view, set, color);
}

// Draws the cells of one set that may touch the view. Ids of other sets are passed over, so each
// filled cell is drawn in exactly one of the passes.
void TMXLayer::drawTileset(Renderer& renderer, const AffineTransform& t, const Rect& view,
                           const TMXTileset& set, Color4B color) {
  const float sw = float(set.tileWidth), sh = float(set.tileHeight);
  const float ox = set.offset.x, oy = set.offset.y;
  // Cell (column j, k-th row from the bottom) draws over [j tw + ox, + sw] x [k th + oy, + sh].
  auto span = [](float lo, float hi, float cell, int n, int& first, int& last) {
    float f = std::floor(lo / cell), l = std::floor(hi / cell);
    if (!(f == f) || !(l == l)) return false;  // NaN
    // Clamping happens while the values are still floats, since converting a huge float to int is
    // undefined. An empty range, with the view wholly to one side of the layer, fails the next
    // test.
    f = std::max(f, 0.0f), l = std::min(l, float(n - 1));
    if (!(f <= l)) return false;
    first = int(f), last = int(l);
    return true;
  };
  int j0, j1, k0, k1;
  // The lower bound is moved back by the tile's own size, because a tile larger than its cell
  // reaches into cells further on. With 32-pixel cells and tiles 64 high, a view starting at y 64
  // gives (64 - 64) / 32 = 0, so the bottom row is still included.
  if (!span(view.getMinX() - ox - sw, view.getMaxX() - ox, tileWidth_, width_, j0, j1) ||
      !span(view.getMinY() - oy - sh, view.getMaxY() - oy, tileHeight_, height_, k0, k1))
    return;

  Texture* texture = set.texture.get();
  const float texW = float(texture->getPixelsWide()), texH = float(texture->getPixelsHigh());
  const Vec2 origin(t.tx, t.ty), ex(t.a, t.b), ey(t.c, t.d);
  // Applies the node transform to a layer point by adding up its axes, so rotated, scaled and
  // skewed layers come out right.
  auto world = [&](float x, float y) { return origin + ex * x + ey * y; };
  const uint32_t first = set.firstGid, count = uint32_t(set.tileCount);
  const uint32_t columns = uint32_t(set.columns);
  // Rows from the top down, each from the left, as the editor draws them.
  for (int k = k1; k >= k0; --k) {
    // k counts from the bottom and the stored rows from the top: in a layer 10 rows high, k = 0 is
    // row 9.
    const int row = height_ - 1 - k;
    const uint32_t* cells = gids_.data() + std::size_t(row) * std::size_t(width_);
    const float y0 = float(k) * tileHeight_ + oy, y1 = y0 + sh;
    for (int j = j0; j <= j1; ++j) {
      const uint32_t raw = cells[j];
      const uint32_t local = (raw & ~kTileFlagsMask) - first;  // wraps for empty and lower ids
      // A single unsigned comparison covers both ends of the range. With first id 101 and 50
      // tiles, id 120 gives 19 and is drawn, while an empty cell wraps to a huge number and is
      // skipped.
      if (local >= count) continue;
      // The local number is split into column and row of the image. Number 19 with 8 columns is
      // column 3, row 2; with 16-pixel tiles, margin 1 and spacing 2 its corner is at pixel (1 + 3
      // * 18, 1 + 2 * 18) = (55, 37).
      const float px = float(set.margin + int(local % columns) * (set.tileWidth + set.spacing));
      const float py = float(set.margin + int(local / columns) * (set.tileHeight + set.spacing));
      const float u0 = px / texW, du = sw / texW, v0 = py / texH, dv = sh / texH;
      // The top three bits of the raw id form the table index directly, in the order horizontal,
      // vertical, diagonal.
      const Vec2* st = kFlips.corner[(raw >> 29) & 7];
      const float x0 = float(j) * tileWidth_ + ox, x1 = x0 + sw;
      // The corners must follow the order of kFlips: bottom-left, bottom-right, top-left,
      // top-right. Flips change only the texture coordinates, so a diagonally flipped tile still
      // fills a rectangle of the set's tile width and height.
      Vertex quad[4] = {{world(x0, y0), {u0 + st[0].x * du, v0 + st[0].y * dv}, color},
                        {world(x1, y0), {u0 + st[1].x * du, v0 + st[1].y * dv}, color},
                        {world(x0, y1), {u0 + st[2].x * du, v0 + st[2].y * dv}, color},
                        {world(x1, y1), {u0 + st[3].x * du, v0 + st[3].y * dv}, color}};
      renderer.drawQuad(texture, quad, BlendMode::Normal);
      ++drawnTiles_;
    }
  }
}

}  // namespace engine
