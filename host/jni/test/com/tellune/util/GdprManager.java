// GdprManager: a consent host for the round-trip test, reporting a fixed country and recording
// the pages it is asked to open.
package com.tellune.util;

import java.util.ArrayList;
import java.util.List;

public final class GdprManager {
    public static final List<String> opened = new ArrayList<>();

    private GdprManager() {}

    public static String gdpr_getCountry() {
        return "DE";
    }

    public static synchronized void gdpr_openUrl(String url) {
        opened.add(url);
    }
}
