// Renderer: what nodes draw through. Coordinates are in the design space (origin bottom-left);
// the backend maps them to the window. Each drawTriangles call is one draw call.
#pragma once

#include <optional>
#include <span>

#include "engine/types.h"

namespace engine {

class Texture;

struct Vertex {
    Vec2 position;  // design space
    Vec2 uv;        // texture coordinates 0..1
    Color4B color;  // tint and opacity
};

class Renderer {
  public:
    virtual ~Renderer() = default;
    // One geometry submission; texture nullptr draws untextured colour.
    virtual void drawTriangles(const Texture* texture, std::span<const Vertex> vertices,
                               std::span<const int> indices) = 0;
    // Clip rectangle in design space; nullopt switches clipping off.
    virtual void setClipRect(std::optional<Rect> designRect) = 0;
    virtual void clear(Color4B color) = 0;
    virtual void present() = 0;

    // The design size drawn over the output from now on (the running scene's, which may widen
    // with the window); a backend that shows the design space at a fixed size ignores it.
    virtual void setDesignSize(Size) {}
    // The clip rectangle now in force (nodes that clip restore it after their children).
    virtual std::optional<Rect> getClipRect() const { return std::nullopt; }
    // The part of the design space that reaches the screen; geometry wholly outside it (or
    // outside the clip rectangle) may be skipped by whoever submits it.
    virtual Rect getViewRect() const { return {-1e9f, -1e9f, 2e9f, 2e9f}; }
    // Output pixels per design unit (the larger of the two axes); text is rendered this sharp.
    virtual float getPixelScale() const { return 1.f; }
    // Makes the backend's copy of the texture now rather than when it is first drawn.
    virtual void prepare(const Texture&) {}
    // False when clipping this call would change the pixels it draws inside the clip (an image
    // the software renderer scales as it draws, by its clipped part); a partial redraw then
    // keeps the call whole.
    virtual bool clipsExactly(const Texture*, std::span<const Vertex>, std::span<const int>) const {
        return true;
    }
    // True when this call hides everything drawn before it in `area` (design space): it covers
    // every pixel there opaquely, so a redraw of only that area may start with it. False where
    // that is not known.
    virtual bool hides(const Texture*, std::span<const Vertex>, std::span<const int>,
                       const Rect& /*area*/) const {
        return false;
    }
    // Shows only these parts (design space) of what was drawn since the last present; the rest
    // of the screen keeps what it showed. Presents everything where the backend cannot do less.
    virtual void presentAreas(std::span<const Rect>) { present(); }
    // True when what was drawn stays in place after a present, so a frame may redraw only parts.
    virtual bool keepsFrame() const { return false; }

    int getDrawCalls() const { return drawCalls_; }
    void resetDrawCalls() { drawCalls_ = 0; }

  protected:
    void countDrawCall() { ++drawCalls_; }

  private:
    int drawCalls_ = 0;
};

// The part of the design space that can show anything now: the view within the clip rectangle.
Rect visibleArea(const Renderer& renderer);
// True when the points' bounding box lies wholly outside that area, so drawing them can be
// skipped.
bool isOutsideVisibleArea(const Renderer& renderer, std::span<const Vertex> vertices);
bool isOutside(const Rect& area, std::span<const Vertex> vertices);

}  // namespace engine
