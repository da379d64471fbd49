// The native half of the test's SdlPlatform: the part of SDL's phone port that starts the game
// thread (look up SDL_main in the game library and call it) and turns the activity's lifecycle,
// back key and touches into SDL events. The events go through the process's one SDL event queue,
// which the game's frame loop reads.
#include <SDL.h>
#include <dlfcn.h>
#include <jni.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "host/jni/JniString.h"

namespace {

using MainFunction = int (*)(int, char**);

constexpr auto kHandlingTimeout = std::chrono::seconds(20);
constexpr auto kPollInterval = std::chrono::milliseconds(1);

// An event type of the test's own: once the loop has taken it from the queue, it has handled
// every event pushed before it.
Uint32 markerType() {
    static const Uint32 type = SDL_RegisterEvents(1);
    return type;
}

bool waitUntilHandled() {
    SDL_Event marker{};
    marker.type = markerType();
    if (SDL_PushEvent(&marker) != 1) return false;
    const auto end = std::chrono::steady_clock::now() + kHandlingTimeout;
    while (SDL_HasEvent(markerType())) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(kPollInterval);
    }
    return true;
}

bool pushWindowEvent(Uint8 kind) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = kind;
    return SDL_PushEvent(&event) == 1;
}

bool pushEventOfType(Uint32 type) {
    SDL_Event event{};
    event.type = type;
    return SDL_PushEvent(&event) == 1;
}

bool pushKey(Uint32 type) {
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
    event.key.keysym.sym = SDLK_AC_BACK;
    return SDL_PushEvent(&event) == 1;
}

bool pushFinger(Uint32 type, float x, float y) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.touchId = 1;
    event.tfinger.fingerId = 1;
    event.tfinger.x = x;
    event.tfinger.y = y;
    event.tfinger.pressure = 1.f;
    return SDL_PushEvent(&event) == 1;
}

jboolean result(bool ok) {
    return ok && waitUntilHandled() ? JNI_TRUE : JNI_FALSE;
}

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL Java_com_tellune_test_SdlPlatform_runMain(JNIEnv* env, jclass,
                                                                 jstring library, jstring function,
                                                                 jobjectArray arguments) {
    const std::string path = JniString::fromJava(env, library);
    void* handle = dlopen(path.c_str(), RTLD_NOW);
    if (handle == nullptr) return -1;
    auto main =
        reinterpret_cast<MainFunction>(dlsym(handle, JniString::fromJava(env, function).c_str()));
    if (main == nullptr) return -1;
    std::vector<std::string> texts = {"minegrid"};
    const jsize count = arguments == nullptr ? 0 : env->GetArrayLength(arguments);
    for (jsize i = 0; i < count; ++i) {
        auto text = static_cast<jstring>(env->GetObjectArrayElement(arguments, i));
        texts.push_back(JniString::fromJava(env, text));
        env->DeleteLocalRef(text);
    }
    std::vector<char*> argv;
    for (std::string& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);
    const int status = main(static_cast<int>(texts.size()), argv.data());
    dlclose(handle);
    return status;
}

JNIEXPORT jboolean JNICALL Java_com_tellune_test_SdlPlatform_isRunning(JNIEnv*, jclass) {
    return SDL_WasInit(SDL_INIT_EVENTS) != 0 ? JNI_TRUE : JNI_FALSE;
}

// The port's pause: the window is minimised, then the application events follow.
JNIEXPORT jboolean JNICALL Java_com_tellune_test_SdlPlatform_sendBackground(JNIEnv*, jclass) {
    return result(pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED) &&
                  pushEventOfType(SDL_APP_WILLENTERBACKGROUND) &&
                  pushEventOfType(SDL_APP_DIDENTERBACKGROUND));
}

// The port's resume: the application events, then the window is restored.
JNIEXPORT jboolean JNICALL Java_com_tellune_test_SdlPlatform_sendForeground(JNIEnv*, jclass) {
    return result(pushEventOfType(SDL_APP_WILLENTERFOREGROUND) &&
                  pushEventOfType(SDL_APP_DIDENTERFOREGROUND) &&
                  pushWindowEvent(SDL_WINDOWEVENT_RESTORED));
}

JNIEXPORT jboolean JNICALL Java_com_tellune_test_SdlPlatform_sendBackKey(JNIEnv*, jclass) {
    return result(pushKey(SDL_KEYDOWN) && pushKey(SDL_KEYUP));
}

JNIEXPORT jboolean JNICALL Java_com_tellune_test_SdlPlatform_sendTap(JNIEnv*, jclass, jfloat x,
                                                                     jfloat y) {
    return result(pushFinger(SDL_FINGERDOWN, x, y) && pushFinger(SDL_FINGERUP, x, y));
}

// The port's end of the activity: a quit request, which the frame loop ends on.
JNIEXPORT jboolean JNICALL Java_com_tellune_test_SdlPlatform_sendQuit(JNIEnv*, jclass) {
    return pushEventOfType(SDL_APP_TERMINATING) && pushEventOfType(SDL_QUIT) ? JNI_TRUE : JNI_FALSE;
}

}  // extern "C"
