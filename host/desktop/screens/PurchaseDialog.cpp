// PurchaseDialog: the layout of the store confirmation and its two answers.
#include "host/desktop/screens/PurchaseDialog.h"

#include <utility>

namespace {

// Lays out a fixed confirmation panel and turns a button or key press into a single call of one of
// two callbacks. Buttons, the back key and Enter all go through finish(), which closes the screen
// before it tells the caller, so the answer runs when the dialog has already been asked to go.
constexpr engine::Size kPanel{400, 330};
constexpr float kMargin = 24;
constexpr engine::Size kButton{160, 52};

}  // namespace

std::unique_ptr<PurchaseDialog> PurchaseDialog::create(const std::string& product,
                                                       const std::string& price,
                                                       std::function<void()> onBuy,
                                                       std::function<void()> onCancel) {
    return std::unique_ptr<PurchaseDialog>(
        new PurchaseDialog(product, price, std::move(onBuy), std::move(onCancel)));
}

PurchaseDialog::PurchaseDialog(const std::string& product, const std::string& price,
                               std::function<void()> onBuy, std::function<void()> onCancel)
    : HostScreen(kName, kPanel, "Store"), onBuy_(std::move(onBuy)), onCancel_(std::move(onCancel)) {
    const float width = kPanel.width - 2 * kMargin;
    float top = kPanel.height - kHeaderHeight - 20;
    addText(product, {kMargin, top}, 26, kInk, width);
    top -= 40;
    addText("Price: " + price, {kMargin, top}, 22, kInk, width);
    top -= 44;
    addText("Nothing is charged: this desktop version of the game gives it to you for free.",
            {kMargin, top}, 18, kMutedInk, width);
    // Both buttons share this centre line, at 24 + 26 = 50. Their centres lie at x 104 and 296,
    // which leaves a gap of 32 between them.
    const float row = kMargin + kButton.height / 2;
    addButton("Cancel", {kMargin + kButton.width / 2, row}, kButton, false,
              [this] { finish(false); });
    addButton("Buy", {kPanel.width - kMargin - kButton.width / 2, row}, kButton, true,
              [this] { finish(true); });
}

// The inherited version would only close the screen, and the caller would never hear that the
// purchase was declined.
void PurchaseDialog::onBack() {
    finish(false);
}

void PurchaseDialog::onConfirm() {
    finish(true);
}

void PurchaseDialog::finish(bool bought) {
    // One answer per dialog, however fast the buttons and keys come.
    if (finished_) return;
    finished_ = true;
    close();
    const std::function<void()>& answer = bought ? onBuy_ : onCancel_;
    // Either callback may be empty; calling an empty std::function would throw.
    if (answer) answer();
}
