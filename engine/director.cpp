// Director: the running scene, the frame step, scene changes between frames, the graveyard of
// removed nodes, the main-thread queue and the idle hints of the frame loop.
#include "engine/director.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <thread>
#include <vector>

#include "engine/action_manager.h"
#include "engine/event.h"
#include "engine/main_thread_queue.h"
#include "engine/scene.h"
#include "engine/scheduler.h"

namespace engine {

namespace {
constexpr Size kDefaultDesignSize{480, 800};
constexpr double kDueTolerance = 1e-6;
}  // namespace

struct Director::Impl {
    std::unique_ptr<Scene> running;
    std::unique_ptr<Scene> pending;
    std::vector<std::unique_ptr<Node>> graveyard;
    MainThreadQueue queue;
    std::function<void()> wake;
    std::atomic<std::thread::id> mainThread{};  // no thread until bindMainThread
    Size design = kDefaultDesignSize;
    // What the running scene is shown at (the design, or wider for a scene that widens).
    Size shown = kDefaultDesignSize;
    Size frame = kDefaultDesignSize;
    ViewFit fit = ViewFit::KeepAspect;
    float interval = 1.f / 60.f;
    double totalTime = 0;
    bool ended = false;
    bool animating = true;
    bool redraw = true;
    uint64_t redrawRequests = 0;  // counts requestRedraw, to tell whether a step changed a look
    bool lastStepActive = false;

    struct Task {
        double dueAt;
        TaskScope scope;
        std::function<void()> run;
    };
    // In the order they were scheduled.
    std::vector<Task> tasks;

    double secondsUntilNextTask() const {
        double soonest = std::numeric_limits<double>::infinity();
        for (const Task& task : tasks) soonest = std::min(soonest, task.dueAt - totalTime);
        return std::max(soonest, 0.0);
    }

    // Runs the tasks due by now; those they schedule wait for a later step.
    void runDueTasks() {
        std::vector<Task> due;
        std::erase_if(tasks, [&](Task& task) {
            if (task.dueAt > totalTime + kDueTolerance) return false;
            due.push_back(std::move(task));
            return true;
        });
        for (Task& task : due) task.run();
    }

    static void tellDesignSize(Node& node, Size size) {
        node.onDesignSize(size);
        // By index: a node answering may not add or remove its siblings, but stay safe if it does.
        const auto& children = node.getChildren();
        for (size_t i = 0; i < children.size(); ++i) tellDesignSize(*children[i], size);
    }

    // Works out the running scene's design size; when it changed, tells the nodes of a scene
    // that runs already (a scene about to start hears it as its nodes enter).
    void updateShown(Director& director, bool tellRunning) {
        const Size size = director.designSizeFor(running.get());
        if (running) running->setContentSize(size);
        if (size == shown) return;
        shown = size;
        redraw = true;
        if (running && tellRunning) tellDesignSize(*running, size);
    }

    // The scene leaves the running scene graph; it dies with the graveyard.
    void retire(std::unique_ptr<Scene> scene) {
        if (!scene) return;
        scene->setRunningRecursive(false);
        scene->cleanupRecursive();
        graveyard.push_back(std::move(scene));
    }

