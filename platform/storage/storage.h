#pragma once
// The game's folders: persistent data (writable, survives runs), the assets root and the
// read-only streaming-assets folder. Settings are process-wide and safe from any thread.

#include "platform/storage/files.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Engine::Storage {

// The persistent data folder, created on first use. Chosen from, in order: the setting below,
// $PARKLINE_DATA_DIR, $XDG_DATA_HOME/parkline, $HOME/.local/share/parkline.
// Logs an error when the folder cannot be created (the path is returned all the same).
std::string PersistentDataPath();
// Overrides the persistent data folder; "" goes back to the environment's choice.
void SetPersistentDataPath(std::string path);

// The root of the project's assets, which the built-in resources (Engine::Assets) read from: the
// game sets the installed assets folder, tests their data folder. "assets" (under the working
// folder) until set; "" restores "assets".
std::string AssetsRoot();
void SetAssetsRoot(std::string path);
// Counts the moves of the asset root, so readers that cache by root can tell it moved.
std::uint64_t AssetsRootVersion();

// The streaming-assets folder; <assets root>/StreamingAssets until set ("" restores that).
std::string StreamingAssetsPath();
void SetStreamingAssetsPath(std::string path);

// folder + "/" + relative, or nullopt when relative is empty, absolute, holds a NUL byte or
// leaves the folder through "..". "a/../b" stays inside and is accepted.
std::optional<std::string> ResolveInside(std::string_view folder, std::string_view relative);

// Reads a streaming asset by its path relative to the folder; nullopt (and a logged error)
// when the path escapes the folder or the file cannot be read.
std::optional<Bytes> ReadStreamingAsset(std::string_view relativePath);
std::optional<std::string> ReadStreamingAssetText(std::string_view relativePath);

} // namespace Engine::Storage
