// PartialRedraw: the frame is recorded through a stand-in renderer, compared call by call with
// the frame before, and replayed inside each changed rectangle. A call the backend cannot clip
// without changing its pixels (a scaled image) is never cut by a rectangle: the rectangle grows
// to hold it whole, so every pixel comes out as a whole frame would draw it.
#include "engine/partial_redraw.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

#include "engine/director.h"
#include "engine/frame_loop.h"
#include "engine/scene.h"
#include "engine/texture.h"

namespace engine {
namespace {

// Draws a frame in two passes: the scene first runs against a recorder, then the recorded commands
// are replayed on the real target, whole or area by area. The previous frame's commands are kept
// between calls, and damage compares the two lists by position to find the changed areas. Those
// areas are widened and merged before replay clips the commands to each of them. The new list
// replaces the old one only after replay, so each draw compares against the frame last handed to
// the target.
bool sameVertex(const Vertex& a, const Vertex& b) {
    return a.position.x == b.position.x && a.position.y == b.position.y && a.uv.x == b.uv.x &&
           a.uv.y == b.uv.y && a.color.r == b.color.r && a.color.g == b.color.g &&
           a.color.b == b.color.b && a.color.a == b.color.a;
}

bool sameRect(const Rect& a, const Rect& b) {
    return a.origin.x == b.origin.x && a.origin.y == b.origin.y && a.size.width == b.size.width &&
           a.size.height == b.size.height;
}

// Disjoint inputs give a rectangle of zero width or height, not a negative one, which isEmpty then
// recognises.
Rect intersection(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.getMinX(), b.getMinX()), y0 = std::max(a.getMinY(), b.getMinY());
    const float x1 = std::min(a.getMaxX(), b.getMaxX()), y1 = std::min(a.getMaxY(), b.getMaxY());
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

// An empty rectangle still counts by its position, which lets the recorder grow a box from single
// points but means empty areas must be filtered out beforehand.
Rect hull(const Rect& a, const Rect& b) {
    const float x0 = std::min(a.getMinX(), b.getMinX()), y0 = std::min(a.getMinY(), b.getMinY());
    const float x1 = std::max(a.getMaxX(), b.getMaxX()), y1 = std::max(a.getMaxY(), b.getMaxY());
    return {x0, y0, x1 - x0, y1 - y0};
}

// Written as a negated comparison so that a NaN size also counts as empty.
bool isEmpty(const Rect& r) {
    return !(r.size.width > 0) || !(r.size.height > 0);
}

// `outer` holds all of `inner`.
bool holds(const Rect& outer, const Rect& inner) {
    return outer.getMinX() <= inner.getMinX() && outer.getMinY() <= inner.getMinY() &&
           outer.getMaxX() >= inner.getMaxX() && outer.getMaxY() >= inner.getMaxY();
}

// Overlapping (not merely touching) rectangles.
bool overlaps(const Rect& a, const Rect& b) {
    return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
           b.getMinY() < a.getMaxY();
}

// Records the calls of one frame; answers what the target would.
class Recorder : public Renderer {
  public:
    // `before`: the calls of the frame before, drawn with the same pixel mapping, or null.
    Recorder(Renderer& target, const std::vector<PartialRedraw::Command>* before)
        : target_(target), before_(before) {}

    void drawTriangles(const Texture* texture, std::span<const Vertex> vertices,
                       std::span<const int> indices) override {
        if (vertices.empty()) return;
        if (sameAsBefore(texture, vertices, indices)) {
            const PartialRedraw::Command& before = (*before_)[commands.size()];
            PartialRedraw::Command command;
            command.texture = texture;
            command.textureId = before.textureId;
            command.textureVersion = before.textureVersion;
            command.clip = clip_;
            command.bounds = before.bounds;
            command.clipsExactly = before.clipsExactly;
            command.asBefore = true;
            commands.push_back(std::move(command));
            return;
        }
        PartialRedraw::Command command;
        command.texture = texture;
        command.textureId = texture ? texture->getId() : 0;
        command.textureVersion = texture ? texture->getVersion() : 0;
        command.vertices.assign(vertices.begin(), vertices.end());
        command.indices.assign(indices.begin(), indices.end());
        command.clip = clip_;
        Rect box{vertices[0].position.x, vertices[0].position.y, 0, 0};
        for (const Vertex& v : vertices) box = hull(box, {v.position.x, v.position.y, 0, 0});
        command.bounds = intersection(box, visibleArea(*this));
        if (isEmpty(command.bounds)) return;
        // Asking the target costs as much as planning the call's drawing; a call that looks as
        // it did in the frame before gets the same answer.
        const size_t at = commands.size();
        if (before_ && at < before_->size() && command.sameLook((*before_)[at])) {
            command.clipsExactly = (*before_)[at].clipsExactly;
        } else {
            command.clipsExactly = target_.clipsExactly(texture, vertices, indices);
        }
        commands.push_back(std::move(command));
    }
    void setClipRect(std::optional<Rect> rect) override { clip_ = rect; }
    std::optional<Rect> getClipRect() const override { return clip_; }
    Rect getViewRect() const override { return target_.getViewRect(); }
    float getPixelScale() const override { return target_.getPixelScale(); }
    void prepare(const Texture& texture) override { target_.prepare(texture); }
    void clear(Color4B colour) override {
        PartialRedraw::Command command;
        command.clear = true;
        command.colour = colour;
        command.bounds = getViewRect();
        commands.push_back(std::move(command));
    }
    void present() override {}

