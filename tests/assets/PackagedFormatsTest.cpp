// The packaged files the game reads by fixed names: the terms texts of the Korean terms screen,
// every music track and sound effect as Ogg Vorbis, and the label font.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <pugixml.hpp>

namespace {

namespace fs = std::filesystem;
const fs::path kAssets = MINEGRID_ASSET_DIR;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream data;
    data << in.rdbuf();
    return data.str();
}

// True when the UTF-8 text holds a Hangul syllable (U+AC00 to U+D7A3: lead bytes EA to ED).
bool hasHangul(std::string_view s) {
    for (size_t i = 0; i + 2 < s.size(); ++i) {
        auto c = static_cast<unsigned char>(s[i]);
        auto c1 = static_cast<unsigned char>(s[i + 1]);
        if ((c >= 0xEB && c <= 0xEC) || (c == 0xEA && c1 >= 0xB0) || (c == 0xED && c1 < 0x9F)) {
            return true;
        }
    }
    return false;
}

TEST(TermsTexts, EveryParagraphKeyHasKoreanText) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((kAssets / "res/agree/agree_k.xml").c_str()));
    std::map<std::string, std::string> texts;
    pugi::xml_node dict = doc.child("plist").child("dict");
    for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key")) {
        pugi::xml_node value = key.next_sibling();
        EXPECT_STREQ(value.name(), "string") << key.child_value();
        texts[key.child_value()] = value.child_value();
    }
    const std::vector<std::pair<std::string, int>> groups = {{"agree_content_", 61},
                                                             {"user_content_", 20}};
    size_t expected = 0;
    for (const auto& [prefix, count] : groups) {
        expected += count;
        for (int n = 0; n < count; ++n) {
            std::string key = prefix + std::to_string(n);
            auto it = texts.find(key);
            ASSERT_NE(it, texts.end()) << key;
            EXPECT_TRUE(hasHangul(it->second)) << key << ": " << it->second;
        }
    }
    EXPECT_EQ(texts.size(), expected) << "keys beyond the ones the terms screen reads";
}

// The track and effect names, in the order of their identifiers.
const std::vector<std::string> kMusic = {"main_bgm", "bgm", "single_stage", "dark_bgm",
                                         "dark_stage_bgm"};
const std::vector<std::string> kEffects = {
    "button",   "alert",   "s_clear", "net_win",   "net_lose", "no_unlock", "no_lock",
    "item_use", "command", "flag",    "net_intro", "me_boom",  "you_boom",  "atten"};

TEST(Sounds, EveryTrackAndEffectIsAnOggVorbisFile) {
    std::vector<std::string> names = kMusic;
    names.insert(names.end(), kEffects.begin(), kEffects.end());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string bytes = readFile(kAssets / "sound/ogg" / (name + ".ogg"));
        ASSERT_GE(bytes.size(), 58u);
        EXPECT_EQ(bytes.substr(0, 4), "OggS");
        EXPECT_TRUE(bytes[5] & 0x02) << "the first page begins the stream";
        // the first packet, after the 27-byte page header and its segment table, is the
        // identification header: type 1, "vorbis", version, channels, sample rate
        const size_t packet = 27 + static_cast<unsigned char>(bytes[26]);
        ASSERT_GE(bytes.size(), packet + 16);
        EXPECT_EQ(bytes.substr(packet, 7), std::string("\x01vorbis", 7));
        const int channels = static_cast<unsigned char>(bytes[packet + 11]);
        uint32_t rate = 0;
        for (int k = 3; k >= 0; --k)
            rate = (rate << 8) | static_cast<unsigned char>(bytes[packet + 12 + k]);
        EXPECT_TRUE(channels == 1 || channels == 2) << channels;
        EXPECT_TRUE(rate == 22050 || rate == 44100 || rate == 48000) << rate;
    }
}

TEST(Fonts, LabelFontIsTrueType) {
    const std::string bytes = readFile(kAssets / "fonts/arial.ttf");
    ASSERT_GE(bytes.size(), 12u);
    EXPECT_EQ(bytes.substr(0, 4), std::string("\0\1\0\0", 4));
}

}  // namespace
