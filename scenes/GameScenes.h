#pragma once
// The game's build list and object templates.
//
// How a scene is built. Each scene has one builder, `void build<Name>Scene(Scene&)`, added to the
// build list below; it opens a build batch, builds its parts in the order they should be created
// (creation order is the order of lookups and of every per-frame walk), and closes the batch, so
// every created hook runs once the whole scene stands and may look its neighbours up by tag. A
// part (a station, a panel, a menu) is built whole by one function, `SceneObject&
// build<Part>(Scene&, SceneObject& parent, ...)`: its look, collider, tag, audio source and
// controller with every field set, at its place under the parent; it returns the object, and
// whatever another part must reference (a text, a panel) is handed over as a return value, never
// found again by name. The shared blocks (materials, painted textures, looks and labels placed in
// world units, buttons) are in scenes/SceneParts.h. Templates are registered once, by
// `register<Area>Templates(Scene&)` functions called from registerGameScenes; a name is
// registered exactly once (Scene::addTemplate refuses a second one, and the builders assert it).
namespace ct {
class Scene;

// Fills the scene's build list (index order is the build order) and registers every template.
void registerGameScenes(Scene& scene);
// Resets the class-wide fields of every game class, as a fresh launch has them.
void resetGameStatics();

} // namespace ct
