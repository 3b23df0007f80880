/*
 * Turns layout JSON into a tree of nodes. Text is parsed into a document, a Builder checks the
 * version, and buildNode then works down from the root: it resolves the type, creates the node,
 * applies the common keys, applies the keys of that kind and recurses into the children. Typed
 * readers sit under all of this; they check a value, log a fault with the file and node path, and
 * return false, which ends the whole build. A missing image is the exception, as it is logged and
 * replaced by a placeholder.
 */
#include "engine/ui/layout_reader.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/base/log.h"
#include "engine/resources/file_utils.h"
#include "engine/resources/json.h"
#include "engine/resources/sprite_frame_cache.h"
#include "engine/scene/label.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/loading_bar.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "engine/ui/text_atlas.h"
#include "engine/ui/text_bmfont.h"

namespace engine::ui {
namespace {

using rapidjson::Value;

// Bounds that catch broken numbers long before they could hurt (design units, pixels, factors).
constexpr double kMaxCoordinate = 1e6;
// Also the limit for anchorX and anchorY, just as kMaxCoordinate also bounds rotation and the
// width and height keys.
constexpr double kMaxScale = 1e4;
constexpr double kMaxFontSize = 1024;
constexpr int kMaxCell = 4096;
constexpr int kMaxOutline = 64;

// A new kind needs an entry in kKinds, a case in makeNode and a case in applyKind. The three must
// agree, because applyKind casts the node according to this value without checking it.
enum class Kind {
  Node,
  Layer,
  Sprite,
  Panel,
  Button,
  Text,
  TextAtlas,
  TextBMFont,
  ImageView,
  LoadingBar,
  ScrollView
};

// Ties the spelling used by the 'type' key to its Kind. The comparison is exact, so "button" does
// not match "Button".
struct KindName {
  const char* name;
  Kind kind;
};
constexpr KindName kKinds[] = {
    {"Node", Kind::Node},
    {"Layer", Kind::Layer},
    {"Sprite", Kind::Sprite},
    {"Panel", Kind::Panel},
    {"Button", Kind::Button},
    {"Text", Kind::Text},
    {"TextAtlas", Kind::TextAtlas},
    {"TextBMFont", Kind::TextBMFont},
    {"ImageView", Kind::ImageView},
    {"LoadingBar", Kind::LoadingBar},
    {"ScrollView", Kind::ScrollView},
};

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "#RRGGBB" (or "#RRGGBBAA" when alpha is allowed) into rgba; false when malformed.
bool parseColor(const std::string& s, bool allowAlpha, Color4B& out) {
  // Length is settled before any digit is read, so the loop below cannot run past the end of the
  // string.
  if (s.empty() || s[0] != '#' || (s.size() != 7 && !(allowAlpha && s.size() == 9))) return false;
  uint8_t v[4] = {0, 0, 0, 255};
  // Each round takes two digits: 7 characters give three rounds and 9 give four, so without an
  // alpha pair v[3] stays 255. "#FF8000" becomes 255, 128, 0, 255.
  for (std::size_t i = 0; 2 * i + 2 < s.size(); ++i) {
    const int hi = hexDigit(s[1 + 2 * i]), lo = hexDigit(s[2 + 2 * i]);
    if (hi < 0 || lo < 0) return false;
    v[i] = uint8_t(hi * 16 + lo);
  }
  // Written only once every digit has passed, so a malformed string leaves the caller's colour as
  // it was.
  out = {v[0], v[1], v[2], v[3]};
  return true;
}

// One layout being built. Every reader returns false after logging the first fault; the caller
// then unwinds and the partial tree goes with the autorelease pool.
class Builder {
 public:
  explicit Builder(const std::string& file) : file_(file) {}

  // Checks the envelope before any node is made. The version is compared as a double, so 1 and 1.0
  // both pass while the string "1" does not. The empty parent path handed to buildNode is what
  // marks the root there.
  Node* buildDocument(const Value& doc) {
    if (!doc.IsObject()) return fail(Msg::FormatError, "", "the top level must be an object");
    auto version = doc.FindMember("version");
    if (version == doc.MemberEnd())
      return fail(Msg::FormatError, "", "'version' is missing (expected 1)");
    if (!version->value.IsNumber() || version->value.GetDouble() != 1)
      return fail(Msg::FormatError, "", "'version' must be 1");
    auto root = doc.FindMember("root");
    if (root == doc.MemberEnd()) return fail(Msg::FormatError, "", "'root' is missing");
    return buildNode(root->value, "", 0);
  }