    std::vector<PartialRedraw::Command> commands;

  private:
    // True when this call is a large one that the frame before made at the same place in the
    // same way.
    bool sameAsBefore(const Texture* texture, std::span<const Vertex> vertices,
                      std::span<const int> indices) const {
        static constexpr size_t kLarge = 64;
        const size_t at = commands.size();
        if (!before_ || at >= before_->size() || vertices.size() < kLarge) return false;
        const PartialRedraw::Command& b = (*before_)[at];
        const uint64_t id = texture ? texture->getId() : 0;
        const uint64_t version = texture ? texture->getVersion() : 0;
        if (b.clear || b.textureId != id || b.textureVersion != version ||
            b.clip.has_value() != clip_.has_value() || (clip_ && !sameRect(*clip_, *b.clip)) ||
            b.vertices.size() != vertices.size() || b.indices.size() != indices.size()) {
            return false;
        }
        return std::memcmp(b.vertices.data(), vertices.data(), vertices.size_bytes()) == 0 &&
               std::equal(indices.begin(), indices.end(), b.indices.begin());
    }

    Renderer& target_;
    const std::vector<PartialRedraw::Command>* before_;
    std::optional<Rect> clip_;
};

// Where a call that drew one quad of a canvas, as it did before but from a newer version of the
// canvas, changed the screen: the texels written since, mapped through the quad and grown by one
// texel for the filtering; nullopt when that is not known.
std::optional<Rect> changedPart(const PartialRedraw::Command& now,
                                const PartialRedraw::Command& before) {
    const Texture* texture = now.texture;
    if (now.clear || before.clear || !texture || !texture->isCanvas() ||
        now.textureId != before.textureId || now.vertices.size() != 4 ||
        now.vertices.size() != before.vertices.size() || now.indices != before.indices ||
        now.clip.has_value() != before.clip.has_value() ||
        (now.clip && !sameRect(*now.clip, *before.clip)) ||
        !std::equal(now.vertices.begin(), now.vertices.end(), before.vertices.begin(),
                    sameVertex)) {
        return std::nullopt;
    }
    const auto texels = texture->changedSince(before.textureVersion);
    const float w = static_cast<float>(texture->getPixelsWide());
    const float h = static_cast<float>(texture->getPixelsHigh());
    if (!texels || texels->width < 1 || texels->height < 1 || !(w > 0) || !(h > 0)) {
        return std::nullopt;
    }
    // The quad's map from texture coordinates to positions, from three of its corners.
    const Vertex& a = now.vertices[0];
    const Vertex& b = now.vertices[1];
    const Vertex& c = now.vertices[2];
    const float du1 = b.uv.x - a.uv.x, dv1 = b.uv.y - a.uv.y;
    const float du2 = c.uv.x - a.uv.x, dv2 = c.uv.y - a.uv.y;
    const float det = du1 * dv2 - du2 * dv1;
    if (det == 0) return std::nullopt;
    const auto at = [&](float u, float v) {
        const float s = ((u - a.uv.x) * dv2 - (v - a.uv.y) * du2) / det;
        const float t = ((v - a.uv.y) * du1 - (u - a.uv.x) * dv1) / det;
        return Vec2{
            a.position.x + s * (b.position.x - a.position.x) + t * (c.position.x - a.position.x),
            a.position.y + s * (b.position.y - a.position.y) + t * (c.position.y - a.position.y)};
    };
    const float u0 = static_cast<float>(texels->x - 1) / w;
    const float u1 = static_cast<float>(texels->x + texels->width + 1) / w;
    const float v0 = static_cast<float>(texels->y - 1) / h;
    const float v1 = static_cast<float>(texels->y + texels->height + 1) / h;
    Rect box{at(u0, v0).x, at(u0, v0).y, 0, 0};
    for (const Vec2 corner : {at(u1, v0), at(u0, v1), at(u1, v1)}) {
        box = hull(box, {corner.x, corner.y, 0, 0});
    }
    return intersection(box, now.bounds);
}

// A call drawing the same triangles of the same picture as before, a few of them moved or
// recoloured (a sprite of a batch turning to its next frame), changed the screen only where
// those triangles were and are. False, adding nothing, when the calls differ otherwise or too
// many triangles changed for their places to be worth listing.
bool addChangedTriangles(const PartialRedraw::Command& now, const PartialRedraw::Command& before,
                         std::vector<Rect>& out) {
    constexpr size_t kMostTriangles = 16;
    if (now.clear || before.clear || now.textureId != before.textureId ||
        now.textureVersion != before.textureVersion ||
        now.clip.has_value() != before.clip.has_value() ||
        (now.clip && !sameRect(*now.clip, *before.clip)) ||
        now.vertices.size() != before.vertices.size() || now.indices != before.indices ||
        now.indices.empty() || now.indices.size() % 3 != 0) {
        return false;
    }
    const auto corners = [](const std::vector<Vertex>& v, const int* i) {
        Rect box{v[i[0]].position.x, v[i[0]].position.y, 0, 0};
        for (int k = 1; k < 3; ++k) box = hull(box, {v[i[k]].position.x, v[i[k]].position.y, 0, 0});
        return box;
    };
    std::vector<Rect> found;
    const int count = static_cast<int>(now.vertices.size());
    for (size_t t = 0; t < now.indices.size(); t += 3) {
        const int* i = &now.indices[t];
        bool same = true;
        for (int k = 0; k < 3; ++k) {
            if (i[k] < 0 || i[k] >= count) return false;
            same = same && sameVertex(now.vertices[i[k]], before.vertices[i[k]]);
        }
        if (same) continue;
        if (found.size() == 2 * kMostTriangles) return false;
        found.push_back(intersection(corners(before.vertices, i), before.bounds));
        found.push_back(intersection(corners(now.vertices, i), now.bounds));
    }
    out.insert(out.end(), found.begin(), found.end());
    return true;
}

}  // namespace

// Compares what determines the pixels. Coordinates must match exactly, so even a tiny movement
// counts as a change, and a texture edited in place is noticed through its version.
bool PartialRedraw::Command::sameLook(const Command& other) const {
    if (clear != other.clear || textureId != other.textureId ||
        textureVersion != other.textureVersion || clip.has_value() != other.clip.has_value()) {
        return false;
    }
    if (clear) {
        return colour.r == other.colour.r && colour.g == other.colour.g &&
               colour.b == other.colour.b && colour.a == other.colour.a;
    }
    // Both clips can be dereferenced here because the first test has already established that they
    // are both present or both absent.
    if (clip && !sameRect(*clip, *other.clip)) return false;
    // The size test must come first: std::equal reads as many elements from the other list as this
    // one holds.
    return vertices.size() == other.vertices.size() && indices == other.indices &&
           std::equal(vertices.begin(), vertices.end(), other.vertices.begin(), sameVertex);
}

std::optional<std::vector<Rect>> PartialRedraw::draw(Renderer& target, Color4B background,
                                                     bool full) {
    // A forced frame may follow a change of the window, which changes the target's answers.
    Recorder recorder(target, full ? nullptr : &previous_);
    drawRunningScene(recorder, background);
    const Rect view = target.getViewRect();
    std::optional<std::vector<Rect>> areas;
    if (!full && !previous_.empty()) areas = damage(recorder.commands, view);
    if (areas) {
        float area = 0;
        for (const Rect& r : *areas) area += r.size.width * r.size.height;
        if (area > kFullFrameShare * view.size.width * view.size.height) areas.reset();
    }
    // What was recorded as before takes the frame before's vertices, now that both were compared.
    for (size_t i = 0; i < recorder.commands.size(); ++i) {
        Command& command = recorder.commands[i];
        if (!command.asBefore) continue;
        command.vertices = std::move(previous_[i].vertices);
        command.indices = std::move(previous_[i].indices);
        command.asBefore = false;
    }
    target.resetDrawCalls();
    if (!areas) {
        replay(target, recorder.commands, std::nullopt);
    } else {
        for (const Rect& r : *areas) replay(target, recorder.commands, r);
    }
    target.setClipRect(std::nullopt);
    previous_ = std::move(recorder.commands);
    return areas;
}

std::vector<Rect> PartialRedraw::damage(const std::vector<Command>& now, const Rect& view) const {
    std::vector<Rect> areas;
    const auto add = [&areas](const Rect& r) {
        if (!isEmpty(r)) areas.push_back(r);
    };
    const size_t common = std::min(now.size(), previous_.size());
    for (size_t i = 0; i < common; ++i) {
        if (now[i].asBefore || now[i].sameLook(previous_[i])) continue;
        // A picture repainted in part (a cell of the board) changed only there.
        if (const auto part = changedPart(now[i], previous_[i])) {
            add(*part);
            continue;
        }
        // So did a batch in which a few sprites changed.
        std::vector<Rect> triangles;
        if (addChangedTriangles(now[i], previous_[i], triangles)) {
            for (const Rect& r : triangles) add(r);
            continue;
        }
        add(previous_[i].bounds);
        add(now[i].bounds);
    }
    for (size_t i = common; i < now.size(); ++i) add(now[i].bounds);
    for (size_t i = common; i < previous_.size(); ++i) add(previous_[i].bounds);
    // Grow to whole pixels' worth of margin, hold every call that may not be cut, and merge what
    // overlaps, until nothing changes.
    for (Rect& r : areas) {
        r = intersection({r.origin.x - 1, r.origin.y - 1, r.size.width + 2, r.size.height + 2},
                         view);
    }
    bool changed = true;
    while (changed) {
        changed = false;
        for (Rect& r : areas) {
            for (const Command& command : now) {
                if (command.clipsExactly || !overlaps(command.bounds, r)) continue;
                const Rect grown = hull(r, command.bounds);
                if (sameRect(grown, r)) continue;
                r = grown;
                changed = true;
            }
        }
        for (size_t i = 0; i < areas.size(); ++i) {
            for (size_t j = i + 1; j < areas.size();) {
                if (!overlaps(areas[i], areas[j])) {
                    ++j;
                    continue;
                }
                areas[i] = hull(areas[i], areas[j]);
                areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(j));
                changed = true;
            }
        }
    }
    return areas;
}

