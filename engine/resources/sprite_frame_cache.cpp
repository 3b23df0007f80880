/*
 * Turns plist sprite sheets into named frames and hands them out by name, with a checkerboard
 * frame standing in for missing ones. Loading runs from XML text through the key/value pairs of
 * its dictionaries to frame entries, whose brace strings are parsed strictly and checked against
 * the page image. Broken entries are reported and skipped, so the sound frames of a faulty sheet
 * are still registered. The cache remembers each sheet's outcome by full path and the names
 * already reported missing; both records last until everything is removed. The sprite helpers at
 * the end draw on the cache, so a failed lookup still leads to a visible picture.
 */
#include "engine/resources/sprite_frame_cache.h"

#include <sys/stat.h>
#include <tinyxml2.h>

#include <charconv>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/base/log.h"
#include "engine/render/texture.h"
#include "engine/resources/file_utils.h"
#include "engine/resources/texture_cache.h"

namespace engine {
namespace {

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

// Coordinates and sizes of a sheet must stay within this many pixels (exact in a float).
constexpr double kMaxPixels = 16777216.0;
// Broken frame entries listed one by one per sheet; the rest are counted in one line.
constexpr int kMaxFrameReports = 8;
// A square page of 32 pixels in cells of 8 gives a board of 4 by 4 cells.
constexpr int kPlaceholderSize = 32;
constexpr int kPlaceholderCell = 8;

// False for a folder or a path that does not exist, without logging, so page locations can be
// probed quietly.
bool isRegularFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Accepts null, so callers can test an element that may be absent and its kind in one step.
bool isNamed(const XMLElement* e, const char* name) {
  return e && std::strcmp(e->Name(), name) == 0;
}

// Reads the brace strings of sheets: "{x,y}" and "{{x,y},{w,h}}", spaces allowed between tokens.
class BraceReader {
 public:
  // Keeps a view, not a copy: the text must outlive the reader. In this code it belongs to the XML
  // document or is a literal.
  explicit BraceReader(std::string_view text) : s_(text) {}

  // Stops at the first token that does not fit, possibly with only a filled in, so the outputs
  // count only when this returns true.
  bool pair(double& a, double& b) {
    return expect('{') && number(a) && expect(',') && number(b) && expect('}');
  }
  // "{{2,4},{30,40}}" gives x=2, y=4, w=30, h=40: the outer braces and middle comma are read here,
  // the inner groups by pair().
  bool rect(double& x, double& y, double& w, double& h) {
    return expect('{') && pair(x, y) && expect(',') && pair(w, h) && expect('}');
  }
  // True when only spaces are left.
  bool atEnd() {
    // Callers check this after pair() or rect(), which stop at their closing brace; without it
    // "{1,2}x" would pass as a point.
    skipSpaces();
    return i_ == s_.size();
  }

 private:
  void skipSpaces() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r'))
      ++i_;
  }
  bool expect(char c) {
    skipSpaces();
    if (i_ >= s_.size() || s_[i_] != c) return false;
    ++i_;
    return true;
  }
  bool number(double& out) {
    skipSpaces();
    // A leading '+' is stepped over here because parseDouble refuses one.
    if (i_ < s_.size() && s_[i_] == '+') ++i_;
    const char* first = s_.data() + i_;
    const char* last = s_.data() + s_.size();
    const char* end = parseDouble(first, last, out);
    // A value that is not finite is refused here, so the range checks that follow deal with
    // ordinary numbers.
    if (!end || !std::isfinite(out)) return false;
    i_ += std::size_t(end - first);
    return true;
  }

  // The end of the decimal number at `first`, or null when there is none.
  static const char* parseDouble(const char* first, const char* last, double& out) {
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 170000
    // libc++ before 17 (the browser build's) has no from_chars for floating point: strtod on
    // the same characters from_chars takes (no sign '+', hex, spaces, inf or nan), in the C
    // locale the game never leaves.
    const char* stop = first;
    // Collects the characters that could belong to a number, perhaps too many: for "5-3" it takes
    // all three, but strtod ends after the 5 and the returned end points at the '-'.
    while (stop < last && (std::isdigit(static_cast<unsigned char>(*stop)) || *stop == '.' ||
                           *stop == 'e' || *stop == 'E' || *stop == '-' || *stop == '+'))
      ++stop;
    if (first == stop || *first == '+') return nullptr;
    // strtod needs a terminated string, which a piece of a view is not; the copy also keeps it
    // from reading past the collected characters.
    const std::string text(first, stop);
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end == text.c_str() ? nullptr : first + (end - text.c_str());
#else
    auto [end, ec] = std::from_chars(first, last, out);
    return ec == std::errc() ? end : nullptr;
#endif
  }

