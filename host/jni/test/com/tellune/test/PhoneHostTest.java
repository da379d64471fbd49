// PhoneHostTest: a phone host on the desktop JVM. It loads the game library, runs the game on a
// Java thread through SdlPlatform, and from other Java threads calls every entry point before
// start-up, during play and in the background; then it checks the save files. Usage:
//   PhoneHostTest <game library> <platform library> <assets> <data dir> seed|run
// "seed" is an earlier run on a fresh data directory: it leaves progress behind and checks that
// touches and the back key reach the game. "run" starts over that progress.
package com.tellune.test;

import com.tellune.util.GdprManager;
import com.tellune.utils.HostMessage.In;
import com.tellune.utils.HostMessage.Out;
import com.tellune.utils.HostMessage.Product;
import com.tellune.utils.JNIManager;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.atomic.AtomicInteger;

public final class PhoneHostTest {
    // Store keys of the progress (see the game's progress record).
    static final int kKeyHints = 0;
    static final int kKeyClearLevel = 1;
    static final int kKeyTimeB = 3;
    static final int kKeyFirstAchievement = 6;
    static final int kKeyWins = 23;
    static final int kKeyContinue = 30;
    static final int kKeyUuid = 29;

    static final int kSeedClearLevel = 37;
    static final int kSeedHints = 12;  // 5 at first start, and a grant of 7
    static final int kSeedWins = 2;
    static final int kCloudWins = 9;
    // Messages and queries sent by one everyMessage call.
    static final int kMessagesPerRound = 22;
    // Messages of one flood, in rounds of every message, from all host threads together.
    static final int kFlood = 100_000;
    static final int kFloodRounds = kFlood / kMessagesPerRound;
    static final int kHostThreads = 4;
    // What the resident memory may grow by over a flood (the JVM's heap is fixed and touched);
    // a sanitizer build, whose allocator and shadow memory grow with the threads that allocate,
    // sets its own.
    static final long kFlatKilobytes = Long.getLong("minegrid.flatKilobytes", 24 * 1024);
    static final long kTimeout = 30_000;

    static final String kHugeName = "N".repeat(1 << 20);
    // Cloud documents of 32 KiB, each different, sent in the background.
    static final int kDistinctDocuments = 2000;
    static final int kBackgroundWins = kCloudWins + 1;

    static String distinctDocument(int thread, int index) {
        String head = "{\"multi_win\": " + (index == 0 ? kBackgroundWins : 1) + ", \"pad\": \""
                      + thread + "-" + index + "-";
        return head + "x".repeat(32 * 1024 - head.length() - 2) + "\"}";
    }

    static int failures = 0;
    static String gameLibrary;
    static Path data;
    static RecordingHost host = new RecordingHost("en", "US");
    static Thread gameThread;
    static final AtomicInteger gameStatus = new AtomicInteger(Integer.MIN_VALUE);

    static void check(boolean ok, String what) {
        if (!ok) {
            failures++;
            System.err.println("FAILED: " + what);
        }
    }

    static void checkEquals(Object expected, Object actual, String what) {
        check(expected == null ? actual == null : expected.equals(actual),
              what + ": expected <" + expected + "> got <" + actual + ">");
    }

    static long started = System.currentTimeMillis();

    static void phase(String name) {
        System.out.println((System.currentTimeMillis() - started) + " ms: " + name);
    }

    static long residentKilobytes() throws IOException {
        for (String line : Files.readAllLines(Path.of("/proc/self/status"))) {
            if (line.startsWith("VmRSS:")) return Long.parseLong(line.replaceAll("[^0-9]", ""));
        }
        return -1;
    }

    static void startGame(String assets) throws InterruptedException {
        String[] arguments = {"--assets", assets, "--data", data.toString()};
        gameThread = new Thread(
            () -> gameStatus.set(SdlPlatform.runMain(gameLibrary, "SDL_main", arguments)),
            "SDLMain");
        gameThread.start();
        check(host.waitFor(Out.kPriceQuery, kTimeout), "start-up asked for the prices");
        check(SdlPlatform.isRunning(), "SDL runs once start-up has asked the host");
    }

