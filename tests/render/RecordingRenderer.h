// RecordingRenderer: a Renderer that keeps every call, for checking what nodes submit.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/renderer.h"

struct DrawCall {
    const engine::Texture* texture = nullptr;
    std::vector<engine::Vertex> vertices;
    std::vector<int> indices;
};

class RecordingRenderer : public engine::Renderer {
  public:
    void drawTriangles(const engine::Texture* texture, std::span<const engine::Vertex> vertices,
                       std::span<const int> indices) override {
        countDrawCall();
        draws.push_back(DrawCall{
            texture, {vertices.begin(), vertices.end()}, {indices.begin(), indices.end()}});
        order += 'd';
    }
    void setClipRect(std::optional<engine::Rect> rect) override {
        clip = rect;
        clips.push_back(rect);
        order += 'c';
    }
    std::optional<engine::Rect> getClipRect() const override { return clip; }
    engine::Rect getViewRect() const override { return {0, 0, 480, 800}; }
    float getPixelScale() const override { return pixelScale; }
    void clear(engine::Color4B) override {}
    void present() override {}

    std::vector<DrawCall> draws;
    std::vector<std::optional<engine::Rect>> clips;
    // One letter per call in the order they came: 'd' a draw, 'c' a clip change.
    std::string order;
    std::optional<engine::Rect> clip;
    float pixelScale = 1.f;
};
