// A bitmap font read in place of the game's digit font and drawn with every character it could
// hold, on one line and on several.
#include "engine/scene/label.h"
#include "engine/scene/node.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Round round;
  engine::LabelBMFont::clearFontCache();
  auto* holder = engine::create<engine::Node>();
  {
    fuzz::Substitute input("fonts/digits.fnt", fuzz::bytes(data, size));
    holder->addChild(engine::create<engine::LabelBMFont>("0123456789:/+-x", "fonts/digits.fnt"));
    holder->addChild(
        engine::create<engine::LabelBMFont>("12\n\n34 \xe4\xb8\xad", "fonts/digits.fnt"));
  }
  fuzz::drawOnce(holder);
  return 0;
}
