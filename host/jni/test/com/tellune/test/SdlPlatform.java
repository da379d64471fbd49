// SdlPlatform: what SDL's phone port does for the game, on the desktop JVM: it runs the game
// library's SDL_main on the calling Java thread and sends the lifecycle, back-key, touch and quit
// events through SDL's event queue, as the port does from the activity's callbacks.
package com.tellune.test;

public final class SdlPlatform {
    private SdlPlatform() {}

    /** Runs the function of the loaded library as SDL_main; returns its result. */
    public static native int runMain(String library, String function, String[] arguments);

    /** True once the game has started SDL's event queue. */
    public static native boolean isRunning();

    // Each returns once the game's frame loop has handled the events (false after a timeout).
    public static native boolean sendBackground();

    public static native boolean sendForeground();

    public static native boolean sendBackKey();

    /** A tap at a point of the screen, in fractions of its width and height from the top left. */
    public static native boolean sendTap(float x, float y);

    public static native boolean sendQuit();
}
