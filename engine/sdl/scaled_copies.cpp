// ScaledCopies: a list in order of use with an index by key; each copy is an SDL texture of the
// renderer that made it, destroyed when the store lets it go.
#include "engine/sdl/scaled_copies.h"

#include <algorithm>
#include <iterator>

#include "engine/texture.h"

namespace engine {

// The version stays 0 for a texture that is not a canvas. The blit's position and colour are left
// out, so cells at different places or in different tints share one copy.
ScaledCopies::Key ScaledCopies::keyFor(const Texture& texture, const QuadBlit& blit) {
    Key key;
    key.texture = texture.getId();
    key.version = texture.isCanvas() ? texture.getVersion() : 0;
    key.x = blit.source.x;
    key.y = blit.source.y;
    key.w = blit.source.w;
    key.h = blit.source.h;
    key.width = blit.target.w;
    key.height = blit.target.h;
    key.turned = blit.orientation.turned;
    key.reverseU = blit.orientation.reverseU;
    key.reverseV = blit.orientation.reverseV;
    key.linear = texture.isSmooth();
    return key;
}

// SdlRenderer clears the store before destroying its SDL renderer, so by then nothing is left here
// to destroy.
ScaledCopies::~ScaledCopies() {
    clear();
}

void ScaledCopies::clear() {
    for (Entry& entry : entries_) SDL_DestroyTexture(entry.copy.texture);
    entries_.clear();
    index_.clear();
    bytes_ = 0;
}

const ScaledCopies::Copy* ScaledCopies::find(const Key& key) {
    const auto found = index_.find(key);
    if (found == index_.end()) return nullptr;
    // Splicing moves the list node without invalidating iterators, so the index needs no update.
    // The new stamp then keeps this copy from being evicted by keep during the same draw call.
    entries_.splice(entries_.begin(), entries_, found->second);
    found->second->drawCall = drawCall_;
    return &found->second->copy;
}

const ScaledCopies::Copy* ScaledCopies::peek(const Key& key) const {
    const auto found = index_.find(key);
    return found == index_.end() ? nullptr : &found->second->copy;
}

void ScaledCopies::dropReplaced(const Key& key) {
    if (const auto old = index_.find(key); old != index_.end()) erase(old->second);
    const size_t bytes = static_cast<size_t>(key.width) * key.height * 4;
    // Keys order by texture first, so a key with only the texture set leads to that texture's
    // copies, and the loop stops at the next texture.
    for (auto it = index_.lower_bound(Key{key.texture}); it != index_.end();) {
        if (it->first.texture != key.texture) break;
        // The iterator steps on first, because erase removes the index node it stood on.
        const auto entry = (it++)->second;
        const Key& k = entry->key;
        const bool sameTexels = k.x == key.x && k.y == key.y && k.w == key.w && k.h == key.h &&
                                k.turned == key.turned && k.reverseU == key.reverseU &&
                                k.reverseV == key.reverseV && k.linear == key.linear;
        // The larger of the two sizes decides: going from 300 x 200 (240000 bytes) to 300 x 220
        // (264000) passes the 262144 limit, so the old copy goes. One used in this draw call
        // stays, since drawBlits may still hold its pointer.
        const bool resized = sameTexels && std::max(entry->bytes, bytes) >= kResizedBytes &&
                             entry->drawCall != drawCall_;
        if (k.version != key.version || resized) erase(entry);
    }
}

std::optional<ScaledCopies::Key> ScaledCopies::earlierVersionOf(const Key& key) const {
    for (auto it = index_.lower_bound(Key{key.texture}); it != index_.end(); ++it) {
        const Key& k = it->first;
        if (k.texture != key.texture) break;
        if (k.version < key.version && k.x == key.x && k.y == key.y && k.w == key.w &&
            k.h == key.h && k.width == key.width && k.height == key.height &&
            k.turned == key.turned && k.reverseU == key.reverseU && k.reverseV == key.reverseV &&
            k.linear == key.linear) {
            return k;
        }
    }
    return std::nullopt;
}

// Map keys cannot change in place, so the index node is replaced while the list node, and with it
// the texture, stays. The byte total holds because earlierVersionOf matches only equal sizes.
ScaledCopies::Copy* ScaledCopies::renew(const Key& earlier, const Key& key) {
    const auto found = index_.find(earlier);
    if (found == index_.end()) return nullptr;
    const auto entry = found->second;
    index_.erase(found);
    entry->key = key;
    entry->drawCall = drawCall_;
    index_[key] = entry;
    entries_.splice(entries_.begin(), entries_, entry);
    return &entry->copy;
}

const ScaledCopies::Copy* ScaledCopies::keep(const Key& key, Copy copy,
                                             std::weak_ptr<const Texture> owner) {
    dropReplaced(key);
    const size_t bytes = static_cast<size_t>(key.width) * key.height * 4;
    entries_.push_front({key, copy, std::move(owner), bytes, drawCall_});
    index_[key] = entries_.begin();
    bytes_ += bytes;
    // The new entry carries the current stamp, so the loop stops there at the latest and the list
    // is never emptied. A single draw call can therefore hold more than kMaxBytes.
    while (bytes_ > kMaxBytes && entries_.back().drawCall != drawCall_) {
        erase(std::prev(entries_.end()));
    }
    return &entries_.front().copy;
}

void ScaledCopies::dropDead() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        const auto entry = it++;
        if (entry->owner.expired()) erase(entry);
    }
}

void ScaledCopies::erase(Entries::iterator entry) {
    SDL_DestroyTexture(entry->copy.texture);
    bytes_ -= entry->bytes;
    // The index goes first, as its key is read from the list entry.
    index_.erase(entry->key);
    entries_.erase(entry);
}

}  // namespace engine