    void emptyGraveyard() {
        // Destructors may remove further nodes; keep going until nothing is left. Nodes die in
        // the order they were released: a vector's own destruction order differs between
        // standard libraries.
        while (!graveyard.empty()) {
            std::vector<std::unique_ptr<Node>> dying;
            dying.swap(graveyard);
            for (std::unique_ptr<Node>& node : dying) node.reset();
        }
    }
};

Director* Director::getInstance() {
    // Never destroyed: nodes may outlive static destruction order at exit.
    static Director* instance = new Director();
    return instance;
}

Director::Director() : impl_(std::make_unique<Impl>()) {}

void Director::runWithScene(std::unique_ptr<Scene> scene) {
    if (!scene) return;
    if (impl_->running || impl_->pending) {
        replaceScene(std::move(scene));
        return;
    }
    impl_->running = std::move(scene);
    impl_->updateShown(*this, false);
    impl_->running->setRunningRecursive(true);
    impl_->redraw = true;
}

void Director::replaceScene(std::unique_ptr<Scene> scene) {
    if (!scene) return;
    if (impl_->pending) impl_->graveyard.push_back(std::move(impl_->pending));
    impl_->pending = std::move(scene);
}

Scene* Director::getRunningScene() const {
    return impl_->running.get();
}

void Director::end() {
    impl_->ended = true;
}

bool Director::isEnded() const {
    return impl_->ended;
}

void Director::stopAnimation() {
    impl_->animating = false;
}

void Director::startAnimation() {
    impl_->animating = true;
    impl_->redraw = true;
}

bool Director::isAnimating() const {
    return impl_->animating;
}

void Director::setAnimationInterval(float seconds) {
    if (std::isfinite(seconds) && seconds > 0) impl_->interval = seconds;
}

float Director::getAnimationInterval() const {
    return impl_->interval;
}

void Director::setDesignResolutionSize(Size design) {
    if (!(design.width > 0) || !(design.height > 0)) return;
    if (!std::isfinite(design.width) || !std::isfinite(design.height)) return;
    impl_->design = design;
    impl_->redraw = true;
    impl_->updateShown(*this, true);
}

Size Director::getDesignResolutionSize() const {
    return impl_->design;
}

Size Director::getVisibleSize() const {
    return impl_->shown;
}

Vec2 Director::getVisibleOrigin() const {
    return Vec2{0, 0};
}

Size Director::getWinSize() const {
    return impl_->shown;
}

Size Director::designSizeFor(const Scene* scene) const {
    const Size design = impl_->design;
    const float minWidth = scene ? scene->getWideDesignMinWidth() : 0;
    if (!(minWidth > 0) || impl_->fit != ViewFit::KeepAspect) return design;
    const Size frame = impl_->frame;
    const float width = design.height * frame.width / frame.height;
    if (!std::isfinite(width) || width <= design.width || width < minWidth) return design;
    return {width, design.height};
}

void Director::setFrameSize(Size pixels) {
    if (!(pixels.width > 0) || !(pixels.height > 0)) return;
    if (!std::isfinite(pixels.width) || !std::isfinite(pixels.height)) return;
    impl_->frame = pixels;
    impl_->redraw = true;
    impl_->updateShown(*this, true);
}

Size Director::getFrameSize() const {
    return impl_->frame;
}

Vec2 Director::convertFrameToDesign(Vec2 pixels) const {
    // The drawing maps the design space through the same fit, so a point lands where it is drawn.
    const DesignFit fit = fitDesign(impl_->shown, impl_->frame, impl_->fit);
    if (!(fit.scaleX > 0) || !(fit.scaleY > 0)) return pixels;
    return Vec2{(pixels.x - fit.offset.x) / fit.scaleX,
                impl_->shown.height - (pixels.y - fit.offset.y) / fit.scaleY};
}

void Director::setViewFit(ViewFit fit) {
    impl_->fit = fit;
    impl_->updateShown(*this, true);
}

ViewFit Director::getViewFit() const {
    return impl_->fit;
}

void Director::stepFrame(float dt) {
    if (!(dt >= 0) || !std::isfinite(dt)) dt = 0;
    // Work due within this step runs in it; the scheduler allows the same tolerance.
    const bool due = secondsUntilNextWork() <= static_cast<double>(dt) + kDueTolerance;
    const uint64_t requestsBefore = impl_->redrawRequests;
    impl_->totalTime += dt;
    impl_->queue.runPending();
    Scheduler::getInstance()->tick(dt);
    ActionManager::getInstance()->tick(dt);
    impl_->runDueTasks();
    if (impl_->pending && !impl_->ended) {
        std::erase_if(impl_->tasks,
                      [](const Impl::Task& task) { return task.scope == TaskScope::kThisScene; });
        impl_->retire(std::move(impl_->running));
        impl_->running = std::move(impl_->pending);
        impl_->updateShown(*this, false);
        impl_->running->setRunningRecursive(true);
        impl_->redraw = true;
    }
    if (impl_->ended) {
        impl_->retire(std::move(impl_->running));
        impl_->retire(std::move(impl_->pending));
    }
    impl_->emptyGraveyard();
    impl_->lastStepActive = due || impl_->redrawRequests != requestsBefore;
}

bool Director::wasLastStepActive() const {
    return impl_->lastStepActive;
}

void Director::scheduleOnce(std::function<void()> task, float seconds, TaskScope scope) {
    if (!task) return;
    const double delay = std::isfinite(seconds) && seconds > 0 ? seconds : 0.0;
    impl_->tasks.push_back(Impl::Task{impl_->totalTime + delay, scope, std::move(task)});
}

double Director::getTotalTime() const {
    return impl_->totalTime;
}

void Director::runOnMainThread(std::function<void()> task) {
    if (!task) return;
    impl_->queue.post(std::move(task));
    if (impl_->wake) impl_->wake();
}

void Director::runOnMainThreadOnce(const void* key, std::function<void()> task) {
    // Only a call that was queued wakes the loop: a flood of repeats must not flood its events.
    if (impl_->queue.postOnce(key, std::move(task)) && impl_->wake) impl_->wake();
}

bool Director::isMainThread() const {
    return std::this_thread::get_id() == impl_->mainThread.load();
}

void Director::bindMainThread() {
    impl_->mainThread.store(std::this_thread::get_id());
}

void Director::setWakeCallback(std::function<void()> wake) {
    impl_->wake = std::move(wake);
}

bool Director::needsRedraw() const {
    return impl_->redraw;
}

void Director::clearRedraw() {
    impl_->redraw = false;
}

void Director::requestRedraw() {
    impl_->redraw = true;
    ++impl_->redrawRequests;
}

double Director::secondsUntilNextWork() const {
    if (!impl_->queue.empty() || impl_->pending) return 0;
    return std::min({ActionManager::getInstance()->secondsUntilNextWork(),
                     Scheduler::getInstance()->secondsUntilNextWork(),
                     impl_->secondsUntilNextTask()});
}

void Director::releaseNode(std::unique_ptr<Node> node) {
    if (node) impl_->graveyard.push_back(std::move(node));
}

void Director::purge() {
    impl_->retire(std::move(impl_->running));
    impl_->retire(std::move(impl_->pending));
    impl_->emptyGraveyard();
    impl_->queue.clear();
    impl_->tasks.clear();
    Scheduler::getInstance()->clear();
    ActionManager::getInstance()->clear();
    EventDispatcher::getInstance()->removeAllEventListeners();
    impl_->shown = impl_->design;
    impl_->totalTime = 0;
    impl_->ended = false;
    impl_->animating = true;
    impl_->redraw = true;
}

}  // namespace engine
