// DemoScene: builds its art in memory (or uses the packaged atlas when it is there) so that it
// runs before any asset exists.
#include "host/desktop/DemoScene.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/actions.h"
#include "engine/event.h"
#include "engine/file_utils.h"
#include "engine/label.h"
#include "engine/layer_color.h"
#include "engine/nine_slice_sprite.h"
#include "engine/scroll_view.h"
#include "engine/sprite.h"
#include "engine/sprite_batch_node.h"
#include "engine/sprite_frame.h"

using namespace engine;

namespace {

// Fills one scene with samples of the engine's drawing and input: a clipped board of cells that
// zooms, a nine-slice button, labels, a scrolling list and a moving square. Entering the scene
// builds them once, and each builder hands its finished nodes over to the scene. The touch
// callbacks then do the rest, through raw pointers to the node that carries the listener or to a
// child of it, so those nodes must stay together. The board has no model behind it: the frame name
// a cell shows is its whole state.
constexpr int kCell = 32;
constexpr int kColumns = 12;
constexpr int kRows = 10;
// Serves the drawing clip, the tap test and the board's layout, so what is visible and what can be
// tapped agree. The cells cover 384 by 320 of it at scale 1.
constexpr Rect kBoardClip{40, 330, 400, 320};
constexpr int kTagBoardBatch = 1;
constexpr int kTagButtonLabel = 2;

// The four cell faces, in the order a tap cycles through them.
struct Faces {
    std::string names[4];
};

// Clamps to the image, so a rectangle may overhang an edge, and an empty one draws nothing. Pixels
// are overwritten, alpha included, not blended.
void fillRect(Texture::Pixels& p, int x, int y, int w, int h, Color4B c) {
    for (int row = std::max(0, y); row < std::min(p.height, y + h); ++row) {
        for (int col = std::max(0, x); col < std::min(p.width, x + w); ++col) {
            uint8_t* px = &p.rgba[(static_cast<size_t>(row) * p.width + col) * 4];
            px[0] = c.r;
            px[1] = c.g;
            px[2] = c.b;
            px[3] = c.a;
        }
    }
}

void fillCircle(Texture::Pixels& p, float cx, float cy, float r, Color4B c) {
    for (int row = 0; row < p.height; ++row) {
        for (int col = 0; col < p.width; ++col) {
            // Measures from the pixel's centre, hence the half, which keeps a circle around a
            // whole-numbered centre symmetric.
            const float dx = col + 0.5f - cx, dy = row + 0.5f - cy;
            if (dx * dx + dy * dy <= r * r) fillRect(p, col, row, 1, 1, c);
        }
    }
}

// All bytes are zero, so whatever is not painted later stays transparent, such as the panel's
// outer corners.
Texture::Pixels blank(int w, int h) {
    return {w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, 0)};
}

// Closed, open, flagged and mine faces side by side, each kCell square.
std::shared_ptr<Texture> makeCellAtlas() {
    Texture::Pixels p = blank(kCell * 4, kCell);
    for (int face = 0; face < 4; ++face) {
        const int x = face * kCell;
        // The mine face shares the open face's ground; the flagged one shares the closed face's.
        const bool open = face == 1 || face == 3;
        fillRect(p, x, 0, kCell, kCell,
                 open ? Color4B{120, 120, 128, 255} : Color4B{70, 70, 80, 255});
        // Inset by 2 on each side, so the darker fill before it remains as a border.
        fillRect(p, x + 2, 2, kCell - 4, kCell - 4,
                 open ? Color4B{214, 214, 220, 255} : Color4B{168, 176, 196, 255});
        if (!open) fillRect(p, x + 2, 2, kCell - 4, 3, {232, 236, 244, 255});
    }
    fillRect(p, 2 * kCell + 10, 7, 3, 19, {40, 40, 40, 255});
    fillRect(p, 2 * kCell + 13, 7, 10, 8, {220, 40, 40, 255});
    fillCircle(p, 3 * kCell + 16, 16, 8, {30, 30, 30, 255});
    fillRect(p, 3 * kCell + 13, 12, 3, 3, {250, 250, 250, 255});
    return Texture::createFromPixels(std::move(p));
}

