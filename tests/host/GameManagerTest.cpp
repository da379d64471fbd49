// GameManager: defaults, text capacities with character-safe cuts, the price split, the language
// test, and a text pointer that survives the next set.
#include <gtest/gtest.h>

#include <string>

#include "game/host/GameManager.h"

namespace {

// These tests build their own sessions instead of using the shared instance, so values left by
// other tests cannot hide a changed default.
TEST(GameManagerTest, StartsWithTheSessionDefaults) {
    GameManager session;
    EXPECT_STREQ(session.getMyNationalCode(), "none");
    EXPECT_STREQ(session.getEnemyNationalCode(), "none");
    EXPECT_STREQ(session.getMyLanguageCode(), "en");
    EXPECT_STREQ(session.getEnemyName(), "Player");
    EXPECT_STREQ(session.getVersion(), "1.0.0");
    for (int slot = 0; slot < GameManager::kPriceSlots; ++slot)
        EXPECT_STREQ(session.getInappPrice(slot), "BUY");
    EXPECT_FALSE(session.isGoogleSingIn());
    EXPECT_EQ(session.getGameMode(), 0);
    EXPECT_TRUE(session.isNetwork());
    EXPECT_TRUE(session.isWin());
    EXPECT_FALSE(session.isGameFinish());
    EXPECT_FALSE(session.isReadyForStart());
    EXPECT_EQ(session.getEnemyMineCount(), 0);
    EXPECT_EQ(session.getEnemyLife(), 3);
    EXPECT_EQ(session.getMyLife(), 3);
    EXPECT_FALSE(session.isMyDie());
    EXPECT_EQ(session.getSocialBtnindex(), 0);
}

TEST(GameManagerTest, TextFieldsKeepWhatFitsAndCutWholeCharacters) {
    struct Case {
        const char* name;
        // Member pointers let one loop drive every text field through its own setter and getter,
        // so a new field needs just a new row.
        void (GameManager::*set)(const char*);
        const char* (GameManager::*get)() const;
        std::string input;
        std::string stored;
    };
    const std::string name49(49, 'n');
    // "가" is three bytes: seven of them need 21 bytes, the 10-byte version keeps three (9 bytes).
    const std::string hangul = "\xEA\xB0\x80";
    // Each capacity includes the terminating zero, so an 8-byte field keeps seven bytes and the
    // 50-byte name keeps 49. In the last row 48 letters plus a three-byte character make 51 bytes;
    // byte 49 would be the first third of that character, so the cut moves back to 48 and no
    // broken UTF-8 is stored.
    const Case cases[] = {
        {"two-letter country", &GameManager::setMyNationalCode, &GameManager::getMyNationalCode,
         "kr", "kr"},
        {"seven bytes fit", &GameManager::setEnemyNationalCode, &GameManager::getEnemyNationalCode,
         "abcdefg", "abcdefg"},
        {"eighth byte cut", &GameManager::setMyLanguage, &GameManager::getMyLanguageCode,
         "abcdefgh", "abcdefg"},
        {"49-byte name fits", &GameManager::setEnemyName, &GameManager::getEnemyName, name49,
         name49},
        {"50-byte name cut", &GameManager::setEnemyName, &GameManager::getEnemyName, name49 + "x",
         name49},
        {"nine-character version", &GameManager::setVersion, &GameManager::getVersion, "10.20.300",
         "10.20.300"},
        {"multi-byte cut at boundary", &GameManager::setVersion, &GameManager::getVersion,
         hangul + hangul + hangul + hangul, hangul + hangul + hangul},
        {"cut before a split character", &GameManager::setEnemyName, &GameManager::getEnemyName,
         std::string(48, 'n') + hangul, std::string(48, 'n')},
    };
    for (const Case& c : cases) {
        // A fresh session for each row, so a setter that did nothing would show the default and
        // not the text of the row before.
        GameManager session;
        (session.*c.set)(c.input.c_str());
        EXPECT_EQ((session.*c.get)(), c.stored) << c.name;
    }
    GameManager session;
    // Null is stored as an empty text, so the getter still returns something that can be printed.
    session.setEnemyName(nullptr);
    EXPECT_STREQ(session.getEnemyName(), "");
}

// The whole text has to equal "ko". A country code, a longer tag or another letter case does not
// count, so whoever sets the language must pass the bare lower-case code.
TEST(GameManagerTest, KoreanOnlyForLowerCaseKo) {
    struct Case {
        const char* language;
        bool korean;
    };
    for (const Case& c : {Case{"ko", true}, Case{"kr", false}, Case{"KO", false},
                          Case{"ko-KR", false}, Case{"en", false}}) {
        GameManager session;
        session.setMyLanguage(c.language);
        EXPECT_EQ(session.isKorLan(), c.korean) << c.language;
    }
}

TEST(GameManagerTest, PriceTextSplitsIntoSlotsInOrder) {
    struct Case {
        const char* text;
        const char* slots[3];
    };
    // An empty part and a missing part differ: "||" stores three empty prices, while "$0.99|$1.99"
    // never reaches slot 2 and leaves "BUY" there. Parts after the third are dropped.
    const Case cases[] = {
        {"$0.99|$1.99|$9.99", {"$0.99", "$1.99", "$9.99"}},
        {"$0.99|$1.99", {"$0.99", "$1.99", "BUY"}},
        {"$0.99", {"$0.99", "BUY", "BUY"}},
        {"||", {"", "", ""}},
        {"a|b|c|d|e", {"a", "b", "c"}},
    };
    for (const Case& c : cases) {
        GameManager session;
        session.setInappPrice(c.text);
        for (int slot = 0; slot < 3; ++slot)
            EXPECT_STREQ(session.getInappPrice(slot), c.slots[slot]) << c.text << " " << slot;
    }
    GameManager session;
    // An index outside the slots gives an empty text, not null, so a caller may print the result
    // unchecked.
    EXPECT_STREQ(session.getInappPrice(-1), "");
    EXPECT_STREQ(session.getInappPrice(3), "");
}

TEST(GameManagerTest, SocialIndexCountsCalls) {
    GameManager session;
    for (int i = 0; i < 3; ++i) session.increateSocialBtnIndex();
    EXPECT_EQ(session.getSocialBtnindex(), 3);
}

// A reader on the main thread may still hold the old pointer while the host thread sets anew.
TEST(GameManagerTest, PointerStaysIntactAcrossOneSet) {
    GameManager session;
    session.setEnemyName("first");
    const char* before = session.getEnemyName();
    session.setEnemyName("second");
    // The old text must still be readable after the new one is stored, so a set may not write over
    // the buffer last handed out. The promise covers one set; a reader that keeps the pointer
    // longer has to copy the text.
    EXPECT_STREQ(before, "first");
    EXPECT_STREQ(session.getEnemyName(), "second");
}

}  // namespace