 private:
  // ---- Messages -------------------------------------------------------------------------------
  std::nullptr_t fail(Msg id, const std::string& path, const std::string& what) {
    // An empty path means the fault concerns the document as a whole, so the node part is left out
    // of the line. The nullptr_t result lets functions that return Node* log and leave in one
    // statement.
    if (path.empty())
      logMessage(id, "'%s': %s", file_.c_str(), what.c_str());
    else
      logMessage(id, "'%s': %s: %s", file_.c_str(), path.c_str(), what.c_str());
    return nullptr;
  }
  // The counterpart of fail for the readers that return bool; its message id is fixed to
  // FormatError.
  bool bad(const std::string& path, const std::string& what) {
    fail(Msg::FormatError, path, what);
    return false;
  }
  static std::string quoted(const char* key) { return std::string("'") + key + "'"; }
  static std::string number(double v) {
    char buffer[32];
    // %g keeps six significant digits, so the coordinate limit shows up in messages as 1e+06.
    std::snprintf(buffer, sizeof buffer, "%g", v);
    return buffer;
  }

  // ---- Typed reads: absent keys leave `out` alone ----------------------------------------------
  bool readFloat(const Value& o, const char* key, const std::string& path, float& out, double lo,
                 double hi) {
    auto it = o.FindMember(key);
    if (it == o.MemberEnd()) return true;
    if (!it->value.IsNumber()) return bad(path, quoted(key) + " must be a number");
    const double d = it->value.GetDouble();
    // NaN would slip through both comparisons, hence the isfinite test. The range is checked on
    // the double, before narrowing to float can round it.
    if (!std::isfinite(d) || d < lo || d > hi)
      return bad(path, quoted(key) + " is out of range (" + number(d) + "; allowed " + number(lo) +
                           " to " + number(hi) + ")");
    out = float(d);
    return true;
  }
  bool readInt(const Value& o, const char* key, const std::string& path, int& out, int lo, int hi) {
    auto it = o.FindMember(key);
    if (it == o.MemberEnd()) return true;
    const Value& v = it->value;
    // Whole numbers written with a fraction or exponent count as integers: 3.0 is accepted and 3.5
    // is refused.
    const bool integral = v.IsInt64() || v.IsUint64() ||
                          (v.IsDouble() && std::isfinite(v.GetDouble()) &&
                           std::floor(v.GetDouble()) == v.GetDouble());
    if (!integral) return bad(path, quoted(key) + " must be an integer");
    // Values too large for int64 go through GetDouble. Rounding of huge values does no harm, since
    // the limits lie within int and such values are refused either way.
    const double d = v.IsInt64() ? double(v.GetInt64()) : v.GetDouble();
    if (d < lo || d > hi)
      return bad(path, quoted(key) + " is out of range (" + number(d) + "; allowed " +
                           std::to_string(lo) + " to " + std::to_string(hi) + ")");
    // The range check has to come first, because converting a double that does not fit in an int
    // is undefined behaviour.
    out = int(d);
    return true;
  }
  bool readBool(const Value& o, const char* key, const std::string& path, bool& out) {
    auto it = o.FindMember(key);
    if (it == o.MemberEnd()) return true;
    if (!it->value.IsBool()) return bad(path, quoted(key) + " must be true or false");
    out = it->value.GetBool();
    return true;
  }
  bool readString(const Value& o, const char* key, const std::string& path, std::string& out) {
    auto it = o.FindMember(key);
    if (it == o.MemberEnd()) return true;
    if (!it->value.IsString()) return bad(path, quoted(key) + " must be a string");
    // Copies by length, so a NUL character escaped inside the JSON string does not cut it short.
    out.assign(it->value.GetString(), it->value.GetStringLength());
    return true;
  }
  bool readColor(const Value& o, const char* key, const std::string& path, Color4B& out,
                 bool allowAlpha) {
    std::string s;
    // Presence is tracked apart from the text, because an absent key and an empty string both
    // leave s empty. Absent keeps the default, while "" goes on to parseColor and is refused.
    bool present = o.HasMember(key);
    if (!readString(o, key, path, s)) return false;
    if (!present) return true;
    if (!parseColor(s, allowAlpha, out))
      return bad(path, quoted(key) + " must be a colour \"#RRGGBB\"" +
                           (allowAlpha ? " or \"#RRGGBBAA\"" : "") + " (got \"" + s + "\")");
    return true;
  }
  bool readColor3(const Value& o, const char* key, const std::string& path, Color3B& out) {
    // Seeded with the current colour, so an absent key writes the same value back. The alpha is
    // only filler and is dropped again.
    Color4B c{out.r, out.g, out.b, 255};
    if (!readColor(o, key, path, c, false)) return false;
    out = {c.r, c.g, c.b};
    return true;
  }
  // One of the given words.
  bool readChoice(const Value& o, const char* key, const std::string& path,
                  std::initializer_list<const char*> words, int& out) {
    std::string s;
    bool present = o.HasMember(key);
    if (!readString(o, key, path, s)) return false;
    if (!present) return true;
    // The result is the position of the matching word, so the order of the list carries the
    // meaning: "right" in left, center, right gives 2. The list of words is gathered on the way
    // for the error message, and is complete only when nothing matched.
    int i = 0;
    std::string list;
    for (const char* w : words) {
      if (s == w) {
        out = i;
        return true;
      }
      list += (i ? ", " : "") + std::string("\"") + w + "\"";
      ++i;
    }
    return bad(path, quoted(key) + " must be one of " + list + " (got \"" + s + "\")");
  }

