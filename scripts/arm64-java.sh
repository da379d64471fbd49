#!/usr/bin/env bash
# The arm64 JVM from Debian's multiarch packages, run under qemu's user-mode emulator: the Java
# side of the arm64 phone library's tests (scripts/test-arm64.sh).
exec qemu-aarch64 /usr/lib/jvm/java-17-openjdk-arm64/bin/java "$@"
