// RecordingRenderer: a Renderer that keeps every call, for checking what nodes submit.
#pragma once

#include <optional>
#include <variant>
#include <vector>

#include "engine/renderer.h"

struct DrawCall {
    const engine::Texture* texture = nullptr;
    std::vector<engine::Vertex> vertices;
    std::vector<int> indices;
};

class RecordingRenderer : public engine::Renderer {
  public:
    // Each entry: a draw call or a clip change, in the order they happened.
    using Entry = std::variant<DrawCall, std::optional<engine::Rect>>;

    void drawTriangles(const engine::Texture* texture, std::span<const engine::Vertex> vertices,
                       std::span<const int> indices) override {
        countDrawCall();
        entries.push_back(DrawCall{
            texture, {vertices.begin(), vertices.end()}, {indices.begin(), indices.end()}});
    }
    void setClipRect(std::optional<engine::Rect> rect) override {
        clip = rect;
        entries.push_back(rect);
    }
    std::optional<engine::Rect> getClipRect() const override { return clip; }
    engine::Rect getViewRect() const override { return {0, 0, 480, 800}; }
    void clear(engine::Color4B) override {}
    void present() override {}

    std::vector<DrawCall> draws() const {
        std::vector<DrawCall> out;
        for (const auto& e : entries) {
            if (const auto* d = std::get_if<DrawCall>(&e)) out.push_back(*d);
        }
        return out;
    }
    std::vector<std::optional<engine::Rect>> clips() const {
        std::vector<std::optional<engine::Rect>> out;
        for (const auto& e : entries) {
            if (const auto* c = std::get_if<std::optional<engine::Rect>>(&e)) out.push_back(*c);
        }
        return out;
    }

    std::vector<Entry> entries;
    std::optional<engine::Rect> clip;
};
