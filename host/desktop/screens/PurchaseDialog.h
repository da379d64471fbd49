// PurchaseDialog: the store's confirmation over the game: what is bought, its price, and that
// nothing is charged on the desktop. "Buy" confirms, "Cancel" or the back key declines.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "host/desktop/screens/HostScreen.h"

class PurchaseDialog : public HostScreen {
  public:
    static constexpr const char* kName = "host.store";

    // `product` names what is bought ("Five hints"), `price` is the settings' price text.
    static std::unique_ptr<PurchaseDialog> create(const std::string& product,
                                                  const std::string& price,
                                                  std::function<void()> onBuy,
                                                  std::function<void()> onCancel);

    void onBack() override;
    void onConfirm() override;

  private:
    PurchaseDialog(const std::string& product, const std::string& price,
                   std::function<void()> onBuy, std::function<void()> onCancel);
    void finish(bool bought);

    std::function<void()> onBuy_;
    std::function<void()> onCancel_;
    bool finished_ = false;
};
