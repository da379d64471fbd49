// PartialHost: a host class with only the number-only "send", which throws on message 13, for
// checking that missing methods and host exceptions stay on the Java side.
package com.tellune.utils;

import java.util.ArrayList;
import java.util.List;

public final class PartialHost {
    static final List<Integer> sent = new ArrayList<>();

    private PartialHost() {}

    public static synchronized void send(int msg) {
        sent.add(msg);
        if (msg == 13) throw new IllegalStateException("host failure");
    }
}
