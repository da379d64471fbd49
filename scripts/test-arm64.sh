#!/usr/bin/env bash
# Builds the core (engine and game) and the phone library for arm64 with Debian's cross compiler,
# with the unit suites that need no window (rules, store, progress, host) and the JNI tests, and
# runs them under qemu's user-mode emulator, the Java side in Debian's arm64 JVM
# (scripts/arm64-java.sh). Among them, SaveBytes checks that the save files are byte for byte
# those of the x86-64 build. Usage: test-arm64.sh [suite...]   (default: board storage progress host)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dir="$root/build-arm64"
suites=("$@")
if ((${#suites[@]} == 0)); then suites=(board storage progress host); fi
targets=(minegrid_jni minegrid_jni_roundtrip sdl_platform_standin jni_java)
for suite in "${suites[@]}"; do targets+=("test_$suite"); done
"$root/scripts/setup-arm64.sh"
# The JNI headers of the arm64 JDK; the Java classes are compiled by this machine's javac.
host_jdk="$(dirname "$(dirname "$(readlink -f "$(command -v javac)")")")"
args=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMINEGRID_CORE_ONLY=ON
      -DCMAKE_TOOLCHAIN_FILE="$root/scripts/arm64-toolchain.cmake"
      -DJava_JAVAC_EXECUTABLE="$host_jdk/bin/javac" -DJava_JAR_EXECUTABLE="$host_jdk/bin/jar"
      -DJava_JAVA_EXECUTABLE="$root/scripts/arm64-java.sh")
if [[ "${CI:-}" == "true" ]]; then args+=(-DMINEGRID_WERROR=ON); fi
if command -v ccache >/dev/null; then
  args+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
JAVA_HOME=/usr/lib/jvm/java-17-openjdk-arm64 cmake -S "$root" -B "$dir" "${args[@]}" >/dev/null
cmake --build "$dir" --target "${targets[@]}"
file "$dir/host/jni/libminegrid_jni.so" | grep -q 'ARM aarch64' || {
  echo "test-arm64: libminegrid_jni.so is not an arm64 library" >&2
  exit 1
}
# The suites built here, by their folder's label, then the JNI tests.
labels="$(IFS='|'; echo "${suites[*]}")"
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" -L "^($labels)\$" -E '_NOT_BUILT$'
ctest --test-dir "$dir" --output-on-failure -R '^Jni'
