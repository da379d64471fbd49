// Native hooks of the round-trip test: they make the game side send messages and expose session
// values, so the Java driver can check both directions of the JNI boundary.
#include <jni.h>

#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "engine/director.h"
#include "engine/file_utils.h"
#include "game/consent/GdprManager.h"
#include "game/host/Adapter.h"
#include "game/host/GameManager.h"
#include "game/host/HostMessage.h"
#include "game/host/NativeBridge.h"
#include "host/jni/JniHostLink.h"
#include "host/jni/JniLog.h"
#include "host/jni/JniString.h"

namespace {

// Guards the collected text: the sink appends on whichever thread reports, while the Java driver
// reads from its own.
std::mutex logMutex;
std::string logged;

}  // namespace

extern "C" {

// From now on what the bridge reports goes to a text the test reads, one line each.
JNIEXPORT void JNICALL Java_com_tellune_utils_JniRoundTripTest_collectLog(JNIEnv*, jclass) {
    // Texts reported before this call are missing from the collection and stay missing, because
    // JniLog remembers them as written and drops their repeats.
    JniLog::setSink([](std::string_view text) {
        const std::lock_guard lock(logMutex);
        logged.append(text).append("\n");
    });
}

JNIEXPORT jstring JNICALL Java_com_tellune_utils_JniRoundTripTest_collectedLog(JNIEnv* env,
                                                                               jclass) {
    // Held until the Java string is built, so no append can change the text during the conversion.
    // The text is not cleared: each call returns everything collected so far.
    const std::lock_guard lock(logMutex);
    return JniString::toJava(env, logged);
}

JNIEXPORT void JNICALL Java_com_tellune_utils_JniRoundTripTest_useTextFiles(JNIEnv* env, jclass,
                                                                            jstring directory) {
    // The slash is added here, so the driver passes the directory without one. A null directory
    // reads as empty text and gives "/".
    engine::FileUtils::getInstance()->setSearchPaths({JniString::fromJava(env, directory) + "/"});
}

// The calling Java thread plays the game thread of a started game.
JNIEXPORT void JNICALL Java_com_tellune_utils_JniRoundTripTest_startAsGameThread(JNIEnv*, jclass) {
    engine::Director::getInstance()->bindMainThread();
    NativeBridge::progressLoaded();
}

JNIEXPORT jstring JNICALL Java_com_tellune_utils_JniRoundTripTest_enemyName(JNIEnv* env, jclass) {
    // The driver gets null, with no exception pending, when the VM cannot make the string.
    return JniString::toJava(env, GameManager::getInstance()->getEnemyName());
}

JNIEXPORT void JNICALL Java_com_tellune_utils_JniRoundTripTest_sendAllForms(JNIEnv* env, jclass,
                                                                            jstring text) {
    // Keeps the converted bytes alive for the c_str() of the last send.
    const std::string name = JniString::fromJava(env, text);
    Adapter* adapter = Adapter::getInstance();
    // The five sends cover four argument forms: a number alone, one text, two integers and three
    // texts. Only the last one carries the driver's own text.
    adapter->send(host_out::kPlainRewrite);
    adapter->send(host_out::kStorePage, "com.tellune.dellwick");
    adapter->send(host_out::kCounter, 2, 3);
    adapter->send(host_out::kAnalytics, "MAINMENU", "SELECT", "SHARED");
    adapter->send(host_out::kScreenName, name.c_str());
}

JNIEXPORT void JNICALL Java_com_tellune_utils_JniRoundTripTest_sendFromNativeThread(JNIEnv*, jclass,
                                                                                    jint msg) {
    // A new std::thread starts out unknown to the VM, so a JniThreadEnv made on it has to attach
    // it first. The join keeps the hook from returning before the send has.
    std::thread([msg] { Adapter::getInstance()->send(msg); }).join();
}

JNIEXPORT void JNICALL Java_com_tellune_utils_JniRoundTripTest_sendThrough(JNIEnv* env, jclass,
                                                                           jstring classPath) {
    JavaVM* vm = nullptr;
    env->GetJavaVM(&vm);
    // A link of its own, apart from the Adapter's, lets the driver name any host class, including
    // one that does not exist.
    JniHostLink link(vm, JniString::fromJava(env, classPath));
    link.send(7);
    link.send(6, 1, 2);
    link.send(host_out::kStorePageSent, "com.tellune.dellwick");
    link.send(host_out::kAnalytics, "MAINMENU", "SELECT", "SHARED");
    link.send(8);
    // Last, so an exception left pending would reach the Java caller.
    link.send(13);
}

JNIEXPORT void JNICALL Java_com_tellune_utils_JniRoundTripTest_stepFrame(JNIEnv*, jclass) {
    // The step is fixed whatever time has really passed: 60 calls advance the game by about one
    // second.
    engine::Director::getInstance()->stepFrame(1.0f / 60.0f);
}

JNIEXPORT jstring JNICALL Java_com_tellune_utils_JniRoundTripTest_consentCountry(JNIEnv* env,
                                                                                 jclass) {
    return JniString::toJava(env, GdprManager::getInstance()->gdpr_getDeviceCountry());
}

JNIEXPORT void JNICALL Java_com_tellune_utils_JniRoundTripTest_openConsentPage(JNIEnv* env, jclass,
                                                                               jstring url) {
    GdprManager::getInstance()->gdpr_openUrl(JniString::fromJava(env, url));
}

}  // extern "C"
