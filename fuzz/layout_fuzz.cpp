// A layout built into a node tree, fitted the way every screen fits its root, and drawn.
#include "engine/ui/layout_reader.h"
#include "fuzz/fuzz_support.h"
#include "game/kit/UIUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Round round;
  engine::Node* root =
      engine::ui::LayoutReader::createNodeFromString(fuzz::bytes(data, size), "fuzz.csb");
  if (!root) return 0;
  game::UIUtils::adjustRootNode(root);
  game::UIUtils::seekNodeByName(root, "btn_start");
  fuzz::drawOnce(root);
  return 0;
}
