// Headless demo of what exists so far, until the game executable lands.
#include "platform/core/log.h"

int main() {
  Engine::Log::Info("Parkline headless demo: the engine core is being built; nothing to play yet.");
  return 0;
}
