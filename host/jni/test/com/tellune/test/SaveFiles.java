// SaveFiles: the four save files of the game's typed store, read as the game writes them (a
// little-endian count, then key and value entries).
package com.tellune.test;

import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.util.Map;
import java.util.TreeMap;

public final class SaveFiles {
    public final Map<Integer, Integer> ints = new TreeMap<>();
    public final Map<Integer, Float> floats = new TreeMap<>();
    public final Map<Integer, Boolean> bools = new TreeMap<>();
    public final Map<Integer, String> strings = new TreeMap<>();

    public static SaveFiles read(Path dir) throws IOException {
        SaveFiles files = new SaveFiles();
        ByteBuffer in = load(dir.resolve("intData.dat"));
        for (long n = in.getLong(); n > 0; n--) files.ints.put(in.getInt(), in.getInt());
        in = load(dir.resolve("floatData.dat"));
        for (long n = in.getLong(); n > 0; n--) files.floats.put(in.getInt(), in.getFloat());
        in = load(dir.resolve("boolData.dat"));
        for (long n = in.getLong(); n > 0; n--) files.bools.put(in.getInt(), in.get() != 0);
        in = load(dir.resolve("strData.dat"));
        for (long n = in.getLong(); n > 0; n--) {
            int key = in.getInt();
            byte[] text = new byte[in.getInt()];
            in.get(text);
            in.get();  // the terminating zero
            files.strings.put(key, new String(text, StandardCharsets.UTF_8));
        }
        return files;
    }

    /** The bytes of all four files, for checking that nothing wrote them. */
    public static String fingerprint(Path dir) throws IOException {
        StringBuilder all = new StringBuilder();
        for (String name : new String[] {"intData.dat", "floatData.dat", "boolData.dat",
                                         "strData.dat"}) {
            all.append(name).append(':');
            try {
                for (byte b : Files.readAllBytes(dir.resolve(name))) all.append(b).append(',');
            } catch (NoSuchFileException e) {
                all.append("none");
            }
        }
        return all.toString();
    }

    private static ByteBuffer load(Path file) throws IOException {
        ByteBuffer buffer = ByteBuffer.wrap(Files.readAllBytes(file));
        return buffer.order(ByteOrder.LITTLE_ENDIAN);
    }
}
