// The host's demo scene: shows that drawing, animation and touches work before any game screen
// exists. Sprites with procedural textures (no files needed) orbit, spin, pulse and fade over
// colour layers; a marker follows the mouse while it is held; tapping the square button cycles
// its colour.
#pragma once

namespace engine {
class Scene;
}

namespace host {

// A new scene (autoreleased) sized to the director's visible size.
engine::Scene* createDemoScene();

}  // namespace host