  // An image reference {"frame": name} or {"file": name}. Absent: `out` stays null. A missing
  // image is reported here (once) and replaced by the placeholder.
  bool readImage(const Value& o, const char* key, const std::string& path, SpriteFrame*& out,
                 std::string* name = nullptr, TextureResType* type = nullptr) {
    auto it = o.FindMember(key);
    if (it == o.MemberEnd()) return true;
    const Value& ref = it->value;
    if (!ref.IsObject())
      return bad(path, quoted(key) + " must be an object {\"frame\": ...} or {\"file\": ...}");
    auto frame = ref.FindMember("frame"), fileRef = ref.FindMember("file");
    const bool hasFrame = frame != ref.MemberEnd(), hasFile = fileRef != ref.MemberEnd();
    // Equal flags cover both faults at once, neither key given and both given. Past this point
    // exactly one of the two iterators may be dereferenced, which the next selection relies on.
    if (hasFrame == hasFile)
      return bad(path, quoted(key) + " must hold exactly one of 'frame' and 'file'");
    const Value& v = hasFrame ? frame->value : fileRef->value;
    if (!v.IsString() || v.GetStringLength() == 0)
      return bad(path,
                 quoted(key) + "." + (hasFrame ? "frame" : "file") + " must be a non-empty string");
    const std::string image(v.GetString(), v.GetStringLength());
    if (name) *name = image;
    if (type) *type = hasFrame ? TextureResType::Plist : TextureResType::Local;
    SpriteFrameCache& frames = SpriteFrameCache::getInstance();
    if (hasFrame) {
      // Asked before the lookup so that a miss is logged here, with the layout file and node path
      // that the cache does not receive.
      if (frames.hasSpriteFrame(image)) {
        out = frames.getSpriteFrameByName(image);
      } else {
        logMessage(Msg::FrameMissing,
                   "'%s': %s: frame '%s' is not in the sprite-frame cache (is its sheet "
                   "loaded?); showing the placeholder",
                   file_.c_str(), path.c_str(), image.c_str());
        // The read still succeeds, so a missing frame costs a log line and not the whole layout.
        out = frames.getPlaceholderFrame();
      }
    } else if (!FileUtils::getInstance().isFileExist(image)) {
      logMessage(Msg::FileNotFound, "'%s': %s: image file '%s' not found; showing the placeholder",
                 file_.c_str(), path.c_str(), image.c_str());
      out = frames.getPlaceholderFrame();
    } else {
      out = loadWidgetFrame(image, TextureResType::Local);  // an undecodable file is reported
    }
    // Success does not promise a frame: out is still null when the key is absent, so callers test
    // it before they use it.
    return true;
  }

