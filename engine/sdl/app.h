// App: the desktop application — an SDL window that keeps the design aspect, its input, the
// SDL_mixer audio, and the core's frame loop running over them.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/renderer.h"
#include "engine/result.h"
#include "engine/types.h"

struct SDL_Window;

namespace engine {

class Scene;

struct AppOptions {
    std::string title = "Minegrid";
    Size designSize{480, 800};
    // Window size in screen points; 0 fits the design aspect into the display.
    int windowWidth = 0;
    int windowHeight = 0;
    // The bars beside the design area when the window has another shape than the design.
    Color4B barColor{0, 0, 0, 255};
    // Open the SDL_mixer audio device (a failure leaves the app silent).
    bool audio = true;
};

class App {
  public:
    // Fails when no window can be opened.
    static Result<std::unique_ptr<App>> create(const AppOptions& options);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Runs the scene until the director ends or the window is closed; returns the exit status.
    int run(std::unique_ptr<Scene> firstScene);
    // Called once, right after the first frame is on screen: the place for heavy loading.
    void setOnFirstPresent(std::function<void()> callback);
    // Called when the window is minimised (the application goes to the background) and when it
    // is restored; the game stops and restarts its frame loop there.
    void setOnBackground(std::function<void()> callback);
    void setOnForeground(std::function<void()> callback);
    // The application goes to the background or comes back for a reason the window does not
    // report (a browser tab hidden or shown): the same hooks as a minimised window, each once.
    void enterBackground();
    void enterForeground();
    Renderer& getRenderer();
    // The SDL window, for the host's own window handling (where it was, how large).
    SDL_Window* getNativeWindow() const;

  private:
    struct Impl;
    explicit App(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
