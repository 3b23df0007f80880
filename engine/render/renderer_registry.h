// Internal: lets a dying texture drop its backend copies from every live renderer.
#pragma once

namespace engine {
class Texture;
void forgetTextureEverywhere(Texture* texture);
}  // namespace engine
