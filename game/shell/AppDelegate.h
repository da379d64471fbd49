// AppDelegate: the application's start-up (view, frame interval, design resolution, progress,
// sprite atlas, device facts, consent check, first scene) and its background and resize hooks.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/types.h"
#include "game/host/HostMessage.h"

namespace engine {
class Scene;
}

class AppDelegate {
  public:
    // Buffer sizes the drawing surface is asked for before it exists.
    struct SurfaceAttributes {
        int redBits = 8;
        int greenBits = 8;
        int blueBits = 8;
        int alphaBits = 8;
        int depthBits = 24;
        int stencilBits = 8;
        int multisamplingCount = 0;
        bool operator==(const SurfaceAttributes&) const = default;
    };
    // The view the game draws into, as installed at start. The desktop window honours the colour
    // buffer; the 2D renderer uses neither depth nor stencil.
    struct View {
        std::string name;
        SurfaceAttributes attributes;
    };
    // The three scenes the application can open with.
    enum class FirstScene { Terms, Consent, Splash };

    // The pictures of the usual first screen (the splash), worth decoding while the window
    // opens.
    static std::vector<std::string> firstScreenImages();

    static constexpr const char* VIEW_NAME = "mine";
    static constexpr float kFrameInterval = 1.0f / 60.0f;
    static constexpr engine::Size kDesignSize{480.f, 800.f};
    static constexpr const char* ATLAS_FILE = "main.plist";
    // A short identifier this long or shorter (none stored included) is replaced at start.
    static constexpr std::size_t kStaleUuidLength = 11;
    // Host messages asking for version, country, language and prices, in the order sent.
    static constexpr int kStartQueries[] = {host_out::kVersionQuery, host_out::kCountryQuery,
                                            host_out::kLanguageQuery, host_out::kPriceQuery};

    // The attributes asked for before the surface exists.
    static SurfaceAttributes initGLContextAttrs();

    // The whole start: setUpApplication, then the first scene, which the caller runs.
    std::unique_ptr<engine::Scene> applicationDidFinishLaunching();
    // Everything of the start before the first scene: the view, the frame interval, the design
    // resolution, the progress and identifier, the atlas, the host's device facts, the consent
    // check, and where the tips screen's start button leads.
    void setUpApplication();
    // Which scene opens the game, from the session language, the terms agreement and the
    // consent state (so after setUpApplication).
    static FirstScene chooseFirstScene();
    static std::unique_ptr<engine::Scene> createFirstScene(FirstScene which);

    // In the background the progress is flushed (with the host calls that wait applied first)
    // and the frame loop stops (no updates, no drawing); in front it starts again.
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
    // The frame loop has ended: the progress is flushed as for the background.
    void applicationWillTerminate();
    // A new screen size in pixels: ignored unless both are positive and the view exists, and
    // when it is the current size; otherwise the frame takes it and 480 x 800 is applied again.
    void applicationScreenSizeChanged(int width, int height);

    // The installed view; empty before the start.
    const std::optional<View>& getView() const { return view_; }

  private:
    // Nothing to flush before start-up has loaded the progress.
    void flushProgress();

    std::optional<View> view_;
};
