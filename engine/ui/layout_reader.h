// LayoutReader: builds a node tree from a layout file (.csb, JSON; docs/formats.md, "Layouts").
//
//   engine::Node* root = engine::ui::LayoutReader::createNode("MainLayer.csb");
//   if (!root) return false;                    // reported already, naming the file and node
//   addChild(root);
//   auto* start = dynamic_cast<engine::ui::Button*>(findByName(root, "btn_start"));
//
// Every node keeps its name, tag, z-order, visibility, transform, opacity and tint; widget kinds
// get their properties (images, texts, fonts, colours, touch and swallow flags). Children of a
// ScrollView go into its inner container. Images name a frame of the sprite-frame cache (load the
// sheets first) or a file found through FileUtils.
//
// Errors: a file that is missing, is not JSON, nests too deep, or breaks the format (an unknown
// type, a wrong type or an out-of-range value for a known key) gives null and one log line that
// names the file and the node path, e.g.
//   [format-error] 'MainLayer.csb': root/panel_main/btn_skin: 'x' must be a number
// (Msg::ParseError for text that is not JSON, Msg::FormatError for the rest, Msg::FileNotFound
// for a missing file). A missing image is not an error: the node shows the placeholder frame and
// one line is logged (Msg::FrameMissing or Msg::FileNotFound). Unknown keys are ignored.
//
// Not here: animations stored in layouts, writing layouts, binary layouts.
#pragma once

#include <string>

namespace engine {
class Node;
}

namespace engine::ui {

class LayoutReader {
 public:
  // The tree of the layout file (a name for FileUtils), autoreleased; null when it cannot be read
  // or is malformed (logged).
  static Node* createNode(const std::string& file);
  // The same from layout text already in memory; `file` names it in messages.
  static Node* createNodeFromString(const std::string& text, const std::string& file);
};

}  // namespace engine::ui
