// ConsentHost: the host layer's two consent calls (device country, opening a page), separate from
// the numbered messages.
#pragma once

#include <string>

class ConsentHost {
  public:
    virtual ~ConsentHost() = default;
    // The device's country code, e.g. "DE"; empty or "null" when unknown.
    virtual std::string getCountry() = 0;
    virtual void openUrl(const std::string& url) = 0;
    // The text-table key of the host's own account of what it does with data, shown on the
    // consent screens in place of the packaged text; empty when the packaged text holds.
    virtual std::string privacyTextKey() const { return {}; }
};