  std::string_view s_;
  std::size_t i_ = 0;
};

// One key of a plist <dict> and the element holding its value.
struct Entry {
  std::string key;
  // Points into the parsed XML document, so an Entry must not be used after that document is gone.
  const XMLElement* value;
};

// The key/value pairs of a <dict>, in order. A <key> with no value after it is reported through
// `problem` and left out, as is any stray element where a <key> should be.
template <class Report>
std::vector<Entry> dictEntries(const XMLElement* dict, Report&& problem) {
  std::vector<Entry> out;
  for (const XMLElement* e = dict->FirstChildElement(); e;) {
    if (!isNamed(e, "key")) {
      problem(std::string("a <") + e->Name() + "> where a <key> should be");
      e = e->NextSiblingElement();
      continue;
    }
    const char* text = e->GetText();
    std::string key = text ? text : "";
    const XMLElement* value = e->NextSiblingElement();
    if (!value || isNamed(value, "key")) {
      problem("key '" + key + "' has no value");
      // The element found may itself be a key, so it is examined next rather than skipped: in "key
      // a, key b, string" a is reported and b still gets its string. Null ends the loop.
      e = value;
      continue;
    }
    out.push_back({std::move(key), value});
    e = value->NextSiblingElement();
  }
  return out;
}

const XMLElement* findValue(const std::vector<Entry>& entries, const char* key) {
  const XMLElement* found = nullptr;
  for (const Entry& e : entries)
    if (e.key == key) found = e.value;  // the last one wins, as in a dictionary built in order
  return found;
}

// Null means the element is absent or of another kind; an empty <string> gives "", so callers can
// tell the two apart.
const char* stringOf(const XMLElement* value) {
  if (!isNamed(value, "string")) return nullptr;
  const char* text = value->GetText();
  return text ? text : "";
}

// Names the element for messages; value must not be null.
std::string kindOf(const XMLElement* value) {
  return std::string("<") + value->Name() + ">";
}

// A frame entry read from a sheet.
struct FrameEntry {
  Rect rect;  // as stored in the page
  bool rotated = false;
  Vec2 offset;
  Size originalSize;
};

bool inRange(double v) {
  return std::fabs(v) <= kMaxPixels;
}

// Reads one frame dictionary; on failure `why` says what is wrong.
bool readFrame(const XMLElement* value, FrameEntry& out, std::string& why) {
  // Checks run from the container inwards, and the first failure ends the read with one reason, so
  // a bad frame counts as one problem for its sheet however many faults it has.
  if (!isNamed(value, "dict")) {
    why = "a " + kindOf(value) + " where a <dict> should be";
    return false;
  }
  std::vector<std::string> inner;
  std::vector<Entry> keys = dictEntries(value, [&](const std::string& p) { inner.push_back(p); });
  // Unlike the sheet's outer dictionaries, where such problems are reported and reading goes on,
  // one malformed pair here rejects the whole frame.
  if (!inner.empty()) {
    why = inner.front();
    return false;
  }
  // Looks a value up under either of two key names, the usual one winning when both exist. The
  // name tried last is left in `used`, so a message quotes the key the sheet really has.
  auto pick = [&](const char* usual, const char* alias, const char*& used) {
    used = usual;
    if (const XMLElement* v = findValue(keys, usual)) return v;
    used = alias;
    return findValue(keys, alias);
  };
  const char* key = nullptr;

  const XMLElement* frame = pick("frame", "textureRect", key);
  if (!frame) {
    why = "no 'frame' rectangle";
    return false;
  }
  const char* text = stringOf(frame);
  double x, y, w, h;
  if (!text) {
    why = std::string("'") + key + "' is a " + kindOf(frame) + ", not a <string>";
    return false;
  }
  // The || order matters: x, y, w and h hold values only once rect() has succeeded.
  BraceReader rect(text);
  if (!rect.rect(x, y, w, h) || !rect.atEnd()) {
    why = std::string("'") + key + "' is \"" + text + "\", not a rectangle {{x,y},{w,h}}";
    return false;
  }
  if (!inRange(x) || !inRange(y) || !inRange(w) || !inRange(h)) {
    why = std::string("'") + key + "' " + text + " is out of range";
    return false;
  }
  if (w < 0 || h < 0) {
    why = std::string("'") + key + "' " + text + " has a negative size";
    return false;
  }

  out.rotated = false;
  // A missing flag means not rotated; any element other than true or false rejects the frame
  // instead of being guessed at.
  if (const XMLElement* rotated = pick("rotated", "textureRotated", key)) {
    if (isNamed(rotated, "true")) {
      out.rotated = true;
    } else if (!isNamed(rotated, "false")) {
      why = std::string("'") + key + "' is a " + kindOf(rotated) + ", not <true/> or <false/>";
      return false;
    }
  }
  // Sheets give a rotated frame's upright size; the page holds it turned, w and h swapped.
  out.rect = out.rotated ? Rect(float(x), float(y), float(h), float(w))
                         : Rect(float(x), float(y), float(w), float(h));

  out.offset = Vec2();
  if (const XMLElement* offset = pick("offset", "spriteOffset", key)) {
    const char* t = stringOf(offset);
    double ox, oy;
    // The empty string stands in for null because a string_view cannot be built from a null
    // pointer; the !t test below then rejects the entry.
    BraceReader r(t ? t : "");
    if (!t || !r.pair(ox, oy) || !r.atEnd() || !inRange(ox) || !inRange(oy)) {
      why = std::string("'") + key + "' is not a point {x,y} in range";
      return false;
    }
    out.offset = Vec2(float(ox), float(oy));
  }

  // Without a source size the frame's upright w and h serve. For {{10,20},{30,40}} rotated, the
  // page rectangle is 40 by 30 while this stays 30 by 40.
  out.originalSize = Size(float(w), float(h));
  if (const XMLElement* source = pick("sourceSize", "spriteSourceSize", key)) {
    const char* t = stringOf(source);
    double sw, sh;
    BraceReader r(t ? t : "");
    if (!t || !r.pair(sw, sh) || !r.atEnd() || !inRange(sw) || !inRange(sh)) {
      why = std::string("'") + key + "' is not a size {w,h} in range";
      return false;
    }
    if (sw < 0 || sh < 0) {
      why = std::string("'") + key + "' " + t + " has a negative size";
      return false;
    }
    out.originalSize = Size(float(sw), float(sh));
  }
  return true;
}

// "a/b/sheet.plist" -> "sheet.png": the page name used when the metadata names none.
std::string defaultPageName(const std::string& sheet) {
  // The folder is cut off before the last dot is sought, so a dot in a folder name is not mistaken
  // for an extension: "a.b/sheet" gives "sheet.png", "x.v2.plist" gives "x.v2.png".
  std::size_t slash = sheet.find_last_of('/');
  std::string base = slash == std::string::npos ? sheet : sheet.substr(slash + 1);
  std::size_t dot = base.find_last_of('.');
  return (dot == std::string::npos ? base : base.substr(0, dot)) + ".png";
}

Texture* makePlaceholderTexture() {
  std::vector<uint8_t> px(std::size_t(kPlaceholderSize) * kPlaceholderSize * 4);
  for (int y = 0; y < kPlaceholderSize; ++y) {
    for (int x = 0; x < kPlaceholderSize; ++x) {
      // Cells alternate by the parity of column plus row: pixel (8,0) is in cell 1+0, odd, so
      // black; (8,8) is in 1+1, even, so magenta.
      const bool magenta = ((x / kPlaceholderCell) + (y / kPlaceholderCell)) % 2 == 0;
      uint8_t* p = &px[(std::size_t(y) * kPlaceholderSize + x) * 4];
      p[0] = magenta ? 255 : 0;
      p[1] = 0;
      p[2] = magenta ? 255 : 0;
      p[3] = 255;
    }
  }
  Texture* t = create<Texture>(kPlaceholderSize, kPlaceholderSize, px.data());
  if (t) t->setPath("<placeholder>");
  return t;
}

}  // namespace

