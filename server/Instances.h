// Instances: who this instance is and which others are alive. Each instance holds a lease in a
// bucket whose keys live a few seconds unless written again: the lease is taken at start (refused
// when a live instance holds the same id, so two instances never share addresses or match ids)
// and renewed while the instance runs. An instance that dies stops renewing and its lease runs
// out; the others see it gone and take over what it held.
#pragma once

#include <map>
#include <set>
#include <string>

#include "server/KeyValue.h"

namespace server {

class Instances {
  public:
    // How long a lease lasts without renewal (longer than a cluster takes to elect a new leader
    // for the bucket when a node dies, so no live instance is taken for dead), and how often it is
    // renewed.
    static constexpr double kLeaseSeconds = 8;
    static constexpr double kRenewSeconds = 0.5;

    Instances(KeyValue& leases, std::string self) : leases_(leases), self_(std::move(self)) {}

    // A fresh id: eight letters and digits from the system's random source.
    static std::string generateId();
    const std::string& self() const { return self_; }

    // False when a live instance holds the id (or the bucket cannot be reached).
    bool claim();
    void renew();
    // Reads the leases again; the instances seen before that have now been missing from two
    // readings in a row, and whose lease is gone, are returned as lost.
    std::set<std::string> refresh();
    // Whether the instance holds a lease: known from the last readings, else asked.
    bool alive(const std::string& instance);

  private:
    KeyValue& leases_;
    std::string self_;
    static constexpr int kMissingReadings = 2;

    std::set<std::string> live_;
    std::map<std::string, int> missing_;  // readings in a row that missed a live instance
};

}  // namespace server
