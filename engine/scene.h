// Scene and Layer: the roots of what the director shows. Both are placed by their lower-left
// corner and take the design size as their content size.
#pragma once

#include "engine/node.h"

namespace engine {

class Scene : public Node {
  public:
    Scene();

    // A scene laid out to the window's shape. Where the frame is wider than the design's
    // aspect, the design it is shown at keeps its height and widens to the frame's aspect, once
    // that makes it at least `minWidth` wide; a narrower frame shows the fixed design with bars
    // as every other scene does. 0 (the default): always the fixed design. Only a frame that
    // keeps one scale on both axes widens (a stretched frame has no bars to fill).
    void setWideDesign(float minWidth);
    float getWideDesignMinWidth() const { return wideMinWidth_; }

  private:
    float wideMinWidth_ = 0;
};

class Layer : public Node {
  public:
    Layer();
};

}  // namespace engine
