// Run-time names of the libraries the SDL backend opens only when first needed. The desktop
// opens them as installed by the system's packages; the phone's package ships its own builds
// under their plain names and has neither fontconfig nor ALSA; the browser links them in.
#pragma once

namespace engine::runtime_library {

#if defined(__EMSCRIPTEN__)
// The browser build links both libraries in (font_library.cpp, mixer_audio.cpp) and has neither
// fontconfig nor ALSA.
inline constexpr const char* kFontRenderer = nullptr;
inline constexpr const char* kMixer = nullptr;
inline constexpr const char* kFontconfig = nullptr;
inline constexpr const char* kAlsa = nullptr;
#elif defined(__ANDROID__)
inline constexpr const char* kFontRenderer = "libSDL2_ttf.so";
inline constexpr const char* kMixer = "libSDL2_mixer.so";
inline constexpr const char* kFontconfig = nullptr;
inline constexpr const char* kAlsa = nullptr;
#else
inline constexpr const char* kFontRenderer = "libSDL2_ttf-2.0.so.0";
inline constexpr const char* kMixer = "libSDL2_mixer-2.0.so.0";
inline constexpr const char* kFontconfig = "libfontconfig.so.1";
inline constexpr const char* kAlsa = "libasound.so.2";
#endif

}  // namespace engine::runtime_library
