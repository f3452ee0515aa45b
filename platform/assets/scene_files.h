#pragma once
// Scene files as a source of a World's scenes: the scene "Level_1" is the file
// "Scenes/Level_1.scene.json" under the asset root (format: docs/data-format.md).
//
// Loading a scene file: the whole file is parsed and checked first (a malformed file builds
// nothing and the load fails, logged). Then every object is created in file order (depth first:
// an object, its components, then its children), all fields are set with local references
// resolved, and only then, once the build returns, do the components wake and enable in that
// same order; an object the file marks inactive (and everything below it) does not wake until
// activated. So the first object of the file (the level manager) wakes first.

#include <optional>
#include <string>
#include <string_view>

#include "platform/scene/scene.h"

namespace Engine::Assets {

// "Scenes/<name>.scene.json" relative to the root, or nullopt for a name that is no valid path.
std::optional<std::string> SceneFilePath(std::string_view sceneName);

// Registers the scene files as a source of the manager's scenes; returns its id.
SceneManager::SourceId RegisterSceneFiles(SceneManager& scenes);

// Builds the objects of a scene file into a scene being built (what the source does).
bool BuildSceneFile(std::string_view sceneName, SceneBuilder& builder);
// The same from scene text that came from elsewhere; where names it in messages.
bool BuildScene(std::string_view text, std::string_view where, SceneBuilder& builder);

} // namespace Engine::Assets
