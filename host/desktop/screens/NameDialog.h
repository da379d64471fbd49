// NameDialog: the first sign-in: the player types the name other players will see. The name is
// checked with the profile's rules and the reason shown when it is refused.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "host/desktop/screens/HostScreen.h"

class NameDialog : public HostScreen {
  public:
    static constexpr const char* kName = "host.signin";

    // `suggested` fills the field at first (it may be empty). onDone gets the valid name.
    static std::unique_ptr<NameDialog> create(const std::string& suggested,
                                              std::function<void(const std::string&)> onDone,
                                              std::function<void()> onCancel);

    bool takesText() const override { return true; }
    void onText(std::string_view text) override;
    // Erases the last character, or the whole text while it is selected.
    void onErase() override;
    // Selects the whole text: typing replaces it, Backspace erases it.
    void onSelectAll() override;
    bool isAllSelected() const { return selected_; }
    // Escape (the back key) cancels.
    void onBack() override;
    // Signs in with the typed name, or shows why it is refused.
    void onConfirm() override;
    const std::string& text() const { return text_; }
    // The text cursor's bar, drawn after the text's end.
    const engine::Node& caret() const { return *caret_; }

  private:
    NameDialog(const std::string& suggested, std::function<void(const std::string&)> onDone,
               std::function<void()> onCancel);
    void refresh();
    void finish(const std::string* name);

    std::string text_;
    engine::Label* field_ = nullptr;
    engine::LayerColor* caret_ = nullptr;
    engine::LayerColor* selection_ = nullptr;
    bool selected_ = false;
    engine::Label* problem_ = nullptr;
    std::function<void(const std::string&)> onDone_;
    std::function<void()> onCancel_;
    bool finished_ = false;
};
