// HostInbox: what a waiting call keeps (texts cut before they wait, latest values, folded
// progress), and hint grants folded exactly as one-by-one clamped additions.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <string>
#include <vector>

#include "game/host/GameManager.h"
#include "game/host/HintGrants.h"
#include "game/host/HostInbox.h"
#include "game/host/HostMessage.h"

namespace {

using namespace host_in;

TEST(HostInbox, TextsAreCutToWhatTheGameKeepsBeforeTheyWait) {
    HostInbox inbox;
    // One mebibyte, far above the capacity. Cutting on arrival bounds the memory that waiting
    // messages can take, whatever the host sends.
    const std::string huge(1 << 20, 'n');
    EXPECT_TRUE(inbox.addDataString(kOpponentName, huge));
    EXPECT_TRUE(inbox.addDataString(kLanguage, "en-GB-oxendict"));
    EXPECT_TRUE(inbox.addDataString(kVersion, "1.2.3-build.456"));
    // Each of the first three prices is cut on its own; a fourth is never stored.
    EXPECT_TRUE(inbox.addDataString(kPrices, std::string(100, 'a') + "|B|C|D"));
    EXPECT_TRUE(inbox.addDataString(kCountry, "KR"));
    EXPECT_TRUE(inbox.addDataString(kOpponentCountry, "../x"));
    const HostInbox::Batch batch = inbox.take();
    // The fields of a batch are optional, and one is filled when its message arrived. The expected
    // lengths are the session's capacities less the terminating zero, so applying the batch later
    // cuts nothing more: the seven bytes "en-GB-o" are what the language field holds.
    EXPECT_EQ(*batch.opponentName, std::string(GameManager::kEnemyNameCapacity - 1, 'n'));
    EXPECT_EQ(*batch.language, "en-GB-o");
    EXPECT_EQ(*batch.version, "1.2.3-bui");
    EXPECT_EQ(*batch.prices, std::string(GameManager::kPriceCapacity - 1, 'a') + "|B|C");
    // Country codes are put into their final form before they wait: "KR" becomes lower case, and
    // "../x", which is not two letters, becomes "none".
    EXPECT_EQ(*batch.country, "kr");
    EXPECT_EQ(*batch.opponentCountry, "none");
    // take() hands everything over and leaves the inbox empty, so nothing is applied twice.
    EXPECT_TRUE(inbox.empty());
}

TEST(HostInbox, AValueMessageKeepsItsLatestValue) {
    HostInbox inbox;
    // The last round is i = 999: the counter pair is 999 and 999 % 4 = 3, and the odd number sends
    // kSignedIn. The expected values below follow from that round alone.
    for (int i = 0; i < 1000; ++i) {
        inbox.addDataII(kOpponentCounter, i, i % 4);
        inbox.addDataString(kOpponentName, ("Name" + std::to_string(i)).c_str());
        inbox.addData(i % 2 ? kSignedIn : kSignedOut);
    }
    inbox.addData(kOpponentGaveUp);
    inbox.addData(kOpponentCleared);
    // An invitation carries a name too and writes the same field as kOpponentName, so "Inviter"
    // replaces "Name999" while the invitation flag is set beside it.
    inbox.addDataString(kInvitation, "Inviter");
    inbox.addStart(10, 4, 0);
    inbox.addStart(20, 3, 11);
    const HostInbox::Batch batch = inbox.take();
    EXPECT_EQ(*batch.opponentCounter, (std::pair{999, 3}));
    EXPECT_EQ(*batch.opponentName, "Inviter");
    EXPECT_TRUE(batch.invitation);
    EXPECT_EQ(*batch.signedIn, true);
    // Results share one field in which the later call wins, so kOpponentCleared replaces the
    // kOpponentGaveUp sent just before it.
    EXPECT_EQ(*batch.result, kOpponentCleared);
    EXPECT_EQ(*batch.start, (std::array<int, 3>{20, 3, 11}));
}

TEST(HostInbox, ProgressIsFoldedWithoutLoss) {
    HostInbox inbox;
    for (int i = 0; i < 100; ++i) {
        inbox.addDataII(kHintGrant, 1, 0);
        inbox.addDataII(kPurchased, host_product::kSixtyHints, 0);
        // The remainder walks through the achievement flags again and again. Repeats set a flag
        // that is already set, and all() below needs the 100 rounds to reach each flag.
        inbox.addAchievement(host_out::kFirstAchievement + i % HostInbox::kAchievementFlags);
        inbox.addDataString(kCloudDocument, R"({"multi_win": 3})");
    }
    inbox.addDataII(kPurchased, host_product::kContinue, 0);
    inbox.addDataString(kCloudDocument, R"({"multi_win": 4})");
    // This code has no flag of its own, so it is kept in otherConfirmation.
    inbox.addAchievement(host_out::kMasterScore);
    const HostInbox::Batch batch = inbox.take();
    // Unlike plain values, grants add up: each round gives 1 hint and a pack of 60, so 100 rounds
    // turn a stock of 5 into 5 + 6100 = 6105.
    EXPECT_EQ(batch.progress.hints.applyTo(5), 5 + 100 * 61);
    EXPECT_TRUE(batch.progress.continueBought);
    EXPECT_TRUE(batch.progress.achievements.all());
    EXPECT_EQ(batch.progress.otherConfirmation, host_out::kMasterScore);
    ASSERT_TRUE(batch.progress.cloud);
    EXPECT_EQ(batch.progress.cloud->wins, 4);
}

// However many documents wait, they are one set of values, the same as merging each in turn.
TEST(HostInbox, CloudDocumentsFoldIntoOne) {
    HostInbox inbox;
    CloudProgress oneByOne;
    // A fixed seed makes the sequence the same on each run with the same library, so a failure can
    // be repeated.
    std::mt19937 random(11);
    std::uniform_int_distribution<int> level(0, 1000);
    std::uniform_int_distribution<int> time(1, 5000);
    for (int i = 0; i < 300; ++i) {
        const std::string document =
            "{\"normal_clear_level\": " + std::to_string(level(random)) +
            ", \"multi_win\": " + std::to_string(i % 37) +
            ", \"timeattack_class_b\": " + std::to_string(time(random) / 10.0) + ", \"pad\": \"" +
            std::to_string(i) + "\"}";
        ASSERT_TRUE(inbox.addDataString(kCloudDocument, document));
        oneByOne.merge(*CloudProgress::parse(document));
    }
    // A document that does not parse is refused and must leave the values folded so far as they
    // were.
    EXPECT_FALSE(inbox.addDataString(kCloudDocument, "[1, 2"));
    const HostInbox::Batch batch = inbox.take();
    ASSERT_TRUE(batch.progress.cloud);
    EXPECT_EQ(batch.progress.cloud->clearLevel, oneByOne.clearLevel);
    // The best value wins, not the last: i % 37 peaks at 36, while the final round, i = 299,
    // carries just 3.
    EXPECT_EQ(batch.progress.cloud->wins, 36);
    EXPECT_EQ(batch.progress.cloud->bestTimes, oneByOne.bestTimes);
    // Guards the comparison above: if no time had been read on either side, both would hold
    // kNoTime and be equal for the wrong reason.
    EXPECT_NE(batch.progress.cloud->bestTimes[1], CloudProgress::kNoTime);
}

// The return value tells the caller whether anything was stored. Refused here are a code sent
// through the wrong entry point, an unknown code, product number 3, which does not exist, and
// documents that are too long or unreadable.
TEST(HostInbox, CallsWithoutEffectAreNotKept) {
    HostInbox inbox;
    EXPECT_FALSE(inbox.addData(kOpponentCounter));
    EXPECT_FALSE(inbox.addData(-1));
    EXPECT_FALSE(inbox.addDataII(kSignedIn, 1, 1));
    EXPECT_FALSE(inbox.addDataII(kPurchased, 3, 0));
    EXPECT_FALSE(inbox.addDataString(kPurchased, "x"));
    EXPECT_FALSE(
        inbox.addDataString(kCloudDocument, std::string(HostInbox::kCloudDocumentCap + 1, ' ')));
    EXPECT_FALSE(inbox.addDataString(kCloudDocument, "not a document"));
    EXPECT_TRUE(inbox.empty());
    std::string largest = R"({"multi_win": 4})";
    // Padding with spaces keeps the JSON valid and brings it to exactly the cap. This length is
    // accepted, while one byte more was refused above.
    largest.resize(HostInbox::kCloudDocumentCap, ' ');
    EXPECT_TRUE(inbox.addDataString(kCloudDocument, largest));
}

// The stock as the game changes it: one clamped addition per grant.
int addOneByOne(int stock, const std::vector<int>& grants) {
    for (int count : grants) {
        // The sum is formed in long long, since INT_MAX + 60 would overflow an int. Clamping after
        // each grant makes the order matter: from 5, the grants -9 and +7 give 0 and then 7, while
        // adding their sum of -2 would give 3.
        stock = static_cast<int>(
            std::clamp<long long>(static_cast<long long>(stock) + count, 0, INT_MAX));
    }
    return stock;
}

TEST(HintGrants, FoldingEqualsAddingOneByOne) {
    std::mt19937 random(7);
    // The extremes reach both clamps, and two grants of INT_MAX / 2 + 1 together just pass
    // INT_MAX. Every third round draws from this list; the other rounds use small numbers that
    // cross zero often.
    const std::vector<int> notable = {0, 1, 5, 60, -1, -9, INT_MAX, INT_MIN, INT_MAX / 2 + 1};
    const std::vector<int> stocks = {0, 5, 12, INT_MAX, -10, INT_MIN};
    std::uniform_int_distribution<int> small(-70, 70);
    std::uniform_int_distribution<std::size_t> pick(0, notable.size() - 1);
    for (int round = 0; round < 2000; ++round) {
        std::vector<int> grants;
        const int length = 1 + round % 12;
        for (int i = 0; i < length; ++i) {
            grants.push_back(round % 3 == 0 ? notable[pick(random)] : small(random));
        }
        HintGrants folded;
        // The fold is built before any stock is known and then applied to all of them, because the
        // stock may change while grants wait.
        for (int count : grants) folded.add(count);
        for (int stock : stocks) {
            ASSERT_EQ(folded.applyTo(stock), addOneByOne(stock, grants))
                << "round " << round << " stock " << stock;
        }
    }
    // With no grant, the stock comes back untouched, even below zero; the clamp belongs to adding
    // a grant.
    EXPECT_EQ(HintGrants().applyTo(-3), -3);
}

}  // namespace
