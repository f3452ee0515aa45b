#pragma once
// Forward declarations of the routine types, for headers that only name them.

namespace Engine {

class Routine;
struct RoutineHandle;
class AsyncOperation;

namespace Detail {
class RoutineScheduler;
struct RoutineState; // the scheduler's record of a started routine (defined by the scheduler)
} // namespace Detail

} // namespace Engine
