// ListeningLayer: the key target of the running scene and the listeners a layer owns.
#include "engine/listening_layer.h"

#include <utility>
#include <vector>

#include "engine/director.h"

namespace engine {

ListeningLayer::ListeningLayer(Keys keys) : takesKeys_(keys == Keys::kTaken) {
    if (!takesKeys_) return;
    auto listener = std::make_unique<EventListenerKeyboard>();
    listener->onKeyReleased = [this](KeyCode key) {
        // Every key-taking layer on screen hears the key; only the target acts on it.
        if (keyTarget() != this) return;
        if (onKeyReleased(key)) EventDispatcher::getInstance()->stopPropagation();
    };
    addEventListener(std::move(listener));
}

ListeningLayer* ListeningLayer::keyTarget() {
    const Scene* scene = Director::getInstance()->getRunningScene();
    return scene ? lastKeyTaker(*scene, nullptr) : nullptr;
}

// In the order Node::visit draws: the children below zero, the node, then the others.
ListeningLayer* ListeningLayer::lastKeyTaker(const Node& node, ListeningLayer* found) {
    const std::vector<Node*>& children = node.getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) {
        found = lastKeyTaker(*children[i], found);
    }
    auto* layer = dynamic_cast<ListeningLayer*>(const_cast<Node*>(&node));
    if (layer && layer->takesKeys_ && node.isRunning()) found = layer;
    for (; i < children.size(); ++i) found = lastKeyTaker(*children[i], found);
    return found;
}

bool ListeningLayer::onKeyReleased(KeyCode key) {
    if (key != KeyCode::Back) return false;
    onBackKey();
    return true;
}

void ListeningLayer::onBackKey() {}

void ListeningLayer::listenForTouches(std::unique_ptr<EventListenerTouchOneByOne> listener) {
    addEventListener(std::move(listener));
}

}  // namespace engine
