// CloudSave: the cloud document kept as a file in the cloud folder (a setting; by default inside
// the data directory, so the player can point it at a synced folder). A document that arrives
// is merged with the stored one so that no value is lowered. A stored file that does not parse
// is set aside as damaged; one that cannot be read (no read access, not a regular file, larger
// than any document) is set aside as unread, and merged in as soon as it can be read, so a
// value it holds is never replaced by a lower one.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "host/desktop/services/CloudDocument.h"
#include "host/desktop/services/HostContext.h"

class CloudSave {
  public:
    static constexpr const char* kFileName = "minegrid-cloud.json";
    static constexpr const char* kDefaultFolder = "cloud";
    // Appended to the file's path (with a time) for a file that could not be read.
    static constexpr const char* kUnreadSuffix = ".unread-";

    // An empty folder means kDefaultFolder inside the data directory. Removes the temporary
    // file of a write that was cut short.
    CloudSave(HostContext context, const std::string& folder);

    // Message 69: merges the document and this computer's statistics with the stored one and
    // writes the result. False when the document does not parse or the file cannot be written
    // (the stored file is then unchanged).
    bool store(std::string_view document, const CloudStatistics& local = {});
    // Merges this computer's statistics into the stored document (one without any game values
    // yet when there is none) and writes it when that changed it. False when it cannot be
    // written.
    bool storeStatistics(const CloudStatistics& local);
    // The stored document to deliver with message 70; nullopt when there is none, when it is
    // empty, or when it is damaged (then it is set aside with a message).
    std::optional<std::string> load();
    // The same document read, for the host's own members (the statistics).
    std::optional<CloudDocument> loadDocument();
    const std::string& path() const { return path_; }

  private:
    struct Stored {
        std::optional<CloudDocument> doc;
        // Unread files set aside earlier whose document is now in doc.
        std::vector<std::string> merged;
    };
    // The stored document with every unread file that can now be read merged in; doc is nullopt
    // when there is nothing (a damaged or unreadable file is set aside).
    Stored stored();
    std::optional<CloudDocument> readMain();
    // Parses, logging each refused value once per run.
    std::optional<CloudDocument> parse(std::string_view text);
    bool write(const CloudDocument& doc, const std::vector<std::string>& mergedAside);

    HostContext context_;
    std::string folder_;
    std::string path_;
    std::set<std::string> logged_;
};
