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
};
