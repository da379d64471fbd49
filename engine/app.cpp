// Drawing the running scene: the step shared by the windowed app and the headless driver.
#include "engine/app.h"

#include "engine/director.h"
#include "engine/scene.h"

namespace engine {

void drawRunningScene(Renderer& renderer, Color4B background) {
    renderer.resetDrawCalls();
    renderer.setClipRect(std::nullopt);
    renderer.clear(background);
    if (Scene* scene = Director::getInstance()->getRunningScene()) {
        scene->visit(renderer, AffineTransform::identity(), 255);
    }
    renderer.setClipRect(std::nullopt);
}

}  // namespace engine
