// JniConsentHost: the consent state's two host calls (device country, opening a page) through
// the static methods of the Java consent host class.
#pragma once

#include <jni.h>

#include <string>

#include "game/consent/ConsentHost.h"
#include "host/jni/JniClass.h"

class JniConsentHost : public ConsentHost {
  public:
    static constexpr const char* kHostClassPath = "com/tellune/util/GdprManager";

    explicit JniConsentHost(JavaVM* vm, std::string classPath = kHostClassPath);

    // Empty when the host method is missing or fails.
    std::string getCountry() override;
    // Nothing happens when the host method is missing.
    void openUrl(const std::string& url) override;

  private:
    JavaVM* vm_;
    JniClass hostClass_;
};