// A rounded panel with a light rim, for the nine-slice button; 8-pixel corners.
std::shared_ptr<Texture> makePanel() {
    Texture::Pixels p = blank(24, 24);
    const Color4B rim{255, 255, 255, 255}, body{205, 215, 235, 255};
    // The rim is painted first at full size, then the body 2 pixels further in. The corner centres
    // stay at 8 and 16 while the radius drops from 8 to 6, which keeps the rim 2 pixels wide
    // around the corners too.
    for (int pass = 0; pass < 2; ++pass) {
        const float inset = pass == 0 ? 0.f : 2.f;
        const Color4B c = pass == 0 ? rim : body;
        const float r = 8 - inset;
        // Two crossing bars leave only the corners to the circles. For the body, the upright bar
        // starts at x 8, y 2 and is 8 wide and 20 high.
        fillRect(p, static_cast<int>(inset + r), static_cast<int>(inset),
                 static_cast<int>(24 - 2 * (inset + r)), static_cast<int>(24 - 2 * inset), c);
        fillRect(p, static_cast<int>(inset), static_cast<int>(inset + r),
                 static_cast<int>(24 - 2 * inset), static_cast<int>(24 - 2 * (inset + r)), c);
        for (float cx : {8.f, 16.f}) {
            for (float cy : {8.f, 16.f}) fillCircle(p, cx, cy, r, c);
        }
    }
    return Texture::createFromPixels(std::move(p));
}

// The packaged atlas's cell faces when it is there, else the generated ones.
Faces loadFaces() {
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    if (FileUtils::getInstance()->isFileExist("main.plist") &&
        frames->addSpriteFramesWithFile("main.plist")) {
        const Faces packaged{
            {"block000.png", "block001.png", "block_flag.png", "block_mine000.png"}};
        // One missing name rejects the whole packaged set, so the board never mixes packaged and
        // generated faces.
        if (std::all_of(std::begin(packaged.names), std::end(packaged.names),
                        [&](const std::string& n) { return frames->hasSpriteFrame(n); })) {
            return packaged;
        }
    }
    const Faces generated{{"demo_closed", "demo_open", "demo_flag", "demo_mine"}};
    // The four generated frames are added together, so finding the first means all are there and a
    // later scene can reuse them.
    if (!frames->hasSpriteFrame(generated.names[0])) {
        auto atlas = makeCellAtlas();
        for (int face = 0; face < 4; ++face) {
            frames->addSpriteFrame(
                generated.names[face],
                SpriteFrame::fromRect(atlas, {float(face * kCell), 0, kCell, kCell}));
        }
    }
    return generated;
}

// Two turns while swinging out to one side and back, then still (a still screen costs nothing).
std::unique_ptr<Action> wander() {
    // Both parts last 3 seconds and end together. The two moves cancel out, so the square stops
    // where it began and can be sent off again without drifting.
    return Spawn::create(RotateBy::create(3.f, 720.f),
                         Sequence::create(EaseInOut::create(MoveBy::create(1.5f, {360, 0}), 2.f),
                                          EaseInOut::create(MoveBy::create(1.5f, {-360, 0}), 2.f)));
}

}  // namespace

std::unique_ptr<DemoScene> DemoScene::create() {
    return std::make_unique<DemoScene>();
}

void DemoScene::onEnter() {
    Scene::onEnter();
    // The scene may be entered more than once; this keeps a second entry from building everything
    // again on top.
    if (!getChildren().empty()) return;
    addChild(LayerColor::create({30, 34, 44, 255}), -1);
    buildBoard();
    buildButton();
    buildTexts();
    buildScrollList();
    buildMovers();
}

