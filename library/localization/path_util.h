#pragma once
// A tool helper (not used while the game runs): the resource path of a file below a folder whose
// name ends with "Resources".

#include <string>
#include <string_view>

namespace VelPlugin::UI {

class PathUtil {
public:
  // Walks up the folders of path (at most 100) to the nearest whose name ends with "Resources"
  // and returns path relative to it with "/" separators, without its extension unless withExt;
  // "" when no such folder is found.
  static std::string GetResourcePath(std::string_view path, bool withExt);
};

} // namespace VelPlugin::UI
