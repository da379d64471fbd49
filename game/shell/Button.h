// Button: a touchable node with a normal image, an optional pressed image and a callback; the
// layers SBLayer and SBPopup route touches to it.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "engine/node.h"
#include "engine/types.h"

namespace engine {
class Action;
}

class Button : public engine::Node {
  public:
    using Callback = std::function<void(Button*)>;

    // Images from image files (paths, not atlas frames); an empty pressed name means none. Null
    // when the normal image cannot be made (empty name or unreadable file).
    static std::unique_ptr<Button> create(std::string_view normal, Callback callback);
    static std::unique_ptr<Button> create(std::string_view normal, std::string_view click,
                                          Callback callback);
    // Ready nodes as images; null when `normal` is null. The button takes ownership of both.
    static std::unique_ptr<Button> create(std::unique_ptr<engine::Node> normal, Callback callback);
    static std::unique_ptr<Button> create(std::unique_ptr<engine::Node> normal,
                                          std::unique_ptr<engine::Node> click, Callback callback);

    // The same constructions on an existing button; false (and nothing changed) without a
    // normal image.
    bool initWithFile(std::string_view normal, std::string_view click, Callback callback);
    bool initWithNode(std::unique_ptr<engine::Node> normal, std::unique_ptr<engine::Node> click,
                      Callback callback);

    // Shows the pressed look: the pressed image when there is one, otherwise a dimmed normal
    // image (see setClick in the source for the tag rules).
    void setClick(bool pressed);
    // Replaces both images with new ones from files (an empty pressed name gives none); the
    // callback stays. When the normal image cannot be made the button keeps its current images,
    // so a constructed button never loses its face and hit area.
    void setSprite(std::string_view normal, std::string_view click);
    // Runs `first` on the normal image and `second` on the pressed image, where both exist.
    void setButtonAction(std::unique_ptr<engine::Action> first,
                         std::unique_ptr<engine::Action> second);
    // With both images: inverts their visibility and exchanges their roles.
    void swapButton();
    // The normal image's bounding box in screen coordinates: the hit rectangle.
    engine::Rect getRect() const;
    // Calls the stored callback with this button, when there is one.
    void callback();

    engine::Node* getNormal() const { return normal_; }
    engine::Node* getClick() const { return click_; }

    // Children with this tag keep their opacity when a single-image button is pressed.
    static constexpr int kTagKeepOpacity = 999;

  private:
    void setImages(std::unique_ptr<engine::Node> normal, std::unique_ptr<engine::Node> click);

    Callback callback_;
    engine::Node* normal_ = nullptr;
    engine::Node* click_ = nullptr;
};
