// NativeBridge: the entry points the host layer calls (numbered messages, the start message and
// the value queries), as plain C++ functions that the JNI exports and the desktop host call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// Nothing a host call changes is touched before start-up has loaded the progress: until then
// every call waits in the HostInbox, whatever its thread, and progressLoaded applies them. After
// it, a call made on the main thread takes effect at once (the start-up answers arrive inside the
// sending call, after whatever still waited); a call from another thread waits in the inbox,
// which the main thread empties at the start of the next frame (in the background, its progress
// is saved at once, see enterBackground). The value queries may be called
// from any thread at any time; before start-up they answer from the defaults.
class NativeBridge {
  public:
    // Start message: game mode, map level and maximum mine count; then, from a host whose
    // service replays the round, the seed of the round's mines in eight bytes (most significant
    // first), and optionally one byte naming the rule they are laid by (kSafeStartRule: the
    // fair-start rule, agreed with the service; otherwise plain placement). Shorter messages
    // carry no seed; bytes after the rule are ignored.
    static constexpr size_t kStartMessageBytes = 3;
    static constexpr size_t kSeededStartBytes = kStartMessageBytes + 8;
    static constexpr int8_t kSafeStartRule = 1;
    // Rows of the numbered board table a map level may name.
    static constexpr int kFirstMapLevel = 1;
    static constexpr int kLastMapLevel = 13;
    // Delay of the one-shot callbacks that build scenes and dialogs.
    static constexpr float kSceneChangeDelay = 0.01f;

    static void receiveData(int code);
    static void receiveDataII(int code, int a, int b);
    // A null text is taken as empty.
    static void receiveDataString(int code, const char* text);
    // Rejected when shorter than kStartMessageBytes.
    static void gameStart(const int8_t* bytes, size_t length);

    static int getNetworkVersion();
    // 3 in game mode 20, otherwise 4, 5 or 6 at random.
    static int getMapLevel();
    static int getMaxBomb();
    static int getMode();
    static void callbackAchievement(int number);
    // The board of the online round the last start message began is built (main thread): an
    // opponent's result that arrived since that start is applied to it now.
    static void onlineRoundBuilt();
    // The localised text of the key, or nullopt when the table has none.
    static std::optional<std::string> getStr(const char* key);

    // Start-up calls this on the main thread right after loading the progress: what waited is
    // applied, and from now on calls take effect as described above.
    static void progressLoaded();
    // Applies what waits in the inbox now (main thread only): before the progress is flushed
    // when the application goes to the background or ends.
    static void applyWaiting();
    // The application goes to the background (main thread, after its last save; it runs no game
    // code until leaveBackground): what waits is applied, and from now on a call from another
    // thread that changes the progress (grant, purchase, continue, achievement, cloud document)
    // is applied and saved before it returns. Its other effects wait for the foreground.
    static void enterBackground();
    static void leaveBackground();
    // Back to the state of a process that has not started up yet (tests of the start order).
    static void holdUntilLoaded();
};