    static void quitGame() throws InterruptedException {
        check(SdlPlatform.sendQuit(), "quit sent");
        gameThread.join(kTimeout);
        check(!gameThread.isAlive(), "the game thread ended");
        checkEquals(0, gameStatus.get(), "SDL_main's result");
    }

    // Runs the body on kHostThreads Java threads at once, each with its index.
    interface HostWork {
        void run(int thread) throws Exception;
    }

    static void onHostThreads(HostWork work) throws InterruptedException {
        List<Thread> threads = new ArrayList<>();
        List<Throwable> errors = new ArrayList<>();
        for (int t = 0; t < kHostThreads; t++) {
            final int index = t;
            Thread thread = new Thread(() -> {
                try {
                    work.run(index);
                } catch (Throwable e) {
                    synchronized (errors) {
                        errors.add(e);
                    }
                }
            }, "host-" + t);
            threads.add(thread);
            thread.start();
        }
        for (Thread thread : threads) thread.join();
        for (Throwable e : errors) check(false, "host thread failed: " + e);
    }

    // Every incoming message once, with values that do not change the progress being counted.
    static void everyMessage(int round) {
        JNIManager.receiveData(In.kOpponentGaveUp);
        JNIManager.receiveData(In.kOpponentCleared);
        JNIManager.receiveData(In.kOpponentLost);
        JNIManager.receiveData(In.kOpponentReady);
        JNIManager.receiveData(round % 2 == 0 ? In.kSignedIn : In.kSignedOut);
        JNIManager.receiveData(12345);
        JNIManager.receiveDataII(In.kOpponentCounter, round % 80, round % 4);
        JNIManager.receiveDataII(In.kPurchased, 3, 0);  // no such product: nothing
        JNIManager.receiveDataString(In.kInvitation, "Inviter " + round);
        JNIManager.receiveDataString(In.kOpponentName, round % 10 == 0 ? kHugeName : "Opp");
        JNIManager.receiveDataString(In.kOpponentCountry, round % 2 == 0 ? "kr" : "../../x");
        JNIManager.receiveDataString(In.kCountry, "us");
        JNIManager.receiveDataString(In.kLanguage, "en");
        JNIManager.receiveDataString(In.kVersion, "2.0.1-" + round);
        JNIManager.receiveDataString(In.kPrices, "$0.99|$1.99|$9.99");
        JNIManager.receiveDataString(In.kCloudDocument, "{\"multi_win\": 1}");
        JNIManager.receiveDataString(In.kCloudDocument, null);
        JNIManager.getMapLevel();
        JNIManager.getMode();
        JNIManager.getMaxBomb();
        JNIManager.getNetworkVersion();
        JNIManager.getStr("QUIT_APPLICATION");
    }

    static void seed(String assets) throws Exception {
        startGame(assets);
        check(host.waitFor(Out.kSplashDone, kTimeout), "the splash handed over");
        check(host.waitFor(Out.kScreenShown, kTimeout), "the tips screen was shown");
        // The tips screen's "more" button, then the back key, which leads past the tips.
        check(SdlPlatform.sendTap(60f / 480f, (800f - 45f) / 800f), "tap handled");
        check(host.waitFor(Out.kMoreGames, kTimeout), "a touch reached the more button");
        host.takeSent();
        check(SdlPlatform.sendBackKey(), "back key handled");
        check(host.waitFor(Out.kScreenShown, kTimeout), "the back key led to the main menu");

        JNIManager.receiveDataString(In.kCloudDocument,
                                     "{\"normal_clear_level\": " + kSeedClearLevel
                                         + ", \"multi_win\": " + kSeedWins
                                         + ", \"timeattack_class_b\": 55.5}");
        JNIManager.receiveDataII(In.kHintGrant, kSeedHints - 5, 0);
        JNIManager.callbackAchievement(Out.kFirstAchievement);
        quitGame();

        SaveFiles saved = SaveFiles.read(data);
        checkEquals(kSeedClearLevel, saved.ints.get(kKeyClearLevel), "seeded clear level");
        // The main menu may add a daily reward of its own.
        check(saved.ints.get(kKeyHints) >= kSeedHints, "seeded hints " + saved.ints.get(kKeyHints));
        checkEquals(kSeedWins, saved.ints.get(kKeyWins), "seeded wins");
        checkEquals(true, saved.bools.get(kKeyFirstAchievement), "seeded achievement");
        checkEquals(36, saved.strings.getOrDefault(kKeyUuid, "").length(), "seeded identifier");
    }