void DemoScene::buildBoard() {
    const Faces faces = loadFaces();
    // The board is 20 larger than the clip window each way and starts 10 before it, which leaves a
    // margin of 10 all round.
    auto board = LayerColor::create({246, 131, 131, 255}, kBoardClip.size.width + 20,
                                    kBoardClip.size.height + 20);
    board->setPosition(kBoardClip.origin - Vec2{10, 10});
    // The board's children are seen only through the clip window.
    board->setDrawSteps([](Renderer& r) { r.setClipRect(kBoardClip); },
                        [](Renderer& r) { r.setClipRect(std::nullopt); });

    // loadFaces has made sure that this name is in the cache, so the frame is used without a null
    // check.
    const SpriteFrame* first =
        SpriteFrameCache::getInstance()->getSpriteFrameByName(faces.names[0]);
    auto batch = SpriteBatchNode::createWithTexture(first->texture, kColumns * kRows);
    // Puts the batch's origin at the middle of the clip window, (210, 170) on the board. The cells
    // are laid out around that origin, so zooming spreads them from the middle.
    batch->setPosition(10 + kBoardClip.size.width / 2, 10 + kBoardClip.size.height / 2);
    // Fits a face of any width to the 32-unit grid: a 64-wide frame gets 0.5.
    const float scale = kCell / first->originalSize.width;
    for (int col = 0; col < kColumns; ++col) {
        for (int row = 0; row < kRows; ++row) {
            // A fixed pattern that opens one cell in four: column 1, row 3 gives 16 and is open,
            // column 0, row 1 gives 3 and is closed.
            auto cell = Sprite::createWithSpriteFrameName(
                faces.names[(col * 7 + row * 3) % 4 == 0 ? 1 : 0]);
            cell->setScale(scale);
            // Centres the grid on the origin: column 0 lies at -176 and column 11 at 176.
            cell->setPosition((col - (kColumns - 1) / 2.f) * kCell,
                              (row - (kRows - 1) / 2.f) * kCell);
            batch->addChild(std::move(cell));
        }
    }
    // Ownership passes to the board here; the returned pointer is what the callbacks below hold on
    // to.
    SpriteBatchNode* cells = board->addChild(std::move(batch), 0, kTagBoardBatch);

    // Tapping a cell shows the next face; two fingers (or the wheel) zoom the cells.
    auto tapper = std::make_unique<EventListenerTouchOneByOne>();
    tapper->onTouchBegan = [](const Touch& t) { return kBoardClip.containsPoint(t.getLocation()); };
    tapper->onTouchEnded = [cells, faces](const Touch& t) {
        // A finger that ends more than 10 units from its start was dragging, not tapping.
        if (t.getLocation().distance(t.getStartLocation()) > 10) return;
        // Going into the batch's own space undoes the zoom, so the cells' boxes can be compared as
        // they were laid out.
        const Vec2 local = cells->convertToNodeSpace(t.getLocation());
        for (Node* node : cells->getChildren()) {
            auto* cell = static_cast<Sprite*>(node);
            if (!cell->getBoundingBox().containsPoint(local)) continue;
            const auto* at = std::find(std::begin(faces.names), std::end(faces.names),
                                       cell->getSpriteFrameName());
            // The mine face, index 3, wraps round to 0, and a name outside the four also starts
            // again at 0.
            const size_t next =
                at == std::end(faces.names) ? 0 : (at - std::begin(faces.names) + 1) % 4;
            static_cast<void>(cell->setSpriteFrame(faces.names[next]));
            // Stopping at the first hit keeps a tap on the edge between two cells from changing
            // both.
            return;
        }
    };
    board->addEventListener(std::move(tapper));
    auto pincher = std::make_unique<EventListenerTouchAllAtOnce>();
    pincher->onTouchesMoved = [cells](const std::vector<Touch>& touches) {
        if (touches.size() < 2) return;
        const float now = touches[0].getLocation().distance(touches[1].getLocation());
        const float before =
            touches[0].getPreviousLocation().distance(touches[1].getPreviousLocation());
        // Each event adds only its own change in finger distance: 50 units further apart adds 0.5.
        // The limits hold the scale between 1 and 3.
        cells->setScale(std::clamp(cells->getScale() + (now - before) / 100, 1.f, 3.f));
    };
    board->addEventListener(std::move(pincher));
    addChild(std::move(board));
}