  // ---- Nodes ----------------------------------------------------------------------------------
  // `depth` is bounded by the JSON nesting cap of parseJson (each level of nodes takes two levels
  // of JSON), so the recursion is shallow.
  Node* buildNode(const Value& v, const std::string& parentPath, int index) {
    // Names the node by its position until its own name has been read, for faults found that
    // early. The third child of root/panel is root/panel/#2.
    const std::string fallbackPath =
        parentPath.empty() ? std::string("(root)") : parentPath + "/#" + std::to_string(index);
    if (!v.IsObject()) return fail(Msg::FormatError, fallbackPath, "a node must be an object");

    std::string name;
    if (!readString(v, "name", fallbackPath, name)) return nullptr;
    // Appended, not prepended: GCC 12 warns (-Wrestrict, wrongly) on "#" + std::to_string(...).
    std::string self = name;
    if (self.empty())
      self = parentPath.empty() ? "(root)" : std::string("#").append(std::to_string(index));
    // This path goes into every later message about the node and is the prefix for its children,
    // so a fault deep in the tree can be traced from the root.
    const std::string path = parentPath.empty() ? self : parentPath + "/" + self;

    // A node without a 'type' key is a plain Node.
    std::string typeName = "Node";
    if (!readString(v, "type", path, typeName)) return nullptr;
    const KindName* kind = nullptr;
    for (const KindName& k : kKinds)
      if (typeName == k.name) kind = &k;
    if (!kind) return fail(Msg::FormatError, path, "unknown type '" + typeName + "'");

    Node* node = makeNode(kind->kind);
    if (!node) return fail(Msg::FormatError, path, "could not create a " + typeName);
    // Stores the name from the file, which may be empty. The "#index" form serves messages only
    // and is never given to the node.
    node->setName(name);
    // Common keys go first, because the defaults come from the fresh node and because the setters
    // of a kind may depend on them or replace them. LoadingBar::setImageFrame, for one, sets the
    // content size from the image.
    if (!applyCommon(v, path, kind->kind, node)) return nullptr;
    if (!applyKind(v, path, kind->kind, node)) return nullptr;

    auto children = v.FindMember("children");
    if (children != v.MemberEnd()) {
      if (!children->value.IsArray())
        return fail(Msg::FormatError, path, "'children' must be an array");
      int i = 0;
      for (const Value& c : children->value.GetArray()) {
        Node* child = buildNode(c, path, i++);
        // The first bad child ends the build; its siblings are not read and the null travels up to
        // the caller.
        if (!child) return nullptr;
        // Called on the ScrollView type so that the child lands in the inner container; through
        // Node* that would depend on addChild being virtual. Both branches pass on the z-order
        // that applyCommon set from the file.
        if (kind->kind == Kind::ScrollView)
          static_cast<ScrollView*>(node)->addChild(child, child->getLocalZOrder());
        else
          node->addChild(child, child->getLocalZOrder());
      }
    }
    return node;
  }

  // The switch has no default label, so a compiler that checks enum switches can point out a kind
  // without a case. The result may be null, and buildNode tests it.
  static Node* makeNode(Kind kind) {
    switch (kind) {
      case Kind::Node:
        return create<Node>();
      case Kind::Layer:
        return create<Layer>();
      case Kind::Sprite:
        return create<Sprite>();
      case Kind::Panel:
        return create<Layout>();
      case Kind::Button:
        return create<Button>();
      case Kind::Text:
        return create<Text>();
      case Kind::TextAtlas:
        return create<TextAtlas>();
      case Kind::TextBMFont:
        return create<TextBMFont>();
      case Kind::ImageView:
        return create<ImageView>();
      case Kind::LoadingBar:
        return create<LoadingBar>();
      case Kind::ScrollView:
        return create<ScrollView>();
    }
    return nullptr;
  }

