#pragma once
// Forward declarations of the input module's types, for headers that only name them.

namespace Engine {

class Input;
class InputSystem;
class InputBackend;
class InputInjector;
struct InputEvent;
struct InputState;

} // namespace Engine
