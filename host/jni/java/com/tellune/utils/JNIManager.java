// JNIManager: the Java side of the host message protocol for the desktop JVM. It records every
// message the native game sends and declares the native entry points the host layer calls.
package com.tellune.utils;

import java.util.ArrayList;
import java.util.List;

public final class JNIManager {
    private static final List<String> sent = new ArrayList<>();

    private JNIManager() {}

    // The messages received so far, one line each: the number and the arguments, space-separated.
    public static synchronized List<String> takeSent() {
        List<String> copy = new ArrayList<>(sent);
        sent.clear();
        return copy;
    }

    private static synchronized void record(String line) {
        sent.add(line);
    }

    public static void send(int msg) {
        record(Integer.toString(msg));
    }

    public static void send(int msg, int a, int b) {
        record(msg + " " + a + " " + b);
    }

    public static void send(int msg, String text) {
        record(msg + " " + text);
    }

    public static void send(int msg, String t1, String t2, String t3) {
        record(msg + " " + t1 + " " + t2 + " " + t3);
    }

    public static native void receiveData(int code);

    public static native void receiveDataII(int code, int a, int b);

    public static native void receiveDataString(int code, String text);

    public static native void gameStart(byte[] message);

    public static native int getNetworkVersion();

    public static native int getMapLevel();

    public static native int getMaxBomb();

    public static native int getMode();

    public static native void callbackAchievement(int number);

    public static native String getStr(String key);
}
