#pragma once
// Forward declarations of the storage module's types, for headers that only name them.

namespace Engine {

class Preferences;

} // namespace Engine
