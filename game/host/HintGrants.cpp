// HintGrants: composing clamped additions.
#include "game/host/HintGrants.h"

#include <algorithm>
#include <climits>

namespace {

// Far enough beyond the stock's range that a saturated sum still clamps the same way.
constexpr long long kSumLimit = 4LL * INT_MAX;

long long clampStock(long long value) {
    return std::clamp<long long>(value, 0, INT_MAX);
}

}  // namespace

void HintGrants::add(int count) {
    if (!any_) {
        // The first grant: min(INT_MAX, max(0, stock + count)).
        sum_ = count;
        low_ = 0;
        high_ = INT_MAX;
        any_ = true;
        return;
    }
    // clamp(min(high, max(low, x)) + c) = min(clamp(high + c), max(clamp(low + c), x + c)).
    sum_ = std::clamp(sum_ + count, -kSumLimit, kSumLimit);
    low_ = clampStock(low_ + count);
    high_ = clampStock(high_ + count);
}

int HintGrants::applyTo(int stock) const {
    if (!any_) return stock;
    return static_cast<int>(std::min(high_, std::max(low_, static_cast<long long>(stock) + sum_)));
}
