// PartialRedraw: draws the running scene by first recording the frame's draw calls, comparing
// them with the frame before, and then drawing only inside the rectangles where they differ (the
// places whose look changed), so a ticking clock repaints the clock and nothing else.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/renderer.h"

namespace engine {

class PartialRedraw {
  public:
    // Above this share of the screen, one whole frame is cheaper than its damaged parts.
    static constexpr float kFullFrameShare = 0.5f;

    // Draws the running scene on `target` and returns the changed rectangles in the design
    // space, empty when nothing changed; nullopt when the whole frame was drawn (the first
    // frame, a forced one, or too much changed).
    std::optional<std::vector<Rect>> draw(Renderer& target, Color4B background, bool full);
    // The next frame is drawn whole (the target lost what it showed).
    void reset() { previous_.clear(); }

    struct Command {
        bool clear = false;
        const Texture* texture = nullptr;
        uint64_t textureId = 0;
        uint64_t textureVersion = 0;
        std::vector<Vertex> vertices;
        std::vector<int> indices;
        std::optional<Rect> clip;
        Color4B colour;  // of a clear
        Rect bounds;     // what it can touch: its vertices within its clip and the view
        bool clipsExactly = true;
        // Recorded as the call at the same place in the frame before, whose vertices and indices
        // it takes over once the frames are compared (a large picture that did not move is not
        // copied every frame).
        bool asBefore = false;

        bool sameLook(const Command& other) const;
    };

  private:
    std::vector<Rect> damage(const std::vector<Command>& now, const Rect& view) const;
    // Draws the calls that reach `only` (all of them, unclipped by it, for nullopt).
    static void replay(Renderer& target, const std::vector<Command>& commands,
                       std::optional<Rect> only);

    std::vector<Command> previous_;
};

}  // namespace engine
