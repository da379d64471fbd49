// RecordWriter: tickets for saves, lines released in order once the saves before them are stored.
#include "server/RecordWriter.h"

namespace server {

void RecordWriter::known(const std::string& key, std::uint64_t revision) {
    const std::lock_guard lock(mutex_);
    Entry& entry = entries_[key];
    if (!entry.sent) entry.revision = revision;
}

void RecordWriter::save(const std::string& key, const std::string* value) {
    const std::lock_guard lock(mutex_);
    if (fenced_) return;
    auto found = entries_.find(key);
    // A match that closed before anything of it was written needs no removal.
    if (!value &&
        (found == entries_.end() || (found->second.revision == 0 && !found->second.sent))) {
        if (found != entries_.end()) entries_.erase(found);
        return;
    }
    Entry& entry = found == entries_.end() ? entries_[key] : found->second;
    const std::uint64_t ticket = ++lastTicket_;
    unstored_.insert(ticket);
    std::optional<std::string> text = value ? std::optional<std::string>(*value) : std::nullopt;
    if (!entry.sent) {
        entry.sent = Write{std::move(text), {ticket}};
        send(key, entry);
    } else if (entry.next) {
        entry.next->value = std::move(text);
        entry.next->tickets.push_back(ticket);
    } else {
        entry.next = Write{std::move(text), {ticket}};
    }
}

void RecordWriter::hold(const std::string& address, const std::string& line) {
    const std::lock_guard lock(mutex_);
    if (!fenced_) staged_.emplace_back(address, line);
}

void RecordWriter::commit() {
    const std::lock_guard lock(mutex_);
    for (auto& [address, line] : staged_) lines_.push_back({lastTicket_, address, std::move(line)});
    staged_.clear();
    release();
}

void RecordWriter::acknowledged(const std::string& key, WriteResult result,
                                std::uint64_t revision) {
    const std::lock_guard lock(mutex_);
    const auto found = entries_.find(key);
    if (fenced_ || found == entries_.end() || !found->second.sent) return;
    Entry& entry = found->second;
    switch (result) {
        case WriteResult::kStored:
            return stored(key, entry, revision);
        case WriteResult::kDuplicate:
            entry.duplicate = true;
            return;
        case WriteResult::kConflict:
            // A write sent again after its first answer was lost finds its own first one stored
            // as well: the stored record tells whose write moved the key on.
            entry.duplicate = true;
            return;
        case WriteResult::kFailed:
            entry.resend = true;
            return;
    }
}

void RecordWriter::retry() {
    std::vector<std::string> doubtful;
    {
        const std::lock_guard lock(mutex_);
        if (fenced_) return;
        for (auto& [key, entry] : entries_) {
            if (entry.sent && entry.resend) send(key, entry);
            if (entry.sent && entry.duplicate) doubtful.push_back(key);
        }
    }
    // A write refused as a duplicate or for a moved revision may have been refused for its own
    // first sending: the stored record tells whose write it was. The bucket is read without the
    // lock, which the broker's answers need meanwhile.
    for (const std::string& key : doubtful) {
        bool reachable = true;
        const std::optional<KvEntry> stored = read_(key, &reachable);
        const std::lock_guard lock(mutex_);
        const auto found = entries_.find(key);
        if (!reachable || fenced_ || found == entries_.end() || !found->second.sent ||
            !found->second.duplicate) {
            continue;
        }
        Entry& entry = found->second;
        const std::optional<std::string>& mine = entry.sent->value;
        if (!mine && !stored) {
            this->stored(key, entry, 0);
        } else if (mine && stored && stored->value == *mine) {
            this->stored(key, entry, stored->revision);
        } else if (stored && stored->revision > entry.revision) {
            fence();
        } else {
            // The write that came first is not stored (yet, or ever: a leader that died had
            // accepted it): sent again, which its id keeps from being stored twice.
            entry.resend = true;
        }
    }
}

bool RecordWriter::fenced() const {
    const std::lock_guard lock(mutex_);
    return fenced_;
}

std::size_t RecordWriter::waiting() const {
    const std::lock_guard lock(mutex_);
    std::size_t count = 0;
    for (const auto& [key, entry] : entries_) count += entry.sent ? 1 : 0;
    return count;
}

void RecordWriter::send(const std::string& key, Entry& entry) {
    entry.resend = false;
    entry.duplicate = false;
    const std::string* value = entry.sent->value ? &*entry.sent->value : nullptr;
    if (!publish_(key, value, entry.revision)) entry.resend = true;
}

void RecordWriter::stored(const std::string& key, Entry& entry, std::uint64_t revision) {
    entry.revision = revision;
    for (const std::uint64_t ticket : entry.sent->tickets) unstored_.erase(ticket);
    const bool removed = !entry.sent->value;
    entry.sent.reset();
    if (entry.next) {
        entry.sent = std::move(entry.next);
        entry.next.reset();
        send(key, entry);
    } else if (removed) {
        entries_.erase(key);
    }
    release();
}

void RecordWriter::fence() {
    fenced_ = true;
    staged_.clear();
    lines_.clear();
}

void RecordWriter::release() {
    while (!lines_.empty() && (unstored_.empty() || *unstored_.begin() > lines_.front().after)) {
        send_(lines_.front().address, lines_.front().line);
        lines_.pop_front();
    }
}

}  // namespace server
