// The record writer over a scripted broker: lines wait for the records saved before them, writes
// go one per record at a time with the revision last stored, unanswered writes are sent again, and
// another instance's write of a record fences this one.
#include "server/RecordWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using server::WriteResult;
using Lines = std::vector<std::string>;

struct Published {
    std::string key;
    std::optional<std::string> value;
    std::uint64_t revision;
    bool operator==(const Published&) const = default;
};

class RecordWriterTest : public ::testing::Test {
  protected:
    // Saves a record and holds one line behind it, as one request of the core does.
    void request(const std::string& key, const std::string& value, const std::string& line) {
        writer.save(key, &value);
        writer.hold("mg.gw.a.1", line);
        writer.commit();
    }
    void say(const std::string& line) {
        writer.hold("mg.gw.a.1", line);
        writer.commit();
    }
    Lines sent() {
        Lines out = std::move(sent_);
        sent_.clear();
        return out;
    }
    std::vector<Published> published() {
        std::vector<Published> out = std::move(published_);
        published_.clear();
        return out;
    }

    // A writer over this scripted broker.
    std::unique_ptr<server::RecordWriter> make() {
        return std::make_unique<server::RecordWriter>(
            [this](const std::string& key, const std::string* value, std::uint64_t revision) {
                if (refuse) return false;
                published_.push_back(
                    {key, value ? std::optional<std::string>(*value) : std::nullopt, revision});
                return true;
            },
            [this](const std::string&, bool* ok) {
                *ok = reachable;
                return stored;
            },
            [this](const std::string&, const std::string& line) { sent_.push_back(line); });
    }

    bool reachable = true;
    bool refuse = false;                    // the broker cannot even be sent to
    std::optional<server::KvEntry> stored;  // what a read of the bucket finds
    std::unique_ptr<server::RecordWriter> owned = make();
    server::RecordWriter& writer = *owned;

  private:
    Lines sent_;
    std::vector<Published> published_;
};

TEST_F(RecordWriterTest, ALineGoesOutOnceTheRecordsSavedBeforeItAreStored) {
    request("match.x", "v1", "start");
    EXPECT_EQ(published(), (std::vector<Published>{{"match.x", "v1", 0}})) << "a new record";
    EXPECT_TRUE(sent().empty());
    writer.acknowledged("match.x", WriteResult::kStored, 5);
    EXPECT_EQ(sent(), Lines{"start"});
    say("pong");
    EXPECT_EQ(sent(), Lines{"pong"}) << "nothing waits: at once";

    // Changes made while a write is on its way go together as the next one.
    request("match.x", "v2", "counter");
    request("match.x", "v3", "won");
    EXPECT_EQ(published(), (std::vector<Published>{{"match.x", "v2", 5}}));
    writer.acknowledged("match.x", WriteResult::kStored, 7);
    EXPECT_EQ(published(), (std::vector<Published>{{"match.x", "v3", 7}}));
    EXPECT_EQ(sent(), Lines{"counter"});
    writer.acknowledged("match.x", WriteResult::kStored, 9);
    EXPECT_EQ(sent(), Lines{"won"});

    // Lines keep their order even when a later record is stored first.
    request("match.y", "y1", "y-start");
    request("match.z", "z1", "z-start");
    say("queued");
    writer.acknowledged("match.z", WriteResult::kStored, 11);
    EXPECT_TRUE(sent().empty());
    writer.acknowledged("match.y", WriteResult::kStored, 10);
    EXPECT_EQ(sent(), (Lines{"y-start", "z-start", "queued"}));

    // A closed match is removed on its last revision.
    writer.save("match.x", nullptr);
    say("left");
    EXPECT_EQ(published(),
              (std::vector<Published>{
                  {"match.y", "y1", 0}, {"match.z", "z1", 0}, {"match.x", std::nullopt, 9}}));
    writer.acknowledged("match.x", WriteResult::kStored, 12);
    EXPECT_EQ(sent(), Lines{"left"});
    EXPECT_EQ(writer.waiting(), 0u);
}

TEST_F(RecordWriterTest, AWriteLeftUnansweredIsSentAgainOnTheSameRevision) {
    writer.known("match.x", 40);  // taken over: the record as the other instance left it
    refuse = true;
    request("match.x", "v1", "reconnecting");
    refuse = false;
    EXPECT_TRUE(published().empty());
    writer.retry();
    EXPECT_EQ(published(), (std::vector<Published>{{"match.x", "v1", 40}}));
    writer.acknowledged("match.x", WriteResult::kFailed, 0);
    EXPECT_TRUE(sent().empty());
    writer.retry();
    EXPECT_EQ(published(), (std::vector<Published>{{"match.x", "v1", 40}}));
    writer.acknowledged("match.x", WriteResult::kStored, 41);
    EXPECT_EQ(sent(), Lines{"reconnecting"});
    EXPECT_FALSE(writer.fenced());
}

TEST_F(RecordWriterTest, AnotherInstancesWriteOfTheRecordFencesThisOne) {
    struct Case {
        const char* what;
        WriteResult answer;
        std::optional<server::KvEntry> stored;  // what a read finds after a duplicate
        bool fenced;
    };
    const Case cases[] = {
        {"the record moved on from the revision", WriteResult::kConflict,
         server::KvEntry{"match.x", "theirs", 6}, true},
        {"moved on by its own first sending", WriteResult::kConflict,
         server::KvEntry{"match.x", "v2", 6}, false},
        {"a duplicate of another's write", WriteResult::kDuplicate,
         server::KvEntry{"match.x", "theirs", 6}, true},
        {"a duplicate of its own write sent again", WriteResult::kDuplicate,
         server::KvEntry{"match.x", "v2", 6}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        owned = make();
        server::RecordWriter& w = *owned;
        const std::string v1 = "v1";
        const std::string v2 = "v2";
        w.save("match.x", &v1);
        w.commit();
        w.acknowledged("match.x", WriteResult::kStored, 5);
        w.save("match.x", &v2);
        w.hold("mg.gw.a.1", "won");
        w.commit();
        published();
        w.acknowledged("match.x", c.answer, 6);
        // While the write that came first is not stored, the write goes again on its revision.
        stored = server::KvEntry{"match.x", "v1", 5};
        w.retry();
        EXPECT_FALSE(w.fenced());
        w.retry();
        EXPECT_EQ(published(), (std::vector<Published>{{"match.x", "v2", 5}}));
        w.acknowledged("match.x", c.answer, 6);
        stored = c.stored;
        w.retry();
        EXPECT_EQ(w.fenced(), c.fenced);
        EXPECT_EQ(sent(), c.fenced ? Lines{} : Lines{"won"});
        // A fenced instance tells nobody anything any more, and writes nothing.
        w.hold("mg.gw.a.1", "counter");
        w.commit();
        const std::string v3 = "v3";
        w.save("match.x", &v3);
        EXPECT_EQ(sent(), c.fenced ? Lines{} : Lines{"counter"});
        const std::vector<Published> next = {{"match.x", "v3", 6}};
        EXPECT_EQ(published(), c.fenced ? std::vector<Published>{} : next);
    }
}

}  // namespace
