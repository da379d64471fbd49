// ListeningLayer: a screen or popup layer that owns its listeners. A touch listener given once is
// heard while the layer is on screen and goes with the layer. Keys follow one rule, kept here: a
// released key reaches exactly one layer, the topmost one on the running scene that takes keys
// (the last of them in drawing order). So a popup on top hears a key instead of the screen below
// it, the newer of two popups instead of the older, and a popup that does nothing with a key
// still keeps it from everything below.
#pragma once

#include <memory>

#include "engine/event.h"
#include "engine/scene.h"

namespace engine {

class ListeningLayer : public Layer {
  public:
    // Whether the layer takes keys: a screen or popup does; a part of a screen that only
    // listens for touches (a scrolling list) does not, so it never hides the screen's keys.
    enum class Keys { kTaken, kNotTaken };

    // The layer a key goes to now: the topmost key-taking layer of the running scene, or null.
    static ListeningLayer* keyTarget();

    // A key released while this layer is the key target. The back key calls onBackKey; other
    // keys do nothing. Returns true when the key was used: no other listener hears it then.
    virtual bool onKeyReleased(KeyCode key);
    // The back key released while this layer is the key target. Nothing by default.
    virtual void onBackKey();

  protected:
    explicit ListeningLayer(Keys keys = Keys::kTaken);

    // Listens for touches with `listener` while the layer is on screen; it goes when the layer
    // is removed.
    void listenForTouches(std::unique_ptr<EventListenerTouchOneByOne> listener);

  private:
    // The last key-taking layer at or under `node` in drawing order, or `found` when none is.
    static ListeningLayer* lastKeyTaker(const Node& node, ListeningLayer* found);

    bool takesKeys_;
};

}  // namespace engine