  // Reads into locals first and sets the node only after every common key has passed. The chain of
  // || stops at the first failure, which keeps the log to one line per broken layout. Anchor and
  // size start from the node's own values, so a Layout without anchor keys keeps (0, 0), and
  // giving only 'width' keeps the present height. The other locals start from fixed defaults that
  // are written to the node even when their keys are absent.
  bool applyCommon(const Value& v, const std::string& path, Kind kind, Node* node) {
    int tag = kInvalidTag, z = 0, opacity = 255;
    Vec2 pos, anchor = node->getAnchorPoint();
    Size size = node->getContentSize();
    float scaleX = 1, scaleY = 1, rotation = 0;
    bool visible = true;
    Color3B color = Color3B::white();
    if (!readInt(v, "tag", path, tag, INT32_MIN, INT32_MAX) ||
        !readFloat(v, "x", path, pos.x, -kMaxCoordinate, kMaxCoordinate) ||
        !readFloat(v, "y", path, pos.y, -kMaxCoordinate, kMaxCoordinate) ||
        !readFloat(v, "anchorX", path, anchor.x, -kMaxScale, kMaxScale) ||
        !readFloat(v, "anchorY", path, anchor.y, -kMaxScale, kMaxScale) ||
        !readFloat(v, "width", path, size.width, 0, kMaxCoordinate) ||
        !readFloat(v, "height", path, size.height, 0, kMaxCoordinate) ||
        !readFloat(v, "scaleX", path, scaleX, -kMaxScale, kMaxScale) ||
        !readFloat(v, "scaleY", path, scaleY, -kMaxScale, kMaxScale) ||
        !readFloat(v, "rotation", path, rotation, -kMaxCoordinate, kMaxCoordinate) ||
        !readBool(v, "visible", path, visible) ||
        !readInt(v, "zOrder", path, z, INT32_MIN, INT32_MAX) ||
        !readInt(v, "opacity", path, opacity, 0, 255) || !readColor3(v, "color", path, color))
      return false;
    node->setTag(tag);
    node->setPosition(pos);
    node->setAnchorPoint(anchor);
    // Texts take width and height as their text area (applied with the text), buttons and the
    // label kinds size themselves.
    const bool hasSize = v.HasMember("width") || v.HasMember("height");
    if (hasSize && kind != Kind::Text) node->setContentSize(size);
    node->setScale(scaleX, scaleY);
    node->setRotation(rotation);
    node->setVisible(visible);
    node->setLocalZOrder(z);
    // The cast loses nothing, as readInt has limited the value to 0..255.
    node->setOpacity(uint8_t(opacity));
    node->setColor(color);

    // Only widgets have these flags. On other nodes the three keys count as unknown, so even a
    // wrong type there goes unreported.
    if (auto* w = dynamic_cast<Widget*>(node)) {
      // Touch starts from the widget's current state, so a kind that turns it on by itself keeps
      // it unless the file says otherwise. The other two flags default to true whatever the kind.
      bool touch = w->isTouchEnabled(), swallow = true, enabled = true;
      if (!readBool(v, "touchEnabled", path, touch) || !readBool(v, "swallow", path, swallow) ||
          !readBool(v, "enabled", path, enabled))
        return false;
      w->setTouchEnabled(touch);
      w->setSwallowTouches(swallow);
      w->setEnabled(enabled);
    }
    return true;
  }

  // Shared by Panel and ScrollView, which is why it takes a Layout pointer.
  bool applyPanel(const Value& v, const std::string& path, Layout* panel) {
    Color3B bg = Color3B::white();
    // Zero matches the default in Layout, whose draw skips the colour at that value. A 'bgColor'
    // without 'bgOpacity' therefore shows nothing.
    int bgOpacity = 0;
    bool clipping = false;
    SpriteFrame* image = nullptr;
    if (!readColor3(v, "bgColor", path, bg) || !readInt(v, "bgOpacity", path, bgOpacity, 0, 255) ||
        !readImage(v, "bgImage", path, image) || !readBool(v, "clipping", path, clipping))
      return false;
    panel->setBackGroundColor(bg);
    panel->setBackGroundColorOpacity(uint8_t(bgOpacity));
    if (image) panel->setBackGroundImageFrame(image);
    panel->setClippingEnabled(clipping);
    return true;
  }

