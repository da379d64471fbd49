// ButtonMap: the button-map touch pattern that screens and popups share: a map from touchable
// node to tag, the pressed node with its dimmed look, and the tag handed to callback_btn when the
// finger is lifted on the pressed node. Each variant keeps the hit and pressing rules of the
// screens that use it.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "engine/event.h"
#include "engine/types.h"

namespace engine {
class Node;
}

// A popup built on it (an engine::ListeningLayer, which owns the listener), in short:
//
//     PausePopup::PausePopup() : buttonMap_(ButtonMap::Variant::C, *this) {
//         popup::addDimmer(*this);
//         buttonMap_.add(resumeButton, resumeButton->getTag());
//         listenForTouches(buttonMap_.makeTouchListener(
//             [this](int tag, engine::Node* node) { callback_btn(tag, node); }));
//     }
class ButtonMap {
  public:
    enum class Variant {
        // Screen point, bounding box of visible nodes, highest local z-order wins (ties: first in
        // map order), dims the node and its children for tags 2 and up; rest tag 0.
        R,
        // As R in the layer's own coordinates, visibility not tested; rest tag 1.
        A,
        // As A with the screen point.
        AScreen,
        // Layer point, centred rectangle, the first hit in map order, dims the node alone.
        B,
        // As B but the last hit wins, and the node's own tag is passed instead of the map value.
        C,
        // Layer point, bounding box when the touch begins and centred rectangle afterwards, the
        // first hit wins, dims the node and its children for every tag.
        M,
    };

    static constexpr uint8_t kPressedOpacity = 100;
    static constexpr uint8_t kNormalOpacity = 255;

    // `layer` is the screen or popup that owns the map; its transform turns screen points into
    // layer points for the variants that use them. It must outlive the map (it usually holds it).
    ButtonMap(Variant variant, const engine::Node& layer);

    // Registers a node (a child or grandchild of the layer) with its tag, or changes the tag of
    // one already registered. The map holds no ownership: a node removed from the tree must be
    // removed here too. Null is ignored.
    void add(engine::Node* node, int tag);
    void remove(engine::Node* node);
    std::optional<int> tagOf(engine::Node* node) const;

    // The three touch phases, at a point in screen coordinates. touchEnded returns the tag for
    // callback_btn when the finger was lifted on the pressed node.
    void touchBegan(engine::Vec2 screenPoint);
    void touchMoved(engine::Vec2 screenPoint);
    std::optional<int> touchEnded(engine::Vec2 screenPoint);

    // A one-touch listener, swallowing unless told otherwise, that claims every touch and calls
    // `onPress(tag, node)` when a press ends on its node. Register it when the layer enters the
    // screen (for example with Node::addEventListener) and remove it when it leaves.
    using PressHandler = std::function<void(int tag, engine::Node* node)>;
    std::unique_ptr<engine::EventListenerTouchOneByOne> makeTouchListener(PressHandler onPress,
                                                                          bool swallow = true);

    // The pressed look of the variant on `node`, at opacity `opacity` (truncated). In R and A it
    // applies only while the pressed tag is 2 or more, which keeps panels and back areas
    // registered with 0 or 1 from dimming.
    void setTouchObjectOpacity(engine::Node* node, float opacity);

    engine::Node* getPressedNode() const { return pressed_; }
    int getPressedTag() const { return pressedTag_; }
    Variant getVariant() const { return variant_; }
    // The pressed tag while no touch is under way.
    int getRestTag() const;

  private:
    struct Rules;
    static const Rules& rulesOf(Variant variant);

    engine::Vec2 toTestSpace(engine::Vec2 screenPoint) const;
    bool hits(const engine::Node& node, engine::Vec2 point, bool began) const;
    void press(engine::Node* node);
    void release();

    Variant variant_;
    const Rules& rules_;
    const engine::Node& layer_;
    // Ordered by the node's address, as the screens' maps always were.
    std::map<engine::Node*, int> tags_;
    engine::Node* pressed_ = nullptr;
    int pressedTag_;
};
