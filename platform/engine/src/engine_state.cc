// The engine singleton.
#include "engine_state.h"

namespace engine {

Engine& Engine::instance() {
  static Engine* engine = new Engine;
  return *engine;
}

}  // namespace engine
