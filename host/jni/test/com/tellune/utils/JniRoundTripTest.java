// JniRoundTripTest: drives the native library through the real JNI boundary. Usage:
//   JniRoundTripTest <library> entry                 the production library's entry points
//   JniRoundTripTest <library> roundtrip <fixtures>  the test library: both directions
package com.tellune.utils;

import java.util.List;

public final class JniRoundTripTest {
    // Test hooks, present only in the round-trip test library.
    static native void useTextFiles(String directory);
    static native String enemyName();
    static native void sendAllForms(String text);
    static native void sendFromNativeThread(int msg);
    static native void sendThrough(String classPath);
    static native void stepFrame();
    static native String consentCountry();
    static native void openConsentPage(String url);

    private static int failures = 0;

    private static void check(boolean ok, String what) {
        if (!ok) {
            failures++;
            System.err.println("FAILED: " + what);
        }
    }

    private static void checkEquals(Object expected, Object actual, String what) {
        check(expected == null ? actual == null : expected.equals(actual),
              what + ": expected <" + expected + "> got <" + actual + ">");
    }

    // Every entry point binds, and the queries answer as the protocol says.
    private static void entryPoints() {
        checkEquals(0, JNIManager.getNetworkVersion(), "getNetworkVersion");
        checkEquals(0, JNIManager.getMaxBomb(), "getMaxBomb");

        JNIManager.gameStart(new byte[] {20, 3, 11});
        checkEquals(20, JNIManager.getMode(), "mode after the start message");
        checkEquals(3, JNIManager.getMapLevel(), "map level in mode 20");
        JNIManager.gameStart(new byte[] {10, 4});
        JNIManager.gameStart(null);
        checkEquals(20, JNIManager.getMode(), "a short start message is rejected");
        JNIManager.gameStart(new byte[] {0, 4, 0, 99});
        checkEquals(0, JNIManager.getMode(), "a long start message is read for three bytes");
        for (int i = 0; i < 50; i++) {
            int level = JNIManager.getMapLevel();
            check(level >= 4 && level <= 6, "map level " + level + " outside 4..6");
        }

        checkEquals(null, JNIManager.getStr("NO_FILE_DEFINES_THIS"), "text of an unknown key");
        checkEquals(null, JNIManager.getStr(null), "text of a null key");
        JNIManager.receiveData(9);
        JNIManager.receiveData(12345);
        JNIManager.receiveDataII(74, 3, 0);
        JNIManager.receiveDataString(70, null);
        JNIManager.callbackAchievement(62);
    }

    private static void roundTrip(String fixtures) {
        useTextFiles(fixtures);
        JNIManager.receiveDataString(67, "fr");
        checkEquals("Voil\u00e0", JNIManager.getStr("ONLY_FR"), "text after the language report");

        String name = "Zo\u00eb \uD83D\uDE00";
        JNIManager.receiveDataString(22, name);
        checkEquals(name, enemyName(), "opponent name through UTF-16 and back");

        JNIManager.takeSent();
        sendAllForms(name);
        checkEquals(List.of("32", "31 com.tellune.dellwick", "6 2 3", "64 MAINMENU SELECT SHARED",
                            "65 " + name),
                    JNIManager.takeSent(), "messages of the four forms");

        sendFromNativeThread(41);
        checkEquals(List.of("41"), JNIManager.takeSent(), "message sent from a native thread");

        sendThrough("com/tellune/utils/PartialHost");
        checkEquals(List.of(7, 8, 13), PartialHost.sent, "only the number-only form reaches it");
        sendThrough("com/tellune/utils/NoSuchHost");

        checkEquals("DE", consentCountry(), "country from the consent host");
        openConsentPage("http://consent.invalid/GdprServer/aosdesc.html");
        checkEquals(List.of("http://consent.invalid/GdprServer/aosdesc.html"),
                    com.tellune.util.GdprManager.opened, "page opened by the consent host");

        // A start message from another thread waits for the next frame.
        Thread host = new Thread(() -> JNIManager.gameStart(new byte[] {10, 10, 0}));
        host.start();
        try {
            host.join();
        } catch (InterruptedException e) {
            throw new RuntimeException(e);
        }
        checkEquals(0, JNIManager.getMode(), "mode before the frame");
        stepFrame();
        checkEquals(10, JNIManager.getMode(), "mode after the frame");
    }

    public static void main(String[] args) {
        System.load(args[0]);
        entryPoints();
        if (args.length > 2 && args[1].equals("roundtrip")) roundTrip(args[2]);
        if (failures > 0) {
            System.err.println(failures + " check(s) failed");
            System.exit(1);
        }
        System.out.println("ok");
    }
}
