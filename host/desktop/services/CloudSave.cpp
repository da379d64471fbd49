// CloudSave: the merge on store, the checks on load, and setting aside what cannot be used.
#include "host/desktop/services/CloudSave.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "engine/file_read.h"
#include "engine/file_write.h"
#include "host/desktop/services/SafeFile.h"

namespace {

// Keeps one cloud file that is only replaced by a document merged with what could be read from it.
// Both store methods first call stored, which reads the main file, sets it aside if it is
// unusable, and folds in files set aside earlier as unread. They then merge the new values and
// pass the result to write, along with the paths of the files folded in. Loading uses the same
// stored step but writes no document.
bool isBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return std::isspace(c) != 0; });
}

}  // namespace

// Members are initialised in the order the class declares them: folder_ reads context_, and path_
// reads folder_, so that order must be kept.
CloudSave::CloudSave(HostContext context, const std::string& folder)
    : context_(std::move(context)),
      folder_(folder.empty() ? context_.dataDir + kDefaultFolder : folder),
      path_(folder_ + "/" + kFileName) {
    engine::removeLeftoverTemp(path_);
}

std::optional<CloudDocument> CloudSave::parse(std::string_view text) {
    std::vector<std::string> refused;
    std::optional<CloudDocument> doc = CloudDocument::parse(text, &refused);
    for (const std::string& line : refused) {
        // insert reports true only for a line not seen before. The line contains the refused
        // value, so the same member with a different value is logged again.
        if (logged_.insert(line).second) context_.log("cloud save: refused " + line);
    }
    return doc;
}

std::optional<CloudDocument> CloudSave::readMain() {
    const engine::FileRead file = engine::readRegularFile(path_, SafeFile::kMaxReadBytes);
    if (!file.exists()) return std::nullopt;
    if (!file.ok()) {
        // The unread suffix is what stored looks for later, so the values in this file are not
        // given up.
        const std::optional<std::string> aside =
            SafeFile::setAside(path_, context_.now(), kUnreadSuffix);
        context_.tell("the cloud save " + path_ + " " + file.error + "; " +
                      (aside ? "it was set aside as " + *aside +
                                   " and will be merged in once it "
                                   "can be read"
                             : std::string("it was left alone")) +
                      ", and your progress on this computer was kept");
        return std::nullopt;
    }
    // A blank file counts as no document: it raises no message and stays in place until a write
    // replaces it.
    if (isBlank(file.bytes)) return std::nullopt;
    std::optional<CloudDocument> doc = parse(file.bytes);
    if (doc) return doc;
    // Set aside without the unread suffix, since the bytes were read and trying again would not
    // make them parse.
    const std::optional<std::string> aside = SafeFile::setAside(path_, context_.now());
    context_.tell("the cloud save " + path_ + " was damaged; " +
                  (aside ? "it was set aside as " + *aside : std::string("it was left alone")) +
                  " and your progress on this computer was kept");
    return std::nullopt;
}

CloudSave::Stored CloudSave::stored() {
    Stored out;
    // Read before the folder is scanned, because this call may itself rename the main file to an
    // unread name.
    out.doc = readMain();
    std::error_code ec;
    const std::string prefix = std::string(kFileName) + kUnreadSuffix;
    // With ec given, a folder that does not exist yet yields no entries instead of throwing.
    for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(prefix)) continue;
        const std::string path = entry.path().string();
        // Still too large, or still unreadable: it stays aside and is tried again later.
        const engine::FileRead file = engine::readRegularFile(path, SafeFile::kMaxReadBytes);
        if (!file.ok()) continue;
        const std::optional<CloudDocument> doc =
            isBlank(file.bytes) ? std::nullopt : parse(file.bytes);
        // A file skipped here is not listed in merged, so write will not delete it.
        if (!doc) continue;
        out.doc = out.doc ? CloudDocument::merged(*out.doc, *doc) : *doc;
        out.merged.push_back(path);
    }
    return out;
}

bool CloudSave::write(const CloudDocument& doc, const std::vector<std::string>& mergedAside) {
    if (!SafeFile::makeFolder(folder_) || !SafeFile::write(path_, doc.toJson())) {
        context_.tell("cannot write the cloud save " + path_);
        return false;
    }
    // Their values are in the file now.
    for (const std::string& path : mergedAside) {
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
    return true;
}

bool CloudSave::store(std::string_view document, const CloudStatistics& local) {
    // Parsed before the stored file is touched, so a bad document causes no renaming or writing.
    std::optional<CloudDocument> incoming = parse(document);
    if (!incoming) return false;
    incoming->statistics = CloudStatistics::merged(incoming->statistics, local);
    const Stored old = stored();
    return write(old.doc ? CloudDocument::merged(*old.doc, *incoming) : *incoming, old.merged);
}

bool CloudSave::storeStatistics(const CloudStatistics& local) {
    const Stored old = stored();
    CloudDocument doc = old.doc.value_or(CloudDocument{});
    const CloudStatistics merged = CloudStatistics::merged(doc.statistics, local);
    // Files folded in force a write even when the statistics are equal, since their game values
    // may be new and they are removed only by write.
    if (old.doc && old.merged.empty() && merged == doc.statistics) return true;
    doc.statistics = merged;
    return write(doc, old.merged);
}

std::optional<CloudDocument> CloudSave::loadDocument() {
    return stored().doc;
}

std::optional<std::string> CloudSave::load() {
    const std::optional<CloudDocument> doc = loadDocument();
    if (!doc) return std::nullopt;
    // Written anew from the checked document, so refused values in the file are not passed on.
    return doc->toJson();
}