void DemoScene::buildButton() {
    // The rectangle is the stretchable middle of the 24-pixel panel; it must match the 8-pixel
    // corners that makePanel draws.
    auto button =
        std::make_unique<NineSliceSprite>(SpriteFrame::whole(makePanel()), Rect{8, 8, 8, 8});
    button->setPreferredSize({220, 64});
    button->setPosition(130, 200);
    button->setColor({90, 150, 255});
    auto caption = Label::createWithSystemFont("Tap me", "", 24);
    // Half the button's preferred size, which centres the caption; change the two together.
    caption->setPosition(110, 32);
    caption->setTextColor({20, 30, 60, 255});
    Label* text = button->addChild(std::move(caption), 0, kTagButtonLabel);

    NineSliceSprite* self = button.get();
    auto listener = std::make_unique<EventListenerTouchOneByOne>();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [self](const Touch& t) {
        // The bounding box is in the parent's coordinates, so the touch is converted through the
        // parent, not the button.
        if (!self->getBoundingBox().containsPoint(
                self->getParent()->convertToNodeSpace(t.getLocation()))) {
            return false;
        }
        self->setColor({60, 110, 210});
        return true;
    };
    // The count lives outside the callback: the dispatcher may call a copy of it.
    listener->onTouchEnded = [self, text, taps = std::make_shared<int>(0)](const Touch&) {
        self->setColor({90, 150, 255});
        const int n = ++*taps;
        text->setString("Tapped " + std::to_string(n) + (n == 1 ? " time" : " times"));
    };
    button->addEventListener(std::move(listener));
    addChild(std::move(button));
}

void DemoScene::buildTexts() {
    auto title = Label::createWithSystemFont("Engine demo", "", 34);
    title->setPosition(240, 760);
    addChild(std::move(title));

    auto korean = Label::createWithSystemFont("안녕하세요", "", 24);
    korean->setPosition(130, 712);
    korean->setTextColor({255, 220, 120, 255});
    addChild(std::move(korean));
    auto japanese = Label::createWithSystemFont("こんにちは", "", 24);
    japanese->setPosition(350, 712);
    japanese->setTextColor({140, 220, 255, 255});
    addChild(std::move(japanese));

    // The fixed box sets the wrapping width and gives both centre alignments room to work in.
    auto wrapped = Label::createWithSystemFont(
        "A longer text wraps inside its box and is centred both ways; tap a cell, pinch the "
        "board, drag the list.",
        "", 18, {440, 80}, TextHAlignment::Center, TextVAlignment::Center);
    wrapped->setPosition(240, 70);
    addChild(std::move(wrapped));
}

void DemoScene::buildScrollList() {
    auto frame = LayerColor::create({50, 56, 72, 255}, 170, 120);
    frame->setPosition(285, 150);
    auto list = ScrollView::create({170, 120});
    const int rows = 8;
    // Eight rows of 30 make 240, twice the height of the view, so there is something to scroll.
    list->setContainerSize({170, rows * 30.f});
    for (int i = 0; i < rows; ++i) {
        auto row = Label::createWithSystemFont("List row " + std::to_string(i + 1), "", 20);
        row->setAnchorPoint({0, 0.5f});
        // Heights count from the bottom, so the index is turned round: the first row lies at 225,
        // the last at 15.
        row->setPosition(12, (rows - i - 0.5f) * 30);
        list->getContainer()->addChild(std::move(row));
    }
    // The first row is at the container's upper end, so the list is moved there once its size is
    // set.
    list->scrollToTop();
    frame->addChild(std::move(list));
    addChild(std::move(frame));
}

void DemoScene::buildMovers() {
    auto square = Sprite::createWithColor({120, 230, 140}, {36, 36});
    square->setPosition(60, 300);
    square->runAction(wander());
    // Tapping the square's track sends it off again.
    Sprite* mover = square.get();
    auto listener = std::make_unique<EventListenerTouchOneByOne>();
    // Accepts a touch less than 25 above or below the track at any x, so the square need not be
    // hit itself.
    listener->onTouchBegan = [](const Touch& t) { return std::abs(t.getLocation().y - 300) < 25; };
    listener->onTouchEnded = [mover](const Touch&) {
        // A tap while the square is still moving does nothing; otherwise two swings would overlap.
        if (mover->getNumberOfRunningActions() == 0) mover->runAction(wander());
    };
    square->addEventListener(std::move(listener));
    addChild(std::move(square));
}
