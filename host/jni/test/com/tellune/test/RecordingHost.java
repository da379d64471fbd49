// RecordingHost: a host for the tests that answers the start-up queries inside "send", as a
// phone host does, and records every message the game sends, one line each.
package com.tellune.test;

import com.tellune.utils.HostMessage;
import com.tellune.utils.JNIManager;
import java.util.ArrayList;
import java.util.List;

public final class RecordingHost implements JNIManager.Host {
    private final String language;
    private final String country;
    private final List<String> sent = new ArrayList<>();

    public RecordingHost(String language, String country) {
        this.language = language;
        this.country = country;
    }

    /** The messages received so far, one line each: the number and the arguments. */
    public synchronized List<String> takeSent() {
        List<String> copy = new ArrayList<>(sent);
        sent.clear();
        return copy;
    }

    /** Waits until a message with this number has arrived; false after the timeout. */
    public synchronized boolean waitFor(int msg, long timeoutMillis) throws InterruptedException {
        long end = System.currentTimeMillis() + timeoutMillis;
        while (!hasLocked(msg)) {
            long left = end - System.currentTimeMillis();
            if (left <= 0) return false;
            wait(left);
        }
        return true;
    }

    public synchronized boolean has(int msg) {
        return hasLocked(msg);
    }

    private boolean hasLocked(int msg) {
        String number = Integer.toString(msg);
        for (String line : sent) {
            if (line.equals(number) || line.startsWith(number + " ")) return true;
        }
        return false;
    }

    private synchronized void record(String line) {
        sent.add(line);
        notifyAll();
    }

    @Override
    public void send(int msg) {
        record(Integer.toString(msg));
        switch (msg) {
            case HostMessage.Out.kVersionQuery:
                JNIManager.receiveDataString(HostMessage.In.kVersion, "2.0.1");
                break;
            case HostMessage.Out.kCountryQuery:
                JNIManager.receiveDataString(HostMessage.In.kCountry, country);
                break;
            case HostMessage.Out.kLanguageQuery:
                JNIManager.receiveDataString(HostMessage.In.kLanguage, language);
                break;
            case HostMessage.Out.kPriceQuery:
                JNIManager.receiveDataString(HostMessage.In.kPrices, "$0.99|$1.99|$9.99");
                break;
            default:
                break;
        }
    }

    @Override
    public void send(int msg, int a, int b) {
        record(msg + " " + a + " " + b);
    }

    @Override
    public void send(int msg, String text) {
        record(msg + " " + text);
    }

    @Override
    public void send(int msg, String t1, String t2, String t3) {
        record(msg + " " + t1 + " " + t2 + " " + t3);
    }
}