  // Applies the keys that belong to one kind. The static casts rest on makeNode having built the
  // node from the same kind. Each case reads and checks its keys before it calls the setters,
  // except ScrollView, which applies its panel keys first.
  bool applyKind(const Value& v, const std::string& path, Kind kind, Node* node) {
    switch (kind) {
      case Kind::Node:
      case Kind::Layer:
        return true;
      case Kind::Sprite: {
        auto* sprite = static_cast<Sprite*>(node);
        SpriteFrame* image = nullptr;
        bool flipX = false, flipY = false;
        if (!readImage(v, "image", path, image) || !readBool(v, "flipX", path, flipX) ||
            !readBool(v, "flipY", path, flipY))
          return false;
        if (image) sprite->setSpriteFrame(image);
        sprite->setFlippedX(flipX);
        sprite->setFlippedY(flipY);
        return true;
      }
      case Kind::Panel:
        return applyPanel(v, path, static_cast<Layout*>(node));
      case Kind::Button: {
        auto* button = static_cast<Button*>(node);
        SpriteFrame *normal = nullptr, *pressed = nullptr, *disabled = nullptr;
        std::string title, font;
        float titleSize = 0;
        Color3B titleColor = Color3B::white();
        if (!readImage(v, "normal", path, normal) || !readImage(v, "pressed", path, pressed) ||
            !readImage(v, "disabled", path, disabled) || !readString(v, "title", path, title) ||
            !readString(v, "titleFont", path, font) ||
            !readFloat(v, "titleSize", path, titleSize, 0, kMaxFontSize) ||
            !readColor3(v, "titleColor", path, titleColor))
          return false;
        if (normal) button->setNormalFrame(normal);
        if (pressed) button->setPressedFrame(pressed);
        if (disabled) button->setDisabledFrame(disabled);
        if (!title.empty() || v.HasMember("titleFont") || v.HasMember("titleSize")) {
          Label* label = button->getTitleRenderer();
          // Works on a copy of the label's description and hands it back in one call, so fields
          // not assigned here keep their values.
          LabelDesc desc = label->getDesc();
          desc.text = title;
          desc.font = font;
          desc.size = titleSize;
          desc.color = {titleColor.r, titleColor.g, titleColor.b, 255};
          label->setDesc(desc);
        }
        return true;
      }
      case Kind::Text: {
        auto* text = static_cast<Text*>(node);
        // Starts from the description the text already has; most keys are read straight into it,
        // so an absent key keeps that default.
        LabelDesc desc = text->getRenderer()->getDesc();
        float outline = 0;
        // Zero is the first word of each list below, so the defaults are left and top.
        int h = 0, va = 0;
        Size area;
        if (!readString(v, "text", path, desc.text) || !readString(v, "font", path, desc.font) ||
            !readFloat(v, "fontSize", path, desc.size, 0, kMaxFontSize) ||
            !readColor(v, "textColor", path, desc.color, true) ||
            !readColor(v, "outlineColor", path, desc.outlineColor, true) ||
            !readFloat(v, "outlineSize", path, outline, 0, kMaxOutline) ||
            !readChoice(v, "hAlign", path, {"left", "center", "right"}, h) ||
            !readChoice(v, "vAlign", path, {"top", "center", "bottom"}, va) ||
            !readFloat(v, "width", path, area.width, 0, kMaxCoordinate) ||
            !readFloat(v, "height", path, area.height, 0, kMaxCoordinate))
          return false;
        desc.outlineWidth = outline;
        // The word's position is cast to the enum, so the lists above must stay in the order of
        // the TextHAlign and TextVAlign enumerators.
        desc.hAlign = TextHAlign(h);
        desc.vAlign = TextVAlign(va);
        desc.dimensions = area;
        // The width serves twice, as the text area and as the line limit: 'width' 300 sets both to
        // 300.
        desc.maxLineWidth = area.width;
        text->setLabelDesc(desc);
        return true;
      }
      case Kind::TextAtlas: {
        std::string text, charMap, start = "0";
        int w = 0, h = 0;
        if (!readString(v, "text", path, text) || !readString(v, "charMap", path, charMap) ||
            !readInt(v, "itemWidth", path, w, 1, kMaxCell) ||
            !readInt(v, "itemHeight", path, h, 1, kMaxCell) ||
            !readString(v, "startChar", path, start))
          return false;
        // Counts bytes, not characters, so a character that takes several bytes in UTF-8 is
        // refused. It also guarantees that start[0] below exists.
        if (start.size() != 1) return bad(path, "'startChar' must be one character");
        if (charMap.empty()) return bad(path, "'charMap' (the atlas image) is missing");
        // The lower limit of 1 is applied only to keys that are present. Without this test an
        // absent key would pass a cell size of 0 to setProperty.
        if (!v.HasMember("itemWidth") || !v.HasMember("itemHeight"))
          return bad(path, "'itemWidth' and 'itemHeight' are required");
        static_cast<TextAtlas*>(node)->setProperty(text, charMap, w, h, start[0]);
        return true;
      }
      case Kind::TextBMFont: {
        std::string text, fnt;
        if (!readString(v, "text", path, text) || !readString(v, "fnt", path, fnt)) return false;
        // Catches an absent key and an empty string alike. The text itself may be empty.
        if (fnt.empty()) return bad(path, "'fnt' (the font file) is missing");
        auto* label = static_cast<TextBMFont*>(node);
        label->setString(text);
        label->setFntFile(fnt);
        return true;
      }
      case Kind::ImageView: {
        auto* image = static_cast<ImageView*>(node);
        SpriteFrame* frame = nullptr;
        bool ignore = true;
        if (!readImage(v, "image", path, frame) || !readBool(v, "ignoreContentAdapt", path, ignore))
          return false;
        image->ignoreContentAdaptWithSize(ignore);
        if (frame) image->setImageFrame(frame);
        return true;
      }
      case Kind::LoadingBar: {
        auto* bar = static_cast<LoadingBar*>(node);
        SpriteFrame* frame = nullptr;
        // A bar without 'percent' is full. Values outside 0 to 100 are refused here, although
        // setPercent would clamp them.
        float percent = 100;
        int direction = 0;
        if (!readImage(v, "image", path, frame) ||
            !readFloat(v, "percent", path, percent, 0, 100) ||
            !readChoice(v, "direction", path, {"left", "right"}, direction))
          return false;
        if (frame) bar->setImageFrame(frame);
        bar->setDirection(direction == 0 ? LoadingBar::Direction::Left
                                         : LoadingBar::Direction::Right);
        bar->setPercent(percent);
        return true;
      }
      case Kind::ScrollView: {
        auto* view = static_cast<ScrollView*>(node);
        // A scroll view accepts all the panel keys as well as its own, and a fault in either set
        // ends the build.
        if (!applyPanel(v, path, view)) return false;
        int direction = 0;
        // Read after applyCommon has set the content size. Giving only 'innerHeight' keeps the
        // width the view reports at this point.
        Size inner = view->getInnerContainerSize();
        bool bar = true;
        if (!readChoice(v, "direction", path, {"vertical", "horizontal"}, direction) ||
            !readFloat(v, "innerWidth", path, inner.width, 0, kMaxCoordinate) ||
            !readFloat(v, "innerHeight", path, inner.height, 0, kMaxCoordinate) ||
            !readBool(v, "scrollBar", path, bar))
          return false;
        view->setDirection(direction == 0 ? ScrollView::Direction::Vertical
                                          : ScrollView::Direction::Horizontal);
        view->setInnerContainerSize(inner);
        view->setScrollBarEnabled(bar);
        return true;
      }
    }
    return true;
  }

  // Used only to name the layout in log lines; nothing is opened through it.
  std::string file_;
};

}  // namespace

Node* LayoutReader::createNode(const std::string& file) {
  FileUtils& files = FileUtils::getInstance();
  if (!files.isFileExist(file)) {
    logMessage(Msg::FileNotFound, "layout '%s' not found under the resource search paths",
               file.c_str());
    return nullptr;
  }
  std::string text;
  // Existence was tested above, so a failure here is one of reading and not a missing file.
  if (!files.getContents(file, text)) return nullptr;  // reported by FileUtils
  return createNodeFromString(text, file);
}

Node* LayoutReader::createNodeFromString(const std::string& text, const std::string& file) {
  // The builder works on references into this document, so it has to stay alive until
  // buildDocument returns.
  rapidjson::Document doc;
  std::string error;
  if (!parseJson(text, doc, error)) {
    logMessage(Msg::ParseError, "'%s': not a layout: %s", file.c_str(), error.c_str());
    return nullptr;
  }
  // From here on faults are logged by the builder as FormatError, apart from the image lines, so a
  // null result needs no further message.
  return Builder(file).buildDocument(doc);
}

}  // namespace engine::ui
