// CsLayer: the reference screen of the button-map pattern. Screens written from it register
// their touchable nodes with a tag and override callback_btn with their actions.
#pragma once

#include "engine/listening_layer.h"
#include "game/shell/ButtonMap.h"

class CsLayer : public engine::ListeningLayer {
  public:
    CsLayer();

    // The button map; register nodes of this layer's subtree with their tags (2 and up dim
    // while pressed; 0 and 1 are touch areas without a pressed look).
    ButtonMap& buttons() { return buttons_; }
    // Dims the node and its direct children to `opacity` while the pressed tag is 2 or more.
    void setTouchObjectOpacity(engine::Node* node, float opacity);
    // The action for a press that ended on a node, with its tag; the back key passes 2.
    virtual void callback_btn(int tag);
    // The back key reaches the screen only while no popup is open over it.
    void onBackKey() override;

    // The tag the back key passes to callback_btn.
    static constexpr int kTagBackKey = 2;

  private:
    ButtonMap buttons_;
};
