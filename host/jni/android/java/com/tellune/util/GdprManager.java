// GdprManager: the host class the native consent state asks for the device's country and to open
// a page. The application supplies both through a Platform; without one the country is unknown
// (so consent is not asked) and pages are not opened.
package com.tellune.util;

public final class GdprManager {
    /** The device facts and actions the consent state needs. */
    public interface Platform {
        /** A two-letter country code such as "DE"; empty when unknown. */
        String country();

        void openUrl(String url);
    }

    private static volatile Platform platform;

    private GdprManager() {}

    public static void setPlatform(Platform newPlatform) {
        platform = newPlatform;
    }

    public static String gdpr_getCountry() {
        Platform current = platform;
        String country = current == null ? null : current.country();
        return country == null ? "" : country;
    }

    public static void gdpr_openUrl(String url) {
        Platform current = platform;
        if (current != null && url != null) current.openUrl(url);
    }
}
