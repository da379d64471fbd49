// The native methods of the Java host class "com/tellune/utils/JNIManager", forwarded to the
// bridge, and the library's load hook that routes the game's messages and consent calls to Java.
#include <jni.h>

#include <cstdint>

#include "game/consent/GdprManager.h"
#include "game/host/Adapter.h"
#include "game/host/HostInbox.h"
#include "game/host/NativeBridge.h"
#include "host/jni/JniConsentHost.h"
#include "host/jni/JniHostLink.h"
#include "host/jni/JniString.h"

namespace {
// Created when the VM loads the library; released only if the VM unloads it.
JniHostLink* hostLink = nullptr;
JniConsentHost* consentHost = nullptr;
}  // namespace

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    hostLink = new JniHostLink(vm);
    Adapter::getInstance()->setHostLink(hostLink);
    consentHost = new JniConsentHost(vm);
    GdprManager::setHost(consentHost);
    return JNI_VERSION_1_6;
}

JNIEXPORT void JNICALL JNI_OnUnload(JavaVM*, void*) {
    Adapter::getInstance()->setHostLink(nullptr);
    GdprManager::setHost(nullptr);
    delete hostLink;
    delete consentHost;
    hostLink = nullptr;
    consentHost = nullptr;
}

JNIEXPORT void JNICALL Java_com_tellune_utils_JNIManager_receiveData(JNIEnv*, jclass, jint code) {
    NativeBridge::receiveData(code);
}

JNIEXPORT void JNICALL Java_com_tellune_utils_JNIManager_receiveDataII(JNIEnv*, jclass, jint code,
                                                                       jint a, jint b) {
    NativeBridge::receiveDataII(code, a, b);
}

JNIEXPORT void JNICALL Java_com_tellune_utils_JNIManager_receiveDataString(JNIEnv* env, jclass,
                                                                           jint code,
                                                                           jstring text) {
    // Nothing the game keeps is longer than a cloud document; a longer one is refused whole, and
    // a text cut at one unit more is still too long, so a huge text is never copied in full.
    constexpr jsize kMostKept = static_cast<jsize>(HostInbox::kCloudDocumentCap) + 1;
    NativeBridge::receiveDataString(code, JniString::fromJava(env, text, kMostKept).c_str());
}

JNIEXPORT void JNICALL Java_com_tellune_utils_JNIManager_gameStart(JNIEnv* env, jclass,
                                                                   jbyteArray message) {
    if (message == nullptr) return;
    const jsize length = env->GetArrayLength(message);
    if (length < static_cast<jsize>(NativeBridge::kStartMessageBytes)) return;
    jbyte bytes[NativeBridge::kStartMessageBytes];
    env->GetByteArrayRegion(message, 0, static_cast<jsize>(NativeBridge::kStartMessageBytes),
                            bytes);
    NativeBridge::gameStart(reinterpret_cast<const int8_t*>(bytes),
                            NativeBridge::kStartMessageBytes);
}

JNIEXPORT jint JNICALL Java_com_tellune_utils_JNIManager_getNetworkVersion(JNIEnv*, jclass) {
    return NativeBridge::getNetworkVersion();
}

JNIEXPORT jint JNICALL Java_com_tellune_utils_JNIManager_getMapLevel(JNIEnv*, jclass) {
    return NativeBridge::getMapLevel();
}

JNIEXPORT jint JNICALL Java_com_tellune_utils_JNIManager_getMaxBomb(JNIEnv*, jclass) {
    return NativeBridge::getMaxBomb();
}

JNIEXPORT jint JNICALL Java_com_tellune_utils_JNIManager_getMode(JNIEnv*, jclass) {
    return NativeBridge::getMode();
}

JNIEXPORT void JNICALL Java_com_tellune_utils_JNIManager_callbackAchievement(JNIEnv*, jclass,
                                                                             jint number) {
    NativeBridge::callbackAchievement(number);
}

// Null when the text table has no text for the key.
JNIEXPORT jstring JNICALL Java_com_tellune_utils_JNIManager_getStr(JNIEnv* env, jclass,
                                                                   jstring key) {
    if (key == nullptr) return nullptr;
    const auto text = NativeBridge::getStr(JniString::fromJava(env, key).c_str());
    return text ? JniString::toJava(env, *text) : nullptr;
}

}  // extern "C"
