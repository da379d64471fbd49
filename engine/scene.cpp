// Scene and Layer: lower-left anchored roots sized to the design resolution.
#include "engine/scene.h"

#include "engine/director.h"

namespace engine {

Scene::Scene() {
    setAnchorPoint(Vec2{0, 0});
    setContentSize(Director::getInstance()->getVisibleSize());
}

void Scene::setWideDesign(float minWidth) {
    wideMinWidth_ = minWidth > 0 ? minWidth : 0;
}

Layer::Layer() {
    setAnchorPoint(Vec2{0, 0});
    setContentSize(Director::getInstance()->getVisibleSize());
}

}  // namespace engine
