// CloudSave: the cloud document kept as a file in the cloud folder (a setting; by default inside
// the data directory, so the player can point it at a synced folder). A document that arrives
// is merged with the stored one so that no value is lowered; a damaged file is set aside.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/desktop/services/CloudDocument.h"
#include "host/desktop/services/HostContext.h"

class CloudSave {
  public:
    static constexpr const char* kFileName = "minegrid-cloud.json";
    static constexpr const char* kDefaultFolder = "cloud";

    // An empty folder means kDefaultFolder inside the data directory.
    CloudSave(HostContext context, const std::string& folder);

    // Message 69: merges the document with the stored one and writes the result. False when the
    // document does not parse or the file cannot be written (the stored file is then unchanged).
    bool store(std::string_view document);
    // The stored document to deliver with message 70; nullopt when there is none, when it is
    // empty, or when it is damaged (then it is set aside with a message).
    std::optional<std::string> load();
    const std::string& path() const { return path_; }

  private:
    // The stored document; nullopt when missing, empty or damaged (damaged: set aside).
    std::optional<CloudDocument> stored();

    HostContext context_;
    std::string folder_;
    std::string path_;
};