void PartialRedraw::replay(Renderer& target, const std::vector<Command>& commands,
                           std::optional<Rect> only) {
    // Inside an area, what lies under the topmost call that hides all of it is not drawn.
    const Command* first = commands.data();
    for (size_t i = commands.size(); only && i-- > 0;) {
        const Command& c = commands[i];
        if (c.clear || !holds(c.bounds, *only) || (c.clip && !holds(*c.clip, *only))) continue;
        if (target.hides(c.texture, c.vertices, c.indices, *only)) {
            first = &c;
            break;
        }
    }
    for (const Command& command : commands) {
        if (!only) {
            // The whole frame, call for call as it was recorded.
            if (command.clear) {
                target.setClipRect(std::nullopt);
                target.clear(command.colour);
                continue;
            }
            target.setClipRect(command.clip);
            target.drawTriangles(command.texture, command.vertices, command.indices);
            continue;
        }
        const Rect& area = *only;
        if (&command < first || !overlaps(command.bounds, area)) continue;
        if (command.clear) {
            target.setClipRect(area);
            const Vec2 lo = area.origin, hi{area.getMaxX(), area.getMaxY()};
            const Vertex corners[4] = {{lo, {0, 0}, command.colour},
                                       {{hi.x, lo.y}, {0, 0}, command.colour},
                                       {{lo.x, hi.y}, {0, 0}, command.colour},
                                       {hi, {0, 0}, command.colour}};
            static constexpr int kIndices[6] = {0, 1, 2, 2, 1, 3};
            target.drawTriangles(nullptr, corners, kIndices);
            continue;
        }
        target.setClipRect(command.clip ? intersection(*command.clip, area) : area);
        target.drawTriangles(command.texture, command.vertices, command.indices);
    }
}

}  // namespace engine
