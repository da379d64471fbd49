// HostFiles: the generation in the profile's name and the cloud document's win count, read back
// through the same classes, which also set aside a file they cannot read.
#include "tests/crash/HostFiles.h"

#include <algorithm>
#include <cstdlib>

namespace {

// One generation is kept in two places, the profile's name and the cloud document's wins, and read
// back by the two helpers below. load() creates the profile and cloud objects that save() writes
// through, so it has to run first. check() opens its own pair on the directory, so it judges what
// is on disk and not what the members hold.
HostContext contextFor(const std::string& dir, std::vector<std::string>* messages) {
    HostContext context;
    context.dataDir = dir;
    if (messages) context.report = [messages](const std::string& m) { messages->push_back(m); };
    return context;
}

// "G12" gives 12; a name without the G, such as one not yet set by save(), gives 0.
long generationOfName(const LocalProfile& profile) {
    const std::string& name = profile.name();
    return name.starts_with("G") ? std::strtol(name.c_str() + 1, nullptr, 10) : 0;
}

long winsOf(CloudSave& cloud) {
    const std::optional<std::string> text = cloud.load();
    const std::optional<CloudDocument> doc =
        text ? CloudDocument::parse(*text) : std::optional<CloudDocument>();
    return doc ? doc->wins : 0;
}

}  // namespace

long HostFiles::load(const std::string& dir) {
    const HostContext context = contextFor(dir, nullptr);
    profile_ = std::make_unique<LocalProfile>(context);
    cloud_ = std::make_unique<CloudSave>(context, "");
    // The name is saved before the wins, so a kill in between can leave 8 and 7. Taking the larger
    // keeps the numbering from going back.
    return std::max(generationOfName(*profile_), winsOf(*cloud_));
}

void HostFiles::save(long generation) {
    std::string reason;
    profile_->setName("G" + std::to_string(generation), &reason);
    CloudDocument doc;
    doc.wins = static_cast<int>(generation);
    cloud_->store(doc.toJson());
}

void HostFiles::check(const std::string& dir, long atLeast,
                      std::vector<std::string>& problems) const {
    std::vector<std::string> messages;
    const HostContext context = contextFor(dir, &messages);
    const LocalProfile profile(context);
    CloudSave cloud(context, "");
    const long name = generationOfName(profile);
    const long wins = winsOf(cloud);
    // Whatever the two classes report while reading counts as a problem, even when the generation
    // is recent enough.
    for (const auto& message : messages) problems.push_back(message);
    if (name < atLeast) {
        problems.push_back(std::string(LocalProfile::kFileName) + ": generation " +
                           std::to_string(name) + ", saved " + std::to_string(atLeast));
    }
    if (wins < atLeast) {
        problems.push_back(std::string(CloudSave::kFileName) + ": generation " +
                           std::to_string(wins) + ", saved " + std::to_string(atLeast));
    }
}
