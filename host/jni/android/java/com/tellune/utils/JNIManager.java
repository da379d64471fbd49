// JNIManager: the host class of the game's numbered messages. The native game calls the four
// static "send" methods (on its own thread, and answers to the start-up queries are expected
// before "send" returns); the application hands them to its Host. The native entry points the
// application calls are declared here; they may be called from any thread at any time, also
// before the game has started: the first use of the class loads the libraries they live in.
package com.tellune.utils;

public final class JNIManager {
    /**
     * The libraries of the native methods, loaded in this order (SDL's first: the game's library
     * needs it) when the class is first used. SDLActivity loads them too; a second load of a
     * library is no load. The system property of this name replaces the list (comma-separated;
     * empty for none), for a host that loads a library of its own.
     */
    public static final String LIBRARIES_PROPERTY = "com.tellune.utils.JNIManager.libraries";

    static {
        String names = System.getProperty(LIBRARIES_PROPERTY, "SDL2,minegrid_jni");
        for (String name : names.split(",")) {
            if (!name.isEmpty()) System.loadLibrary(name);
        }
    }

    /** What the application does with the game's messages. */
    public interface Host {
        void send(int msg);

        void send(int msg, int a, int b);

        void send(int msg, String text);

        void send(int msg, String t1, String t2, String t3);
    }

    private static volatile Host host;

    private JNIManager() {}

    /** Install before the game starts: messages sent while there is no host are dropped. */
    public static void setHost(Host newHost) { host = newHost; }

    public static void send(int msg) {
        Host current = host;
        if (current != null) current.send(msg);
    }

    public static void send(int msg, int a, int b) {
        Host current = host;
        if (current != null) current.send(msg, a, b);
    }

    public static void send(int msg, String text) {
        Host current = host;
        if (current != null) current.send(msg, text);
    }

    public static void send(int msg, String t1, String t2, String t3) {
        Host current = host;
        if (current != null) current.send(msg, t1, t2, t3);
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