    static void run(String assets) throws Exception {
        SaveFiles before = SaveFiles.read(data);
        String untouched = SaveFiles.fingerprint(data);
        AtomicInteger grants = new AtomicInteger();

        // Before start-up: everything waits, queries answer from the defaults, nothing is saved.
        onHostThreads(thread -> {
            everyMessage(thread);
            JNIManager.receiveDataII(In.kHintGrant, 3, 0);
            grants.addAndGet(3);
            JNIManager.receiveDataII(In.kPurchased, Product.kFiveHints, 0);
            grants.addAndGet(5);
            JNIManager.callbackAchievement(Out.kFirstAchievement + 1 + thread);
            JNIManager.receiveDataString(In.kCloudDocument,
                                         "{\"multi_win\": " + kCloudWins + "}");
            JNIManager.gameStart(new byte[] {20, 3, 11});
        });
        checkEquals(0, JNIManager.getMode(), "mode before start-up");
        checkEquals(null, JNIManager.getStr("QUIT_APPLICATION"), "no texts before start-up");
        int level = JNIManager.getMapLevel();
        check(level >= 4 && level <= 6, "map level before start-up " + level);
        checkEquals(untouched, SaveFiles.fingerprint(data), "save files before start-up");
        phase("held before start-up");

        startGame(assets);
        long deadline = System.currentTimeMillis() + kTimeout;
        while (JNIManager.getMode() != 20 && System.currentTimeMillis() < deadline) {
            Thread.sleep(5);
        }
        checkEquals(20, JNIManager.getMode(), "the start message held through start-up");
        check(JNIManager.getStr("QUIT_APPLICATION") != null, "texts after start-up");
        phase("started");

        // During play: the flood from every host thread, with the memory watched.
        onHostThreads(thread -> {
            for (int i = 0; i < kFloodRounds / kHostThreads; i++) everyMessage(i);
        });
        long playBase = residentKilobytes();
        onHostThreads(thread -> {
            for (int i = thread; i < kFloodRounds; i += kHostThreads) {
                everyMessage(i);
                if (i % 10 == 0) {
                    JNIManager.receiveDataII(In.kHintGrant, 1, 0);
                    grants.incrementAndGet();
                }
                if (i % 100 == 0) JNIManager.callbackAchievement(Out.kFirstAchievement + 5);
            }
        });
        long playGrowth = residentKilobytes() - playBase;
        phase("flood during play: resident memory " + playBase + " kB, grew " + playGrowth + " kB");
        check(playGrowth < kFlatKilobytes, "resident memory grew by " + playGrowth
                                               + " kB over the flood during play");

        // In the background the frame loop stops: what arrives waits, in bounded memory.
        check(SdlPlatform.sendBackground(), "background handled");
        SaveFiles flushed = SaveFiles.read(data);
        checkEquals(before.ints.get(kKeyHints) + grants.get(), flushed.ints.get(kKeyHints),
                    "hints flushed on entering the background");
        int modeInBackground = JNIManager.getMode();
        long backgroundBase = residentKilobytes();
        onHostThreads(thread -> {
            for (int i = thread; i < kFloodRounds; i += kHostThreads) {
                everyMessage(i);
                // Each grant is saved before its call returns here, so there are fewer of them.
                if (i % 100 == 0) {
                    JNIManager.receiveDataII(In.kHintGrant, 1, 0);
                    grants.incrementAndGet();
                    JNIManager.receiveDataII(In.kPurchased, Product.kContinue, 0);
                    JNIManager.callbackAchievement(Out.kFirstAchievement + 6 + i / 100 % 10);
                }
            }
            // Distinct large documents: all of them held would be far more than the growth allowed.
            for (int i = 0; i < kDistinctDocuments / kHostThreads; i++) {
                JNIManager.receiveDataString(In.kCloudDocument, distinctDocument(thread, i));
            }
            JNIManager.gameStart(new byte[] {10, 4, 0});
        });
        long backgroundGrowth = residentKilobytes() - backgroundBase;
        // A phone may end a background application without notice: each call's progress is on
        // disk once the call has returned.
        SaveFiles inBackground = SaveFiles.read(data);
        checkEquals(before.ints.get(kKeyHints) + grants.get(), inBackground.ints.get(kKeyHints),
                    "hints saved in the background");
        checkEquals(true, inBackground.bools.get(kKeyContinue), "continue saved in the background");
        checkEquals(kBackgroundWins, inBackground.ints.get(kKeyWins),
                    "cloud document saved in the background");
        phase("flood in the background: resident memory " + backgroundBase + " kB, grew "
              + backgroundGrowth + " kB");
        check(backgroundGrowth < kFlatKilobytes, "resident memory grew by " + backgroundGrowth
                                                     + " kB over the flood in the background");
        checkEquals(modeInBackground, JNIManager.getMode(), "a start message waits in the background");

        check(SdlPlatform.sendForeground(), "foreground handled");
        deadline = System.currentTimeMillis() + kTimeout;
        while (JNIManager.getMode() != 10 && System.currentTimeMillis() < deadline) {
            Thread.sleep(5);
        }
        checkEquals(10, JNIManager.getMode(), "the waiting start message after the foreground");
        quitGame();
        phase("ended");

        SaveFiles after = SaveFiles.read(data);
        checkEquals(before.ints.get(kKeyHints) + grants.get(), after.ints.get(kKeyHints),
                    "hints: the stored ones and every grant, each once");
        checkEquals(kSeedClearLevel, after.ints.get(kKeyClearLevel), "clear level kept");
        check(after.ints.get(kKeyWins) >= kCloudWins, "wins merged from the cloud document");
        checkEquals(55.5f, after.floats.get(kKeyTimeB), "best time kept");
        checkEquals(before.strings.get(kKeyUuid), after.strings.get(kKeyUuid), "identifier kept");
        checkEquals(true, after.bools.get(kKeyContinue), "continue bought in the background");
        for (int flag = 0; flag <= 15; flag++) {
            checkEquals(true, after.bools.get(kKeyFirstAchievement + flag),
                        "achievement " + (Out.kFirstAchievement + flag));
        }
    }

    public static void main(String[] args) throws Exception {
        gameLibrary = args[0];
        System.load(args[1]);
        data = Path.of(args[3]);
        // The first call at all: JNIManager loads the game library itself.
        checkEquals(0, JNIManager.getMode(), "mode before anything was loaded");
        JNIManager.setHost(host);
        GdprManager.setPlatform(new GdprManager.Platform() {
            @Override
            public String country() {
                return "US";
            }

            @Override
            public void openUrl(String url) {}
        });
        if (args[4].equals("seed")) {
            seed(args[2]);
        } else {
            run(args[2]);
        }
        if (failures > 0) {
            System.err.println(failures + " check(s) failed");
            System.exit(1);
        }
        System.out.println("ok");
    }
}
