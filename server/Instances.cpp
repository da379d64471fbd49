// Instances: the lease keys ("i.<id>") and the readings of who holds one.
#include "server/Instances.h"

#include <random>

namespace server {

namespace {

std::string leaseKey(const std::string& id) {
    return "i." + id;
}

}  // namespace

std::string Instances::generateId() {
    static constexpr std::string_view kAlphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device device;
    std::string id;
    for (int i = 0; i < 8; ++i) id += kAlphabet[device() % kAlphabet.size()];
    return id;
}

bool Instances::claim() {
    if (!leases_.create(leaseKey(self_), self_)) return false;
    live_.insert(self_);
    return true;
}

void Instances::renew() {
    leases_.put(leaseKey(self_), self_);
}

std::set<std::string> Instances::refresh() {
    std::set<std::string> reading;
    for (const KvEntry& entry : leases_.list("i.*")) reading.insert(entry.key.substr(2));
    // A reading that misses this instance's own lease is no reading (the bucket was out of
    // reach or the listing was cut short): nobody is declared lost on it.
    if (!reading.contains(self_)) return {};
    for (const std::string& id : reading) {
        live_.insert(id);
        missing_.erase(id);
    }
    std::set<std::string> lost;
    for (const std::string& id : live_) {
        if (reading.contains(id) || ++missing_[id] < kMissingReadings) continue;
        if (!leases_.get(leaseKey(id)) && !leases_.unreachable()) lost.insert(id);
    }
    for (const std::string& id : lost) {
        live_.erase(id);
        missing_.erase(id);
    }
    return lost;
}

bool Instances::alive(const std::string& instance) {
    if (live_.contains(instance)) return true;
    if (!leases_.get(leaseKey(instance))) return false;
    live_.insert(instance);
    return true;
}

}  // namespace server