SpriteFrameCache& SpriteFrameCache::getInstance() {
  // Never destroyed: frames may still be held by nodes torn down late at exit.
  static SpriteFrameCache* instance = new SpriteFrameCache();
  return *instance;
}

// True only when the sheet loaded without a single problem; false can still mean that some of its
// frames were added.
bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
  FileUtils& files = FileUtils::getInstance();
  const std::string path = files.fullPathForFilename(plist);  // logs a miss
  if (path.empty()) {
    if (plist.empty()) logMessage(Msg::FileNotFound, "a sprite sheet with an empty file name");
    // A miss is not recorded in sheets_, so a later call looks for the file again.
    return false;
  }
  // Keyed by full path, so different names for one file share a result. Failures are remembered
  // too: a broken sheet is not read or logged again until removeAll().
  if (auto done = sheets_.find(path); done != sheets_.end()) return done->second;

  const char* file = path.c_str();
  // Every exit from here on goes through this, so that the outcome is recorded.
  auto finish = [&](bool ok) {
    sheets_[path] = ok;
    return ok;
  };
  std::string text;
  if (!files.getContents(path, text)) return finish(false);  // logged by FileUtils
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
    logMessage(Msg::ParseError, "'%s': the sprite sheet is empty", file);
    return finish(false);
  }

  XMLDocument doc;
  if (doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
    logMessage(Msg::ParseError, "'%s': not well-formed XML (line %d: %s)", file, doc.ErrorLineNum(),
               XMLDocument::ErrorIDToName(doc.ErrorID()));
    return finish(false);
  }
  const XMLElement* root = doc.RootElement();
  if (!isNamed(root, "plist")) {
    logMessage(Msg::FormatError, "'%s': not a property list (the root element is <%s>)", file,
               root ? root->Name() : "nothing");
    return finish(false);
  }
  const XMLElement* top = root->FirstChildElement();
  if (!isNamed(top, "dict")) {
    logMessage(Msg::FormatError, "'%s': the property list holds %s, not a <dict>", file,
               top ? kindOf(top).c_str() : "nothing");
    return finish(false);
  }

  // One count runs through the top dictionary, the metadata and the frames, so the limit on listed
  // messages holds for the sheet as a whole.
  int problems = 0;
  auto report = [&](const std::string& what) {
    if (++problems <= kMaxFrameReports)
      logMessage(Msg::FormatError, "'%s': %s", file, what.c_str());
  };
  std::vector<Entry> sections = dictEntries(top, report);
  const XMLElement* framesDict = findValue(sections, "frames");
  if (!framesDict || !isNamed(framesDict, "dict")) {
    logMessage(Msg::FormatError, "'%s': %s", file,
               framesDict ? ("'frames' is a " + kindOf(framesDict) + ", not a <dict>").c_str()
                          : "no 'frames' dictionary");
    return finish(false);
  }

  // The page image: metadata's textureFileName, else the sheet's own name with ".png".
  std::string pageName = defaultPageName(path);
  if (const XMLElement* meta = findValue(sections, "metadata")) {
    if (!isNamed(meta, "dict")) {
      logMessage(Msg::FormatError, "'%s': 'metadata' is a %s, not a <dict>", file,
                 kindOf(meta).c_str());
      return finish(false);
    }
    std::vector<Entry> metaKeys = dictEntries(meta, report);
    if (const XMLElement* name = findValue(metaKeys, "textureFileName")) {
      const char* s = stringOf(name);
      if (!s || !*s) {
        logMessage(Msg::FormatError, "'%s': 'textureFileName' is %s, not a file name", file,
                   s ? "empty" : ("a " + kindOf(name)).c_str());
        return finish(false);
      }
      pageName = s;
    }
  }
  std::string pagePath;
  // pageName is never empty here: the default ends in ".png" and an empty metadata name was
  // refused above. An absolute name is tried only as it stands.
  if (pageName[0] == '/') {
    pagePath = isRegularFile(pageName) ? pageName : "";
  } else {
    // The sheet's own folder comes before the search paths, so a sheet gets the page lying next to
    // it even if another folder has an image of the same name.
    const std::string beside = FileUtils::directoryOf(path) + pageName;
    pagePath = isRegularFile(beside) ? beside : files.fullPathForFilename(pageName);
  }
  if (pagePath.empty()) {
    logMessage(Msg::FileNotFound,
               "'%s': its page image '%s' is neither next to it nor under the search paths", file,
               pageName.c_str());
    return finish(false);
  }
  Texture* page = TextureCache::getInstance().addImage(pagePath);
  if (!page) {
    logMessage(Msg::TextureLoad, "'%s': its page image '%s' cannot be loaded", file,
               pagePath.c_str());
    return finish(false);
  }
  const float pageW = float(page->getPixelsWide()), pageH = float(page->getPixelsHigh());

  for (const Entry& e : dictEntries(framesDict, report)) {
    if (e.key.empty()) {
      report("a frame with an empty name");
      continue;
    }
    FrameEntry f;
    std::string why;
    if (!readFrame(e.value, f, why)) {
      report("frame '" + e.key + "': " + why);
      continue;
    }
    // The rectangle is already turned, so this tests the area really covered: a rotated 30 by 40
    // frame at x=100 reaches x=140 and is refused on a page 130 wide.
    if (f.rect.getMinX() < 0 || f.rect.getMinY() < 0 || f.rect.getMaxX() > pageW ||
        f.rect.getMaxY() > pageH) {
      char buffer[160];
      std::snprintf(buffer, sizeof buffer, "covers %g,%g..%g,%g, outside the %gx%g page",
                    f.rect.getMinX(), f.rect.getMinY(), f.rect.getMaxX(), f.rect.getMaxY(), pageW,
                    pageH);
      report("frame '" + e.key + "': " + buffer);
      continue;
    }
    auto* frame = create<SpriteFrame>(page, f.rect, f.rotated, f.offset, f.originalSize);
    // Added at once, not after the whole sheet has passed, and a frame already held under that
    // name, from this sheet or an earlier one, is replaced.
    if (frame) addSpriteFrame(frame, e.key);
  }
  // With 11 problems, 8 have been listed and this line reports the other 3.
  if (problems > kMaxFrameReports)
    logMessage(Msg::FormatError, "'%s': %d more problems not listed", file,
               problems - kMaxFrameReports);
  return finish(problems == 0);
}

