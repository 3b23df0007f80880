/*
 * Loads a skeleton and its texture atlas from two JSON files into one SkeletonData, and holds the
 * key lookups used to pose it. SkeletonData::load runs a Loader, which reads the atlas first,
 * because skins turn region names into texture coordinates, and then bones, slots, events, skins
 * and animations. Names are resolved to indices on the way, so the finished data refers to bones,
 * slots and events by number. The first fault found is logged with its place in the file and ends
 * the load, and the half-filled object is released. The curve and timeline functions at the top
 * only read the finished data.
 */
#include "engine/skeleton/skeleton_data.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "engine/base/log.h"
#include "engine/resources/file_utils.h"
#include "engine/resources/json.h"
#include "engine/resources/texture_cache.h"
#include "engine/skeleton/skeleton_data_impl.h"

namespace engine {

using rapidjson::Value;

// ---- Evaluation helpers shared with the animation node --------------------------------------

namespace skel {

// Packs a timeline into one block: all times, then all values, then all stepped flags. With 3 keys
// of stride 2 that is 3 + 6 + 3 = 12 floats, and the values of key k start at k * stride within
// the values part. evaluate() relies on this layout.
void CurveKeys::assign(int keyStride, const std::vector<float>& keyTimes,
                       const std::vector<float>& keyValues, const std::vector<float>& keyStepped) {
  assert(keyValues.size() == keyTimes.size() * std::size_t(keyStride));
  assert(keyStepped.size() == keyTimes.size());
  stride = keyStride;
  count = int(keyTimes.size());
  data.clear();
  data.reserve(keyTimes.size() + keyValues.size() + keyStepped.size());
  data.insert(data.end(), keyTimes.begin(), keyTimes.end());
  data.insert(data.end(), keyValues.begin(), keyValues.end());
  data.insert(data.end(), keyStepped.begin(), keyStepped.end());
}

// Writes `stride` floats to `out`, which must have room for them. The curve must hold at least one
// key, since time[0] is read straight away; parseAnimation drops empty timelines for this reason.
// Times must not decrease, or the binary search fails.
void CurveKeys::evaluate(float t, float* out) const {
  const std::size_t n = std::size_t(count);
  const float* time = times();
  const float* v = values();
  // Up to the first key its values hold unchanged; there is no blend from the setup pose. A single
  // key is therefore constant over the whole animation.
  if (t <= time[0] || n == 1) {
    for (int i = 0; i < stride; ++i) out[i] = v[i];
    return;
  }
  // First key strictly after t.
  const std::size_t next = std::size_t(std::upper_bound(time, time + n, t) - time);
  // Past the last key the last values hold, whatever its stepped flag says.
  if (next >= n) {
    for (int i = 0; i < stride; ++i) out[i] = v[(n - 1) * stride + i];
    return;
  }
  // `next` is at least 1 here because t lies after time[0]. Of several keys at the same time the
  // last one counts: with times 0, 1, 1, 2 and t = 1, `next` is 3 and k is 2, which makes a sudden
  // jump possible.
  const std::size_t k = next - 1;
  const float t0 = time[k], t1 = time[next];
  const float* a = v + k * stride;
  // A stepped key keeps its own values right up to the next key. The time test keeps the division
  // below from ever being by zero.
  if (stepped()[k] != 0 || t1 <= t0) {
    for (int i = 0; i < stride; ++i) out[i] = a[i];
    return;
  }
  const float* b = a + stride;
  // Fraction of the way from key k to the next: between keys at 1 s and 3 s, t = 1.5 gives 0.25,
  // so values 10 and 20 blend to 12.5. Angles are blended as plain numbers, so a turn from 350 to
  // 10 goes back through 180.
  const float f = (t - t0) / (t1 - t0);
  for (int i = 0; i < stride; ++i) out[i] = a[i] + (b[i] - a[i]) * f;
}

namespace {
// Index of the last time <= t (with a hair of slack for accumulated frame times), or -1.
int lastKeyAt(const std::vector<float>& times, float t) {
  // The slack lets a key at 0.5 count as reached when summed frame times have only come to
  // 0.4999995. When several keys share a time, the last of them is found.
  auto it = std::upper_bound(times.begin(), times.end(), t + 1e-6f);
  return int(it - times.begin()) - 1;
}
}  // namespace

// Returns -1 before the first key, so the caller must check before indexing `names`. This differs
// from CurveKeys::evaluate, which extends the first key backwards.
int AttachmentTimeline::keyAt(float t) const {
  return lastKeyAt(times, t);
}
// Returns an index into `orders`, or -1 while no draw order key has been reached.
int DrawOrderTimeline::keyAt(float t) const {
  return lastKeyAt(times, t);
}

}  // namespace skel

// Turns a slot's attachment name index into an index into `attachments`, or -1 for nothing to
// draw. The given skin is asked first and the default skin fills its gaps, so a skin need list
// only what it changes. Name indices count per slot, so one taken from another slot means a
// different name.
int SkeletonData::Impl::lookupAttachment(int skin, int slot, int nameIndex) const {
  if (nameIndex < 0) return -1;
  for (int s : {skin, defaultSkin}) {
    // Either skin may be -1: no skin chosen, or a file without a skin called "default".
    if (s < 0) continue;
    const auto& bySlot = skins[std::size_t(s)].bySlot[std::size_t(slot)];
    if (std::size_t(nameIndex) < bySlot.size() && bySlot[std::size_t(nameIndex)] >= 0)
      return bySlot[std::size_t(nameIndex)];
  }
  return -1;
}

// ---- Loading --------------------------------------------------------------------------------

namespace {

// Largest magnitude accepted for any number in either file (lengths, angles, times, factors).
constexpr double kMaxMagnitude = 1e6;

// "actors/hero.v2.json" gives "hero.v2": only the last extension goes. A name whose only dot comes
// first, such as ".json", is kept whole.
std::string baseName(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::size_t dot = name.find_last_of('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// The article is part of the text because the messages read "... is %s, not an object". The last
// line needs no test, as every other JSON type has been ruled out by then.
const char* typeName(const Value& v) {
  if (v.IsNull()) return "null";
  if (v.IsBool()) return "a boolean";
  if (v.IsNumber()) return "a number";
  if (v.IsString()) return "a string";
  if (v.IsArray()) return "an array";
  return "an object";
}

// A key whose "curve" is "stepped" holds its value until the next key; any other is linear.
bool isStepped(const Value* curve) {
  return curve && curve->IsString() && std::strcmp(curve->GetString(), "stepped") == 0;
}
// Looks the member up itself, for colour keys; parseCurve has already found "curve" and calls the
// pointer form above.
bool isStepped(const Value& key) {
  auto it = key.FindMember("curve");
  return isStepped(it == key.MemberEnd() ? nullptr : &it->value);
}

// For each of names[0..count), the value of the first member of `object` so named (as FindMember
// finds it), or null: one pass over the members instead of one per name, for the tens of
// thousands of keys a skeleton holds.
void findMembers(const Value& object, const char* const* names, int count, const Value** out) {
  // Four is the most parseCurve asks for: "time", two fields and "curve".
  std::size_t lengths[4];
  assert(count <= 4);
  for (int n = 0; n < count; ++n) {
    out[n] = nullptr;
    lengths[n] = std::strlen(names[n]);
  }
  int left = count;
  for (auto m = object.MemberBegin(); m != object.MemberEnd() && left > 0; ++m) {
    const std::size_t length = m->name.GetStringLength();
    const char* name = m->name.GetString();
    for (int n = 0; n < count; ++n) {
      // Testing !out[n] keeps the first of repeated members, as FindMember would. Lengths are
      // compared first so that memcmp stays within both strings.
      if (!out[n] && length == lengths[n] && std::memcmp(name, names[n], length) == 0) {
        out[n] = &m->value;
        --left;
        break;
      }
    }
  }
}

// Scales first, then rotates, then moves. The first pair is where the x axis lands and the second
// pair where the y axis lands: 90 degrees with scale (2, 1) gives (0, 2) and (-1, 0), so positive
// angles turn +x towards +y.
AffineTransform trs(float x, float y, float degrees, float sx, float sy) {
  const float r = degrees * float(M_PI / 180.0);
  const float c = std::cos(r), s = std::sin(r);
  return {c * sx, s * sx, -s * sy, c * sy, x, y};
}

// Fills one Impl from the two files. loadAtlas must succeed before loadSkeleton is called, since
// regions_ and the page size come from it. Every step returns false once a fault has been logged,
// and callers pass that straight up, so a bad file gives one message. After a failure the Impl is
// partly filled and is to be thrown away.
class Loader {
 public:
  Loader(SkeletonData::Impl& out, float scale) : out_(out), scale_(scale) {}

  bool loadAtlas(const std::string& file);
  bool loadSkeleton(const std::string& file);

 private:
  // In page pixels. loadAtlas admits only regions with a positive size that lie within the page.
  struct Region {
    float x, y, w, h;
  };

  // Logs "'file': detail" as a format fault; always false, for `return fail(...)`.
  bool fail(const char* format, ...) __attribute__((format(printf, 2, 3)));
  bool read(const std::string& file, rapidjson::Document& doc);

  // Where a value lies, for messages: "where" or "where[index]", spelt out only when a message is
  // written (a file holds tens of thousands of keys, each checked).
  class Place {
   public:
    Place(const std::string& where) : where_(where) {}  // implicit: a plain string is a place
    Place(const std::string& where, int index) : where_(where), index_(index) {}
    std::string text() const {
      return index_ < 0 ? where_ : where_ + "[" + std::to_string(index_) + "]";
    }

   private:
    // A reference, not a copy, so the string must outlive the Place. A temporary Place made inside
    // a call's argument list meets this as long as the string it names lives on.
    const std::string& where_;
    int index_ = -1;
  };

  // Optional number member: `fallback` when absent; false (reported) when of the wrong type or
  // beyond kMaxMagnitude.
  bool number(const Value& o, const char* key, float fallback, float& out, const Place& where);
  bool requiredNumber(const Value& o, const char* key, float& out, const Place& where);
  // The value of member `key` as a number (the checks of number()).
  bool numberOf(const Value& value, const char* key, float& out, const Place& where);
  // Optional string member ("" when absent; null counts as absent when nullOk).
  bool string(const Value& o, const char* key, std::string& out, const Place& where,
              bool nullOk = false);
  // Fetches an optional container member, with `is` as the rapidjson type test to apply. An absent
  // member returns true with `out` null, so callers must check both. `where` goes directly before
  // the quoted key and has to bring its own separator, as in "animation 'run': ", or be empty.
  bool member(const Value& o, const char* key, const Value*& out, bool (Value::*is)() const,
              const char* wanted, const std::string& where);
  bool color(const Value& o, const char* key, float* rgba, const Place& where);
  bool time(const Value& key, float previous, float& out, const std::string& where, int index);
  // time() for a key whose members were found already: `value` is its "time" or null.
  bool timeOf(const Value* value, float previous, float& out, const Place& at);

  int internAttachment(int slot, const std::string& name);

  bool parseBones(const Value& root);
  bool parseSlots(const Value& root);
  bool parseSkins(const Value& root);
  bool parseEvents(const Value& root);
  bool parseAnimation(const std::string& name, const Value& v, skel::Animation& anim);
  // `fields` and `defaults` hold `stride` entries each, and stride may be at most 2. Every value,
  // defaulted or read, is multiplied by lengthScale.
  bool parseCurve(const Value& keys, int stride, const char* const* fields, const float* defaults,
                  float lengthScale, skel::CurveKeys& out, const std::string& where);

  SkeletonData::Impl& out_;
  // Applied to positions and sizes only; angles, scale factors, times and texture coordinates do
  // not change with it.
  float scale_;
  // The file being read, for fail(); set by read(), so messages switch from the atlas to the
  // skeleton by themselves.
  std::string file_;
  std::unordered_map<std::string, Region> regions_;
  float pageW_ = 0, pageH_ = 0;
  // Maps an attachment name to its place in out_.attachmentNames for the same slot. parseSlots
  // grows both together with out_.slots, so one slot index fits all three.
  std::vector<std::unordered_map<std::string, int>> attachmentIndex_;  // per slot
  // A timeline's keys as they are read, before CurveKeys::assign lays them out (reused).
  std::vector<float> keyTimes_, keyValues_, keyStepped_;
};

// Longer messages are cut to fit the buffer. The finished text is passed on as an argument to
// "%s", never as a format, so a percent sign in a name from the file does no harm.
bool Loader::fail(const char* format, ...) {
  char detail[768];
  va_list args;
  va_start(args, format);
  std::vsnprintf(detail, sizeof detail, format, args);
  va_end(args);
  logMessage(Msg::FormatError, "'%s': %s", file_.c_str(), detail);
  return false;
}

bool Loader::read(const std::string& file, rapidjson::Document& doc) {
  // Must come before anything can call fail(), which prints file_.
  file_ = file;
  std::string text;
  if (!FileUtils::getInstance().getContents(file, text)) return false;  // logged there
  std::string error;
  if (!parseJson(text, doc, error)) {
    logMessage(Msg::ParseError, "'%s': %s", file.c_str(), error.c_str());
    return false;
  }
  if (!doc.IsObject()) return fail("the top level is %s, not an object", typeName(doc));
  return true;
}

bool Loader::number(const Value& o, const char* key, float fallback, float& out,
                    const Place& where) {
  auto it = o.FindMember(key);
  if (it == o.MemberEnd()) {
    out = fallback;
    return true;
  }
  return numberOf(it->value, key, out, where);
}

// The value is checked as a double before it is narrowed. The isfinite test is needed beside the
// size test because a NaN compares false with any limit and would pass.
bool Loader::numberOf(const Value& value, const char* key, float& out, const Place& where) {
  if (!value.IsNumber())
    return fail("%s: '%s' is %s, not a number", where.text().c_str(), key, typeName(value));
  const double d = value.GetDouble();
  if (!std::isfinite(d) || std::fabs(d) > kMaxMagnitude)
    return fail("%s: '%s' is out of range (%g; at most %g in size)", where.text().c_str(), key, d,
                kMaxMagnitude);
  out = float(d);
  return true;
}

bool Loader::requiredNumber(const Value& o, const char* key, float& out, const Place& where) {
  auto it = o.FindMember(key);
  if (it == o.MemberEnd()) return fail("%s: '%s' is missing", where.text().c_str(), key);
  return numberOf(it->value, key, out, where);
}

bool Loader::string(const Value& o, const char* key, std::string& out, const Place& where,
                    bool nullOk) {
  // Cleared first, so a caller's earlier content never shows through when the member is absent.
  out.clear();
  auto it = o.FindMember(key);
  if (it == o.MemberEnd() || (nullOk && it->value.IsNull())) return true;
  if (!it->value.IsString())
    return fail("%s: '%s' is %s, not a string", where.text().c_str(), key, typeName(it->value));
  out.assign(it->value.GetString(), it->value.GetStringLength());
  return true;
}

bool Loader::member(const Value& o, const char* key, const Value*& out, bool (Value::*is)() const,
                    const char* wanted, const std::string& where) {
  out = nullptr;
  auto it = o.FindMember(key);
  if (it == o.MemberEnd()) return true;
  if (!(it->value.*is)())
    return fail("%s'%s' is %s, not %s", where.c_str(), key, typeName(it->value), wanted);
  out = &it->value;
  return true;
}

// Writes red, green, blue and alpha as 0 to 255. An absent member leaves `rgba` as it was, so the
// caller must have set defaults or checked that the member is there.
bool Loader::color(const Value& o, const char* key, float* rgba, const Place& where) {
  std::string s;
  if (!string(o, key, s, where)) return false;
  // string() yields "" both for an absent member and for an empty one. Only the absent one is
  // accepted; an empty string goes on to fail the length check.
  if (!o.HasMember(key)) return true;
  auto hex = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  bool ok = s.size() == 8;
  for (std::size_t i = 0; ok && i < 8; ++i) ok = hex(s[i]) >= 0;
  if (!ok) return fail("%s: colour '%s' is not RRGGBBAA", where.text().c_str(), s.c_str());
  // Two hex digits per channel: "ff8000ff" becomes 255, 128, 0, 255.
  for (int i = 0; i < 4; ++i) rgba[i] = float(hex(s[2 * i]) * 16 + hex(s[2 * i + 1]));
  return true;
}

// Also checks that the key is an object, which FindMember requires. `previous` is the time of the
// key before, or 0 for the first.
bool Loader::time(const Value& key, float previous, float& out, const std::string& where,
                  int index) {
  const Place at(where, index);
  if (!key.IsObject()) return fail("%s is %s, not an object", at.text().c_str(), typeName(key));
  auto it = key.FindMember("time");
  return timeOf(it == key.MemberEnd() ? nullptr : &it->value, previous, out, at);
}

bool Loader::timeOf(const Value* value, float previous, float& out, const Place& at) {
  if (!value) return fail("%s: 'time' is missing", at.text().c_str());
  if (!numberOf(*value, "time", out, at)) return false;
  if (out < 0) return fail("%s: negative time %g", at.text().c_str(), double(out));
  // Equal times pass, so two keys may share a moment. The searches in CurveKeys::evaluate and
  // lastKeyAt depend on this order.
  if (out < previous)
    return fail("%s: time %g comes before the previous key's %g (keys must be in time order)",
                at.text().c_str(), double(out), double(previous));
  return true;
}

// Gives each attachment name of a slot a small fixed number, in order of first use: "sword" is 0,
// "axe" is 1, and "sword" again is still 0. Setup attachments, skins and animation keys all come
// through here. A name that no skin defines still gets a number; its table entries stay -1, so
// lookupAttachment finds nothing to draw.
int Loader::internAttachment(int slot, const std::string& name) {
  auto& index = attachmentIndex_[std::size_t(slot)];
  auto it = index.find(name);
  if (it != index.end()) return it->second;
  auto& names = out_.attachmentNames[std::size_t(slot)];
  names.push_back(name);
  const int i = int(names.size()) - 1;
  index.emplace(name, i);
  // Every skin's table grows with the names so lookups never go out of range.
  for (auto& skin : out_.skins) skin.bySlot[std::size_t(slot)].resize(names.size(), -1);
  return i;
}

// Reads the atlas description, loads its page image and records the regions for parseSkins. The
// image has to be loaded before the regions are read, as its size is what they are checked
// against.
bool Loader::loadAtlas(const std::string& file) {
  rapidjson::Document doc;
  if (!read(file, doc)) return false;
  std::string image;
  const std::string topLevel = "top level";
  if (!string(doc, "image", image, topLevel)) return false;
  if (image.empty()) return fail("names no page image ('image' is missing or empty)");
  const Value* regions = nullptr;
  if (!member(doc, "regions", regions, &Value::IsObject, "an object", "")) return false;
  if (!regions) return fail("has no 'regions'");

  // The page: next to the atlas first, then wherever the search paths find it.
  FileUtils& fu = FileUtils::getInstance();
  const std::string beside = FileUtils::directoryOf(fu.fullPathForFilename(file)) + image;
  Texture* page = nullptr;
  // An absolute path skips the first try, since joining it to the atlas directory would make no
  // sense. The first file that exists decides: if it cannot be decoded, the other place is not
  // tried.
  if (image[0] != '/' && fu.isFileExist(beside))
    page = TextureCache::getInstance().addImage(beside);
  else if (fu.isFileExist(image))
    page = TextureCache::getInstance().addImage(image);
  else
    return fail("page image '%s' not found (next to the atlas or on the search paths)",
                image.c_str());
  if (!page) return fail("page image '%s' cannot be decoded", image.c_str());
  out_.page = page;
  pageW_ = float(page->getPixelsWide());
  pageH_ = float(page->getPixelsHigh());

  for (auto& m : regions->GetObject()) {
    const std::string name(m.name.GetString(), m.name.GetStringLength());
    const std::string where = "region '" + name + "'";
    if (!m.value.IsObject())
      return fail("%s is %s, not an object", where.c_str(), typeName(m.value));
    Region r{};
    if (!requiredNumber(m.value, "x", r.x, where) || !requiredNumber(m.value, "y", r.y, where) ||
        !requiredNumber(m.value, "w", r.w, where) || !requiredNumber(m.value, "h", r.h, where))
      return false;
    if (r.w <= 0 || r.h <= 0) return fail("%s is empty (%g x %g)", where.c_str(), r.w, r.h);
    // A region may touch the right or bottom edge exactly: x = 192 with w = 64 fits a page 256
    // wide.
    if (r.x < 0 || r.y < 0 || r.x + r.w > pageW_ || r.y + r.h > pageH_)
      return fail("%s (%g, %g, %g x %g) lies outside the %g x %g page", where.c_str(), r.x, r.y,
                  r.w, r.h, pageW_, pageH_);
    regions_[name] = r;
  }
  return true;
}

bool Loader::loadSkeleton(const std::string& file) {
  rapidjson::Document doc;
  if (!read(file, doc)) return false;
  out_.name = baseName(file);
  // The order matters: slots look up bones, skins look up slots, and the animations below look up
  // bones, slots and events. Parsing a section sooner would make its names unknown.
  if (!parseBones(doc) || !parseSlots(doc) || !parseEvents(doc) || !parseSkins(doc)) return false;

  const Value* animations = nullptr;
  if (!member(doc, "animations", animations, &Value::IsObject, "an object", "")) return false;
  if (animations) {
    for (auto& m : animations->GetObject()) {
      const std::string name(m.name.GetString(), m.name.GetStringLength());
      // rapidjson keeps every member of a repeated name, so a duplicate shows up in this loop and
      // has to be caught here.
      if (out_.animationIndex.count(name)) return fail("animation '%s' twice", name.c_str());
      skel::Animation anim;
      anim.name = name;
      if (!parseAnimation(name, m.value, anim)) return false;
      // The size before the push is the index the animation is about to get. It is added only once
      // fully parsed.
      out_.animationIndex.emplace(name, int(out_.animations.size()));
      out_.animations.push_back(std::move(anim));
    }
  }
  return true;
}

// Bones are the one section that must be present and not empty. The first pass collects and checks
// the names, the second builds the bones in file order. Several bones without a parent are
// accepted.
bool Loader::parseBones(const Value& root) {
  const Value* bones = nullptr;
  if (!member(root, "bones", bones, &Value::IsArray, "an array", "")) return false;
  if (!bones || bones->Empty()) return fail("has no bones");
  // Every name first, to tell an unknown parent from one listed too late.
  std::unordered_map<std::string, int> all;
  for (rapidjson::SizeType i = 0; i < bones->Size(); ++i) {
    const Value& b = (*bones)[i];
    const std::string where = "bones[" + std::to_string(i) + "]";
    if (!b.IsObject()) return fail("%s is %s, not an object", where.c_str(), typeName(b));
    std::string name;
    if (!string(b, "name", name, where)) return false;
    if (name.empty()) return fail("%s has no name", where.c_str());
    if (!all.emplace(name, int(i)).second) return fail("bone '%s' twice", name.c_str());
  }
  for (rapidjson::SizeType i = 0; i < bones->Size(); ++i) {
    const Value& b = (*bones)[i];
    skel::BoneData bone;
    // The first pass has shown that each entry is an object with a non-empty string as its name,
    // so the member is there.
    bone.name = b["name"].GetString();
    const std::string where = "bone '" + bone.name + "'";
    std::string parent;
    if (!string(b, "parent", parent, where, true)) return false;
    if (!parent.empty()) {
      auto it = all.find(parent);
      if (it == all.end()) return fail("%s: parent '%s' is unknown", where.c_str(), parent.c_str());
      // Every parent has a lower index than its children, so one forward pass can work out parents
      // before children. It also rules out a bone being its own parent, and loops. File positions
      // serve as indices because each turn of this loop adds exactly one bone.
      if (it->second >= int(i))
        return fail("%s: parent '%s' comes after it (parents must be listed first)", where.c_str(),
                    parent.c_str());
      bone.parent = it->second;
    }
    if (!number(b, "x", 0, bone.x, where) || !number(b, "y", 0, bone.y, where) ||
        !number(b, "rotation", 0, bone.rotation, where) ||
        !number(b, "scaleX", 1, bone.scaleX, where) || !number(b, "scaleY", 1, bone.scaleY, where))
      return false;
    // Only the offset from the parent is a length; rotation and scale factors stay as written.
    bone.x *= scale_;
    bone.y *= scale_;
    out_.boneIndex.emplace(bone.name, int(out_.bones.size()));
    out_.bones.push_back(std::move(bone));
  }
  return true;
}

// A skeleton without "slots" loads and has none. A slot's index is its position in the file, and
// skins, timelines and draw orders all use that number.
bool Loader::parseSlots(const Value& root) {
  const Value* slots = nullptr;
  if (!member(root, "slots", slots, &Value::IsArray, "an array", "")) return false;
  if (!slots) return true;
  for (rapidjson::SizeType i = 0; i < slots->Size(); ++i) {
    const Value& s = (*slots)[i];
    std::string where = "slots[" + std::to_string(i) + "]";
    if (!s.IsObject()) return fail("%s is %s, not an object", where.c_str(), typeName(s));
    skel::SlotData slot;
    if (!string(s, "name", slot.name, where)) return false;
    if (slot.name.empty()) return fail("%s has no name", where.c_str());
    where = "slot '" + slot.name + "'";
    if (out_.slotIndex.count(slot.name)) return fail("slot '%s' twice", slot.name.c_str());
    std::string bone, attachment, blend;
    if (!string(s, "bone", bone, where) || !string(s, "attachment", attachment, where, true) ||
        !string(s, "blend", blend, where) || !color(s, "color", slot.color, where))
      return false;
    if (bone.empty()) return fail("%s names no bone", where.c_str());
    slot.bone = out_.findBone(bone);
    if (slot.bone < 0) return fail("%s: bone '%s' is unknown", where.c_str(), bone.c_str());
    if (blend.empty() || blend == "normal")
      slot.blend = BlendMode::Normal;
    else if (blend == "additive")
      slot.blend = BlendMode::Additive;
    else if (blend == "multiply")
      slot.blend = BlendMode::Multiply;
    else
      return fail("%s: blend '%s' is not normal, additive or multiply", where.c_str(),
                  blend.c_str());
    // The slot and its two name tables must be in place before internAttachment is called, as it
    // indexes both tables by slot. That is why the setup attachment is filled in last, through
    // back(). Without one, the slot keeps the default from SlotData.
    const int index = int(out_.slots.size());
    out_.slotIndex.emplace(slot.name, index);
    out_.slots.push_back(slot);
    out_.attachmentNames.emplace_back();
    attachmentIndex_.emplace_back();
    if (!attachment.empty()) out_.slots.back().attachment = internAttachment(index, attachment);
  }
  return true;
}

// An event's position in this list is the number that animation keys store, so the order must not
// change after the animations are parsed.
bool Loader::parseEvents(const Value& root) {
  const Value* events = nullptr;
  if (!member(root, "events", events, &Value::IsArray, "an array", "")) return false;
  if (!events) return true;
  for (rapidjson::SizeType i = 0; i < events->Size(); ++i) {
    const Value& e = (*events)[i];
    if (!e.IsString()) return fail("events[%u] is %s, not a name", unsigned(i), typeName(e));
    out_.events.emplace_back(e.GetString(), e.GetStringLength());
  }
  return true;
}

// Builds, for each skin, a table from slot and name index to an entry in out_.attachments, where
// -1 means the skin has none. A file without skins is accepted and simply has nothing to look up.
bool Loader::parseSkins(const Value& root) {
  const Value* skins = nullptr;
  if (!member(root, "skins", skins, &Value::IsObject, "an object", "")) return false;
  if (!skins) return true;
  // Tables first (so interning can grow them), then the attachments.
  for (auto& m : skins->GetObject()) {
    skel::Skin skin;
    skin.name.assign(m.name.GetString(), m.name.GetStringLength());
    if (out_.skinIndex.count(skin.name)) return fail("skin '%s' twice", skin.name.c_str());
    if (!m.value.IsObject())
      return fail("skin '%s' is %s, not an object", skin.name.c_str(), typeName(m.value));
    // One row per slot, sized for the names that the slots' setup attachments have already added.
    skin.bySlot.resize(out_.slots.size());
    for (std::size_t s = 0; s < out_.slots.size(); ++s)
      skin.bySlot[s].assign(out_.attachmentNames[s].size(), -1);
    out_.skinIndex.emplace(skin.name, int(out_.skins.size()));
    if (skin.name == "default") out_.defaultSkin = int(out_.skins.size());
    out_.skins.push_back(std::move(skin));
  }
  // Counts along with the second loop. It matches out_.skins because the first loop added one skin
  // per member in the same order.
  int skinIndex = 0;
  for (auto& m : skins->GetObject()) {
    const std::string skinName = out_.skins[std::size_t(skinIndex)].name;
    for (auto& sm : m.value.GetObject()) {
      const std::string slotName(sm.name.GetString(), sm.name.GetStringLength());
      const int slot = out_.findSlot(slotName);
      if (slot < 0)
        return fail("skin '%s': slot '%s' is unknown", skinName.c_str(), slotName.c_str());
      if (!sm.value.IsObject())
        return fail("skin '%s', slot '%s' is %s, not an object", skinName.c_str(), slotName.c_str(),
                    typeName(sm.value));
      for (auto& am : sm.value.GetObject()) {
        const std::string attName(am.name.GetString(), am.name.GetStringLength());
        const std::string where =
            "skin '" + skinName + "', slot '" + slotName + "', attachment '" + attName + "'";
        const Value& a = am.value;
        if (!a.IsObject()) return fail("%s is %s, not an object", where.c_str(), typeName(a));
        std::string regionName;
        if (!string(a, "region", regionName, where)) return false;
        // An attachment is usually called after its region, so "region" is needed only where the
        // names differ.
        if (regionName.empty()) regionName = attName;
        auto region = regions_.find(regionName);
        if (region == regions_.end())
          return fail("%s names unknown region '%s' (not in '%s')", where.c_str(),
                      regionName.c_str(), out_.atlasFile.c_str());
        const Region& r = region->second;
        // Width and height default to the region's size in pixels, so an attachment that gives
        // neither is drawn at the region's size times the load scale.
        float x, y, rot, sx, sy, w, h;
        if (!number(a, "x", 0, x, where) || !number(a, "y", 0, y, where) ||
            !number(a, "rotation", 0, rot, where) || !number(a, "scaleX", 1, sx, where) ||
            !number(a, "scaleY", 1, sy, where) || !number(a, "width", r.w, w, where) ||
            !number(a, "height", r.h, h, where))
          return false;
        skel::RegionAttachment att;
        att.region = regionName;
        const AffineTransform local = trs(x * scale_, y * scale_, rot, sx, sy);
        // Half sizes, so that the rectangle is centred on the attachment's origin: a 100 x 40
        // region at load scale 0.5 reaches 25 to each side and 10 up and down. The corners run
        // (-x, -y), (+x, -y), (-x, +y), (+x, +y), and uv must keep the same order.
        const float hw = w * scale_ / 2, hh = h * scale_ / 2;
        att.corners[0] = local.apply(Vec2(-hw, -hh));
        att.corners[1] = local.apply(Vec2(hw, -hh));
        att.corners[2] = local.apply(Vec2(-hw, hh));
        att.corners[3] = local.apply(Vec2(hw, hh));
        // Pixels become fractions of the page: x = 64 and w = 32 on a page 256 wide give 0.25 and
        // 0.375. The load scale has no part in this.
        const float u0 = r.x / pageW_, u1 = (r.x + r.w) / pageW_;
        const float v0 = r.y / pageH_, v1 = (r.y + r.h) / pageH_;
        // The region's top edge towards the attachment's +y.
        att.uv[0] = {u0, v1}, att.uv[1] = {u1, v1}, att.uv[2] = {u0, v0}, att.uv[3] = {u1, v0};
        // Must come before the table is indexed, because a new name lengthens the rows of every
        // skin. The stored number is the place the attachment takes in the push that follows.
        const int nameIndex = internAttachment(slot, attName);
        out_.skins[std::size_t(skinIndex)].bySlot[std::size_t(slot)][std::size_t(nameIndex)] =
            int(out_.attachments.size());
        out_.attachments.push_back(std::move(att));
      }
    }
    ++skinIndex;
  }
  return true;
}

// Reads rotate, translate and scale keys into the reused buffers and packs them into `out`. An
// empty array succeeds and leaves an empty curve, which the caller has to drop.
bool Loader::parseCurve(const Value& keys, int stride, const char* const* fields,
                        const float* defaults, float lengthScale, skel::CurveKeys& out,
                        const std::string& where) {
  if (!keys.IsArray()) return fail("%s is %s, not an array", where.c_str(), typeName(keys));
  keyTimes_.clear();
  keyValues_.clear();
  keyStepped_.clear();
  float previous = 0;
  // The members a key may have: "time", the fields, "curve".
  const char* names[4] = {"time"};
  for (int f = 0; f < stride; ++f) names[1 + f] = fields[f];
  names[1 + stride] = "curve";
  const Value* found[4];
  for (rapidjson::SizeType i = 0; i < keys.Size(); ++i) {
    const Value& k = keys[i];
    const Place at(where, int(i));
    if (!k.IsObject()) return fail("%s is %s, not an object", at.text().c_str(), typeName(k));
    findMembers(k, names, 2 + stride, found);
    float t;
    if (!timeOf(found[0], previous, t, at)) return false;
    previous = t;
    keyTimes_.push_back(t);
    for (int f = 0; f < stride; ++f) {
      // A field left out of a key takes its default, not the value of the key before.
      float v = defaults[f];
      if (found[1 + f] && !numberOf(*found[1 + f], fields[f], v, at)) return false;
      keyValues_.push_back(v * lengthScale);
    }
    keyStepped_.push_back(isStepped(found[1 + stride]) ? 1.0f : 0.0f);
  }
  out.assign(stride, keyTimes_, keyValues_, keyStepped_);
  return true;
}

// Fills `anim` from its four optional sections: bones, slots, draw order and events. Names must
// already be known, except attachment names, which are added as they appear. The duration is the
// time of the last key of any kind, or 0 without keys.
bool Loader::parseAnimation(const std::string& name, const Value& v, skel::Animation& anim) {
  const std::string where = "animation '" + name + "'";
  if (!v.IsObject()) return fail("%s is %s, not an object", where.c_str(), typeName(v));
  float duration = 0;
  auto extend = [&](float lastTime) { duration = std::max(duration, lastTime); };

  // Where a timeline lies, for messages: one buffer for all of them (a file holds thousands).
  std::string timelineWhere;
  const Value* bones = nullptr;
  if (!member(v, "bones", bones, &Value::IsObject, "an object", where + ": ")) return false;
  if (bones) {
    for (auto& bm : bones->GetObject()) {
      const std::string boneName(bm.name.GetString(), bm.name.GetStringLength());
      const int bone = out_.findBone(boneName);
      if (bone < 0) return fail("%s: bone '%s' is unknown", where.c_str(), boneName.c_str());
      if (!bm.value.IsObject())
        return fail("%s, bone '%s' is %s, not an object", where.c_str(), boneName.c_str(),
                    typeName(bm.value));
      static const char* const kAngle[] = {"angle"};
      static const char* const kXY[] = {"x", "y"};
      static const float kZero[] = {0, 0}, kOne[] = {1, 1};
      struct Kind {
        const char* key;
        skel::BoneProperty property;
        int stride;
        const char* const* fields;
        const float* defaults;
        float lengthScale;
      };
      // A missing x or y means 0 for a translation but 1 for a scale, so that leaving one out does
      // not flatten the bone. Only translations are lengths and take the load scale.
      const Kind kinds[] = {{"rotate", skel::BoneProperty::Rotate, 1, kAngle, kZero, 1},
                            {"translate", skel::BoneProperty::Translate, 2, kXY, kZero, scale_},
                            {"scale", skel::BoneProperty::Scale, 2, kXY, kOne, 1}};
      for (const Kind& kind : kinds) {
        auto it = bm.value.FindMember(kind.key);
        if (it == bm.value.MemberEnd()) continue;
        skel::BoneTimeline tl;
        tl.bone = bone;
        tl.property = kind.property;
        timelineWhere.assign(where).append(", bone '").append(boneName).append("', ");
        timelineWhere.append(kind.key);
        if (!parseCurve(it->value, kind.stride, kind.fields, kind.defaults, kind.lengthScale,
                        tl.keys, timelineWhere))
          return false;
        // CurveKeys::evaluate needs at least one key, so empty timelines are never stored.
        if (tl.keys.empty()) continue;
        extend(tl.keys.lastTime());
        anim.bones.push_back(std::move(tl));
      }
    }
  }

  const Value* slots = nullptr;
  if (!member(v, "slots", slots, &Value::IsObject, "an object", where + ": ")) return false;
  if (slots) {
    for (auto& sm : slots->GetObject()) {
      const std::string slotName(sm.name.GetString(), sm.name.GetStringLength());
      const int slot = out_.findSlot(slotName);
      if (slot < 0) return fail("%s: slot '%s' is unknown", where.c_str(), slotName.c_str());
      if (!sm.value.IsObject())
        return fail("%s, slot '%s' is %s, not an object", where.c_str(), slotName.c_str(),
                    typeName(sm.value));
      timelineWhere.assign(where).append(", slot '").append(slotName).append("', ");
      // Length of the part shared by this slot's two timelines; each cuts the buffer back to it
      // before adding its own word.
      const std::size_t slotWhere = timelineWhere.size();
      auto att = sm.value.FindMember("attachment");
      if (att != sm.value.MemberEnd()) {
        timelineWhere.resize(slotWhere);
        // This names timelineWhere itself, not a copy, so the buffer must not change while the
        // keys below are read.
        const std::string& at = timelineWhere.append("attachment");
        if (!att->value.IsArray())
          return fail("%s is %s, not an array", at.c_str(), typeName(att->value));
        skel::AttachmentTimeline tl;
        tl.slot = slot;
        float previous = 0;
        for (rapidjson::SizeType i = 0; i < att->value.Size(); ++i) {
          const Value& k = att->value[i];
          float t;
          if (!time(k, previous, t, at, int(i))) return false;
          previous = t;
          auto n = k.FindMember("name");
          // null is a real value that empties the slot, so a missing name is refused rather than
          // taken to mean the same.
          if (n == k.MemberEnd() || !(n->value.IsString() || n->value.IsNull()))
            return fail("%s[%u]: 'name' must be an attachment name or null", at.c_str(),
                        unsigned(i));
          tl.times.push_back(t);
          // -1 stands for no attachment, and lookupAttachment passes it through as nothing to
          // draw. These keys switch at once and have no "curve".
          tl.names.push_back(n->value.IsNull() ? -1 : internAttachment(slot, n->value.GetString()));
        }
        if (!tl.times.empty()) {
          extend(tl.times.back());
          anim.attachments.push_back(std::move(tl));
        }
      }
      auto col = sm.value.FindMember("color");
      if (col != sm.value.MemberEnd()) {
        timelineWhere.resize(slotWhere);
        const std::string& at = timelineWhere.append("color");
        if (!col->value.IsArray())
          return fail("%s is %s, not an array", at.c_str(), typeName(col->value));
        skel::ColorTimeline tl;
        tl.slot = slot;
        keyTimes_.clear();
        keyValues_.clear();
        keyStepped_.clear();
        float previous = 0;
        for (rapidjson::SizeType i = 0; i < col->value.Size(); ++i) {
          const Value& k = col->value[i];
          float t;
          if (!time(k, previous, t, at, int(i))) return false;
          previous = t;
          // color() accepts an absent member and would leave rgba unset, so its presence is
          // checked first.
          if (!k.HasMember("color"))
            return fail("%s[%u]: 'color' is missing", at.c_str(), unsigned(i));
          float rgba[4];
          if (!color(k, "color", rgba, Place(at, int(i)))) return false;
          keyTimes_.push_back(t);
          keyValues_.insert(keyValues_.end(), rgba, rgba + 4);
          keyStepped_.push_back(isStepped(k) ? 1.0f : 0.0f);
        }
        // Colours fill the shared buffers here instead of going through parseCurve, which reads
        // number fields and two at most. The channels stay in the range 0 to 255, four values per
        // key.
        tl.keys.assign(4, keyTimes_, keyValues_, keyStepped_);
        if (!tl.keys.empty()) {
          extend(tl.keys.lastTime());
          anim.colors.push_back(std::move(tl));
        }
      }
    }
  }

  const Value* order = nullptr;
  if (!member(v, "drawOrder", order, &Value::IsArray, "an array", where + ": ")) return false;
  if (order) {
    const std::string at = where + ", drawOrder";
    float previous = 0;
    std::vector<char> seen;
    for (rapidjson::SizeType i = 0; i < order->Size(); ++i) {
      const Value& k = (*order)[i];
      float t;
      if (!time(k, previous, t, at, int(i))) return false;
      previous = t;
      auto o = k.FindMember("order");
      if (o == k.MemberEnd() || !o->value.IsArray())
        return fail("%s[%u]: 'order' must be an array of slot names", at.c_str(), unsigned(i));
      std::vector<int> slotsInOrder;
      // Marks which slots this key has named so far; cleared for every key.
      seen.assign(out_.slots.size(), 0);
      for (auto& n : o->value.GetArray()) {
        const int slot = n.IsString() ? out_.findSlot(n.GetString()) : -1;
        // The test for -1 has to come first, since it would otherwise be used as an index. A wrong
        // type in the array ends up here too, and the message then names the type.
        if (slot < 0 || seen[std::size_t(slot)])
          return fail("%s[%u]: '%s' is not a slot, or is listed twice", at.c_str(), unsigned(i),
                      n.IsString() ? n.GetString() : typeName(n));
        seen[std::size_t(slot)] = 1;
        slotsInOrder.push_back(slot);
      }
      // With duplicates already refused, an equal count proves that each slot appears exactly
      // once. Every stored order is thus complete and can be used without the setup order.
      if (slotsInOrder.size() != out_.slots.size())
        return fail("%s[%u] lists %zu of the %zu slots (every slot once)", at.c_str(), unsigned(i),
                    slotsInOrder.size(), out_.slots.size());
      anim.drawOrder.times.push_back(t);
      anim.drawOrder.orders.push_back(std::move(slotsInOrder));
    }
    if (!anim.drawOrder.times.empty()) extend(anim.drawOrder.times.back());
  }

  const Value* events = nullptr;
  if (!member(v, "events", events, &Value::IsArray, "an array", where + ": ")) return false;
  if (events) {
    const std::string at = where + ", events";
    float previous = 0;
    for (rapidjson::SizeType i = 0; i < events->Size(); ++i) {
      const Value& k = (*events)[i];
      float t;
      if (!time(k, previous, t, at, int(i))) return false;
      previous = t;
      std::string eventName;
      if (!string(k, "name", eventName, Place(at, int(i)))) return false;
      // The stored number is the position of the first declaration with this name. A key without a
      // name is looked up as "".
      auto known = std::find(out_.events.begin(), out_.events.end(), eventName);
      if (known == out_.events.end())
        return fail("%s[%u]: event '%s' is not declared in 'events'", at.c_str(), unsigned(i),
                    eventName.c_str());
      anim.events.push_back({t, int(known - out_.events.begin())});
      // Events lengthen the animation too: with the last pose key at 1.0 s and an event at 1.2 s
      // it lasts 1.2 s, so play still reaches the event.
      duration = std::max(duration, t);
    }
  }
  anim.duration = duration;
  return true;
}

}  // namespace

// ---- SkeletonData ---------------------------------------------------------------------------

SkeletonData::SkeletonData() : impl_(new Impl()) {}
// impl_ is a plain owning pointer made in the constructor, and this is where it is freed.
SkeletonData::~SkeletonData() {
  delete impl_;
}

// Returns null on any failure, after the reason has been logged. The scale is built into the
// stored positions and sizes, so another size needs another load.
SkeletonData* SkeletonData::load(const std::string& jsonFile, const std::string& atlasFile,
                                 float scale) {
  // The isfinite test catches NaN, which would slip past scale <= 0.
  if (!std::isfinite(scale) || scale <= 0) {
    logMessage(Msg::FormatError, "'%s': load scale %g is not a positive number", jsonFile.c_str(),
               double(scale));
    return nullptr;
  }
  auto* data = new SkeletonData();
  Impl& impl = *data->impl_;
  impl.jsonFile = jsonFile;
  impl.atlasFile = atlasFile;
  Loader loader(impl, scale);
  // The atlas must come first, and || stops there if it fails, so the skeleton file is not even
  // opened.
  if (!loader.loadAtlas(atlasFile) || !loader.loadSkeleton(jsonFile)) {
    data->release();
    return nullptr;
  }
  // The result is handed out without a lasting reference, so a caller that keeps it must take its
  // own.
  data->autorelease();
  return data;
}

bool SkeletonData::hasAnimation(const std::string& name) const {
  return impl_->findAnimation(name) >= 0;
}

bool SkeletonData::hasSkin(const std::string& name) const {
  return impl_->findSkin(name) >= 0;
}

bool SkeletonData::hasEvent(const std::string& name) const {
  return std::find(impl_->events.begin(), impl_->events.end(), name) != impl_->events.end();
}

// Returns 0 for an unknown name, but also for an animation without keys; hasAnimation() tells the
// two apart. The time is in authored seconds, before any time scale.
float SkeletonData::getAnimationDuration(const std::string& name) const {
  const int a = impl_->findAnimation(name);
  return a < 0 ? 0 : impl_->animations[std::size_t(a)].duration;
}

// In file order, which is also the order of the animation indices.
std::vector<std::string> SkeletonData::getAnimationNames() const {
  std::vector<std::string> names;
  for (const auto& a : impl_->animations) names.push_back(a.name);
  return names;
}

// In file order, with "default" included if the file has it.
std::vector<std::string> SkeletonData::getSkinNames() const {
  std::vector<std::string> names;
  for (const auto& s : impl_->skins) names.push_back(s.name);
  return names;
}

// The base name of the skeleton file, not a name stored inside it. The reference is good only as
// long as this object lives.
const std::string& SkeletonData::getName() const {
  return impl_->name;
}

}  // namespace engine
