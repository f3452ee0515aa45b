#pragma once
// Forward declarations of the routine types, for headers that only name them.

namespace Engine {

class Routine;
struct RoutineHandle;
class AsyncOperation;

} // namespace Engine
