// HintGrants: a run of hint grants and purchases folded into one change of the stock, exactly as
// adding them one by one would change it.
#pragma once

// Each grant adds its count and keeps the stock within 0 and INT_MAX. A run of such clamped
// additions is itself one: stock -> min(high, max(low, stock + sum)), so any number of waiting
// grants costs three numbers and one save when it is applied.
class HintGrants {
  public:
    void add(int count);
    // The stock after every grant added so far.
    int applyTo(int stock) const;
    bool empty() const { return !any_; }

  private:
    long long sum_ = 0;
    long long low_ = 0;
    long long high_ = 0;
    bool any_ = false;
};
