#pragma once
// Forward declarations of the application runner's types, for headers that only name them.

namespace Engine {

class Application;
struct AppSettings;
struct AppStats;

} // namespace Engine