// A miss returns null and is logged the first time only, so asking for the same missing name every
// frame does not flood the log.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
  auto hit = frames_.find(name);
  if (hit != frames_.end()) return hit->second.get();
  if (reportedMissing_.insert(name).second)
    logMessage(Msg::FrameMissing, "no sprite frame named '%s'", name.c_str());
  return nullptr;
}

// Goes through the plain lookup, so a missing name is still logged once although the caller gets a
// frame to draw.
SpriteFrame* SpriteFrameCache::getSpriteFrameOrPlaceholder(const std::string& name) {
  SpriteFrame* frame = getSpriteFrameByName(name);
  return frame ? frame : getPlaceholderFrame();
}

SpriteFrame* SpriteFrameCache::getPlaceholderFrame() {
  // Built on first use and then kept, so all missing names share one frame and one texture.
  if (!placeholder_) {
    Texture* t = makePlaceholderTexture();
    placeholder_ =
        create<SpriteFrame>(t, Rect(0, 0, float(kPlaceholderSize), float(kPlaceholderSize)));
  }
  return placeholder_.get();
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
  if (!frame) return;
  frames_[name] = frame;
  reportedMissing_.erase(name);
}

// The sheet record must go together with the frames: otherwise addSpriteFramesWithFile() would
// return the old result without loading them again. The placeholder stays.
void SpriteFrameCache::removeAll() {
  frames_.clear();
  sheets_.clear();
  reportedMissing_.clear();
}

Sprite* createSpriteWithFrameName(const std::string& name) {
  return create<Sprite>(SpriteFrameCache::getInstance().getSpriteFrameOrPlaceholder(name));
}

// Uses the whole image as the sprite, without entering a frame in the cache; an image that cannot
// be loaded shows the placeholder instead.
Sprite* createSpriteWithFile(const std::string& file) {
  Texture* texture = TextureCache::getInstance().addImage(file);  // logs a miss
  if (texture) return create<Sprite>(texture);
  return create<Sprite>(SpriteFrameCache::getInstance().getPlaceholderFrame());
}

}  // namespace engine
