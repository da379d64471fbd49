// CloudSave: the merge on store, the checks on load, and setting a damaged file aside.
#include "host/desktop/services/CloudSave.h"

#include <algorithm>
#include <cctype>

#include "host/desktop/services/SafeFile.h"

// Keeps one merged document in a file. store() and load() both go through stored(), which reads
// the file and deals with damage before either uses the result. The members are initialised in
// their declared order, and this list relies on it: folder_ reads context_, as the parameter has
// been moved from by then, and path_ reads folder_.
CloudSave::CloudSave(HostContext context, const std::string& folder)
    : context_(std::move(context)),
      folder_(folder.empty() ? context_.dataDir + kDefaultFolder : folder),
      path_(folder_ + "/" + kFileName) {}

std::optional<CloudDocument> CloudSave::stored() {
    const std::optional<std::string> text = SafeFile::read(path_);
    if (!text) return std::nullopt;
    // An empty or all-whitespace file is not valid JSON, so without this test it would be reported
    // and set aside as damaged.
    const bool blank = std::all_of(text->begin(), text->end(),
                                   [](unsigned char c) { return std::isspace(c) != 0; });
    if (blank) return std::nullopt;
    std::optional<CloudDocument> doc = CloudDocument::parse(*text);
    if (doc) return doc;
    const std::optional<std::string> aside = SafeFile::setAside(path_, context_.now());
    context_.tell("the cloud save " + path_ + " was damaged; " +
                  (aside ? "it was set aside as " + *aside : std::string("it was left alone")) +
                  " and your progress on this computer was kept");
    return std::nullopt;
}

bool CloudSave::store(std::string_view document) {
    std::optional<CloudDocument> incoming = CloudDocument::parse(document);
    // Tested before stored() runs, since that call can move a damaged file: a bad incoming
    // document leaves the disk as it was.
    if (!incoming) return false;
    const std::optional<CloudDocument> old = stored();
    const CloudDocument merged = old ? CloudDocument::merged(*old, *incoming) : *incoming;
    if (!SafeFile::makeFolder(folder_) || !SafeFile::write(path_, merged.toJson())) {
        context_.tell("cannot write the cloud save " + path_);
        return false;
    }
    return true;
}

std::optional<std::string> CloudSave::load() {
    const std::optional<CloudDocument> doc = stored();
    if (!doc) return std::nullopt;
    return doc->toJson();
}
