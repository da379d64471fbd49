// ScaledCopies: the software renderer's store of images already scaled (and turned) to the size
// they are drawn at, so that a frame copies their pixels one to one instead of scaling them
// again. Least recently used copies go first once the store holds more than kMaxBytes.
#pragma once

#include <SDL.h>

#include <compare>
#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <optional>

#include "engine/sdl/quad_blit.h"

namespace engine {

class Texture;

class ScaledCopies {
  public:
    // About two copies of the largest board's picture at its finest, or thousands of cells.
    static constexpr size_t kMaxBytes = size_t{12} << 20;
    // A copy this large is kept at one size of its texels only: a picture being zoomed or
    // pinched is needed at its latest size, and its earlier sizes would fill the store.
    static constexpr size_t kResizedBytes = size_t{256} << 10;

    struct Key {
        uint64_t texture = 0;
        uint64_t version = 0;            // of a canvas; a copy of an older one is never drawn again
        int x = 0, y = 0, w = 0, h = 0;  // the texels copied
        int width = 0, height = 0;       // the copy's pixels
        bool turned = false, reverseU = false, reverseV = false;
        bool linear = false;
        auto operator<=>(const Key&) const = default;
    };
    static Key keyFor(const Texture& texture, const QuadBlit& blit);

    struct Copy {
        SDL_Texture* texture = nullptr;
        bool opaque = false;  // every pixel has full alpha
    };

    ScaledCopies() = default;
    ~ScaledCopies();
    ScaledCopies(const ScaledCopies&) = delete;
    ScaledCopies& operator=(const ScaledCopies&) = delete;

    // Starts a draw call: the copies it finds or keeps are not let go before the next one.
    void beginDrawCall() { ++drawCall_; }
    const Copy* find(const Key& key);
    // The same without counting it as used.
    const Copy* peek(const Key& key) const;
    // Lets go of the copies one made for `key` replaces: those of older versions of the same
    // texture, and large ones of the same texels at another size. Called before the copy is
    // made, so the old and the new are never held at once.
    void dropReplaced(const Key& key);
    // The key of a copy of the same texels at the same size as `key`, made from an earlier
    // version of the same canvas; nullopt when none is kept.
    std::optional<Key> earlierVersionOf(const Key& key) const;
    // The copy kept for `earlier`, kept for `key` from now on (its pixels brought up to date by
    // the caller), as the most recently used.
    Copy* renew(const Key& earlier, const Key& key);
    // Takes `copy` (made for `owner`) after dropReplaced, then lets go of the least recently
    // used copies while over the limit.
    const Copy* keep(const Key& key, Copy copy, std::weak_ptr<const Texture> owner);
    // Lets go of the copies whose texture is gone.
    void dropDead();
    // Lets go of every copy (before the renderer that made them goes).
    void clear();
    size_t getBytes() const { return bytes_; }
    size_t size() const { return entries_.size(); }

  private:
    struct Entry {
        Key key;
        Copy copy;
        std::weak_ptr<const Texture> owner;
        size_t bytes = 0;
        uint64_t drawCall = 0;
    };
    using Entries = std::list<Entry>;  // most recently used first
    void erase(Entries::iterator entry);

    Entries entries_;
    std::map<Key, Entries::iterator> index_;
    size_t bytes_ = 0;
    uint64_t drawCall_ = 0;
};

}  // namespace engine
