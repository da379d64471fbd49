// Scene and Layer: the roots of what the director shows. Both are placed by their lower-left
// corner and take the design size as their content size.
#pragma once

#include "engine/node.h"

namespace engine {

class Scene : public Node {
  public:
    Scene();
};

class Layer : public Node {
  public:
    Layer();
};

}  // namespace engine
