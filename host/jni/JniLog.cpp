// JniLog: a set of the texts written so far, and the phone's log or stderr.
#include "host/jni/JniLog.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <utility>

#if defined(__ANDROID__)
#include <android/log.h>
#endif

namespace {

// One lock guards both the set and the sink. It stays held while the sink runs, so a sink must not
// call back into JniLog: the mutex is not recursive.
std::mutex mutex;
std::set<std::string> written;
std::function<void(std::string_view)> sink;

void writeToLog(const std::string& text) {
#if defined(__ANDROID__)
    __android_log_write(ANDROID_LOG_ERROR, "minegrid", text.c_str());
#else
    std::fprintf(stderr, "minegrid: %s\n", text.c_str());
#endif
}

}  // namespace

void JniLog::reportOnce(const std::string& text) {
    const std::lock_guard lock(mutex);
    // The text counts as written before it goes out, so one already sent to the log is not
    // repeated to a sink set later.
    if (!written.insert(text).second) return;
    if (sink) {
        sink(text);
    } else {
        writeToLog(text);
    }
}

void JniLog::setSink(std::function<void(std::string_view)> newSink) {
    const std::lock_guard lock(mutex);
    sink = std::move(newSink);
}
