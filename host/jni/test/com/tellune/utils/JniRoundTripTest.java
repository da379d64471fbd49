// JniRoundTripTest: both directions of the JNI boundary through a test build of the bridge whose
// hooks make the game side send and expose session values; the Java main thread stands in for
// the game thread. Usage: JniRoundTripTest <test library> <fixtures>
package com.tellune.utils;

import com.tellune.test.RecordingHost;
import com.tellune.util.GdprManager;
import java.util.ArrayList;
import java.util.List;

public final class JniRoundTripTest {
    // Test hooks, present only in the round-trip test library.
    static native void useTextFiles(String directory);
    static native void startAsGameThread();
    static native String enemyName();
    static native void sendAllForms(String text);
    static native void sendFromNativeThread(int msg);
    static native void sendThrough(String classPath);
    static native void stepFrame();
    static native String consentCountry();
    static native void openConsentPage(String url);
    static native void collectLog();
    static native String collectedLog();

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

    private static void roundTrip(String fixtures) throws InterruptedException {
        RecordingHost host = new RecordingHost("en", "US");
        JNIManager.setHost(host);
        List<String> opened = new ArrayList<>();
        GdprManager.setPlatform(new GdprManager.Platform() {
            @Override
            public String country() {
                return "DE";
            }

            @Override
            public void openUrl(String url) {
                opened.add(url);
            }
        });
        useTextFiles(fixtures);
        startAsGameThread();

        checkEquals(0, JNIManager.getNetworkVersion(), "getNetworkVersion");
        checkEquals(0, JNIManager.getMaxBomb(), "getMaxBomb");
        checkEquals(null, JNIManager.getStr("NO_FILE_DEFINES_THIS"), "text of an unknown key");
        checkEquals(null, JNIManager.getStr(null), "text of a null key");
        JNIManager.receiveDataString(HostMessage.In.kLanguage, "fr");
        checkEquals("Voil\u00e0", JNIManager.getStr("ONLY_FR"), "text after the language report");

        String name = "Zo\u00eb \uD83D\uDE00";
        JNIManager.receiveDataString(HostMessage.In.kOpponentName, name);
        checkEquals(name, enemyName(), "opponent name through UTF-16 and back");

        host.takeSent();
        sendAllForms(name);
        checkEquals(List.of(HostMessage.Out.kPlainRewriteSent + "",
                        HostMessage.Out.kStorePageSent + " com.tellune.dellwick",
                        HostMessage.Out.kCounter + " 2 3",
                        HostMessage.Out.kAnalytics + " MAINMENU SELECT SHARED",
                        HostMessage.Out.kScreenName + " " + name),
            host.takeSent(), "messages of the four forms");

        sendFromNativeThread(HostMessage.Out.kScreenShown);
        checkEquals(List.of(HostMessage.Out.kScreenShown + ""), host.takeSent(),
            "message sent from a native thread");

        // A missing class or method drops its calls and is reported once, however often it is
        // called.
        collectLog();
        for (int round = 0; round < 2; round++) {
            sendThrough("com/tellune/utils/PartialHost");
            sendThrough("com/tellune/utils/NoSuchHost");
        }
        checkEquals(List.of(7, 8, 13, 7, 8, 13), PartialHost.sent,
            "only the number-only form reaches it");
        String log = collectedLog();
        checkEquals(4, log.split("\n").length, "reports of three missing methods and a missing class: " + log);
        check(log.contains("com/tellune/utils/PartialHost has no static method send(III)V"),
            "the report names the method: " + log);

        checkEquals("DE", consentCountry(), "country from the consent host");
        openConsentPage("http://consent.invalid/GdprServer/aosdesc.html");
        checkEquals(List.of("http://consent.invalid/GdprServer/aosdesc.html"), opened,
            "page opened by the consent host");

        // A start message from another thread waits for the next frame.
        Thread other = new Thread(() -> JNIManager.gameStart(new byte[] {10, 10, 0}));
        other.start();
        other.join();
        checkEquals(0, JNIManager.getMode(), "mode before the frame");
        stepFrame();
        checkEquals(10, JNIManager.getMode(), "mode after the frame");
        JNIManager.gameStart(new byte[] {10, 4});
        JNIManager.gameStart(null);
        checkEquals(10, JNIManager.getMode(), "a short start message is rejected");
    }

    public static void main(String[] args) throws InterruptedException {
        System.load(args[0]);
        roundTrip(args[1]);
        if (failures > 0) {
            System.err.println(failures + " check(s) failed");
            System.exit(1);
        }
        System.out.println("ok");
    }
}
