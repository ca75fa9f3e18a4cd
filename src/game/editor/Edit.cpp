#include "editor/Edit.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <coroutine>
#include <memory>

#include "core/Host.h"
#include "core/NumberText.h"
#include "input/WindowEvents.h"
#include "player/Camera.h"
#include "render/DrawUtils.h"
#include "world/Background.h"
#include "world/Map.h"

namespace tc {
namespace {

// A clipboard operation awaited inside the output pass. The host answers later on the game
// thread; if it drops the answer without giving it (the game is closing), the waiting pass
// is dropped with it.
struct PendingPass {
    std::coroutine_handle<> handle;
    bool answered = false;
    explicit PendingPass(std::coroutine_handle<> h) : handle(h) {}
    PendingPass(const PendingPass&) = delete;
    PendingPass& operator=(const PendingPass&) = delete;
    ~PendingPass() {
        if (!answered) handle.destroy();
    }
    void resume() {
        answered = true;
        handle.resume();
    }
};

struct ClipboardRead {
    Host& host;
    std::optional<std::string> result;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) {
        auto pending = std::make_shared<PendingPass>(h);
        host.readClipboard([pending, this](std::optional<std::string> text) {
            if (pending->answered) return;
            result = std::move(text);
            pending->resume();
        });
    }
    std::optional<std::string> await_resume() { return std::move(result); }
};

struct ClipboardWrite {
    Host& host;
    std::string text;
    bool ok = false;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) {
        auto pending = std::make_shared<PendingPass>(h);
        host.writeClipboard(std::move(text), [pending, this](bool done) {
            if (pending->answered) return;
            ok = done;
            pending->resume();
        });
    }
    bool await_resume() const noexcept { return ok; }
};

// A rounded number as a plain integer, never "-0" and never in exponent form.
std::string integerText(double v) {
    const double r = roundHalfUp(v);
    if (r == 0) return "0";
    char buf[400];
    auto res = std::to_chars(buf, buf + sizeof buf, r, std::chars_format::fixed, 0);
    return std::string(buf, res.ptr);
}

bool finite(const Hitbox& h) {
    return std::isfinite(h.x) && std::isfinite(h.y) && std::isfinite(h.width) && std::isfinite(h.height);
}

}  // namespace

Edit::Edit(Camera& cam, KeyManager& km, DrawUtils& du, EditLinks links)
    : camera(cam), keyMan(km), drawUtils(du), links_(links) {
    // Both stay live with the editor off: a click that fires a hook still moves the anchor.
    links.events.onClick([this](const PointerEvent& e) {
        const Rect r = layerRect(links_.host, links_.fit);
        links_.host.log(shortestNumber(e.x) + " " + shortestNumber(r.left) + " " + shortestNumber(camera.zoom) + " " +
                      shortestNumber(r.width) + " " + shortestNumber(canvasShape.width));
        const Point p = mapped(e);
        x = p.x;
        y = p.y;
        anchored = true;
    });
    links.events.onPointerMove([this](const PointerEvent& e) {
        const Point p = mapped(e);
        currentX = p.x;
        currentY = p.y;
    });
}

Edit::Point Edit::mapped(const PointerEvent& e) {
    rect = layerRect(links_.host, links_.fit);
    const double zoom = camera.zoom;
    return Point{((e.x - rect->left) / zoom) / rect->width * canvasShape.width - camera.x / layerOffset,
                 ((e.y - rect->top) / zoom) / rect->height * canvasShape.height - camera.y / layerOffset};
}

void Edit::update() { step(); }

Sequence Edit::step() {
    total = links_.map.ground->hitboxes.size();

    commitChord();

    // Output pass: each committed rectangle goes to the clipboard after whatever it holds,
    // then into the live layer. Waits for every read and write; ticks go on meanwhile.
    if (keyMan.wasKeyJustPressed("KeyS") && keyMan.isKeyPressed("ShiftLeft")) {
        Host& host = links_.host;
        if (first) {
            first = false;
            if (hitNum == 0)
                host.writeClipboard(" ", [](bool) {});
            else {
                // Named awaiters: temporaries with strings across a suspension are a known
                // source of miscompiled frames in this compiler.
                ClipboardWrite space{host, " "};
                co_await space;
            }
        }
        bool failed = false;
        std::size_t i = 0;
        // hitNum is read afresh: rectangles committed while the pass waits go out with it.
        for (; i < hitNum && i < tempHitboxes.size(); ++i) {
            const Hitbox& h = tempHitboxes[i];
            host.log("this.hitboxes[ this.hitboxes.length ] = new Hitbox( " + integerText(h.x) + " , " +
                     integerText(h.y) + " , " + integerText(h.width) + " , " + integerText(h.height) + "  )");
            ClipboardRead reader{host, std::nullopt};
            std::optional<std::string> read = co_await reader;
            if (!read) {
                failed = true;
                break;
            }
            text = std::move(*read);
            if (i >= tempHitboxes.size()) break;  // dropped while the clipboard was read
            const std::size_t index = layer == 0 ? 0 : links_.background.layer(layer).size();
            ClipboardWrite writer{host, text + tableLine(tempHitboxes[i], layer, index)};
            const bool written = co_await writer;
            if (!written) {
                failed = true;
                break;
            }
            if (i >= tempHitboxes.size()) break;
            addToMap(i);
        }
        if (failed) {
            // The rectangles already written and added are done with; the failed one and the
            // rest stay committed for the next pass, so none is added twice.
            const std::size_t doneCount = std::min({i, hitNum, tempHitboxes.size()});
            tempHitboxes.erase(tempHitboxes.begin(), tempHitboxes.begin() + static_cast<std::ptrdiff_t>(doneCount));
            hitNum -= doneCount;
        } else {
            delete_("all");
        }
    }

    layerAndUndoChords();
    followPointer();
    layerOffsetSet();
}

// Commit: only a rectangle that exists, that is one drawn from a click.
void Edit::commitChord() {
    if (keyMan.wasKeyJustPressed("KeyS") && (keyMan.isKeyPressed("AltLeft") || keyMan.isKeyPressed("ShiftRight"))) {
        if (drawing()) {
            fix(hitNum);
            ++hitNum;
        }
    }
}

// The next layer; the newest committed rectangle dropped; the live ground's last row dropped.
void Edit::layerAndUndoChords() {
    if (keyMan.wasKeyJustPressed("KeyM") && (keyMan.isKeyPressed("AltLeft") || keyMan.isKeyPressed("ShiftRight")))
        layer = (layer + 1) % 7;

    if (keyMan.wasKeyJustPressed("KeyR") && keyMan.isKeyPressed("AltLeft")) delete_("last");

    if (keyMan.wasKeyJustPressed("KeyR") && keyMan.isKeyPressed("ShiftLeft")) {
        auto& ground = links_.map.ground->hitboxes;
        if (!ground.empty()) {
            ground.pop_back();
            total = ground.size();
        }
    }
}

void Edit::followPointer() {
    // The rectangle being drawn, from the anchor to the pointer; none before the first click
    // or when the mapping gave no usable numbers.
    if (anchored) {
        Hitbox h(x, y, currentX - x, currentY - y);
        if (finite(h)) {
            if (drawing())
                tempHitboxes[hitNum] = h;
            else
                tempHitboxes.push_back(h);
        } else if (drawing()) {
            tempHitboxes.resize(hitNum);
        }
    }
}

std::vector<Hitbox>& Edit::target() {
    if (layer == 0) return links_.map.ground->hitboxes.edit();
    return links_.background.layer(layer);
}

void Edit::addToMap(std::size_t Q) {
    if (Q < tempHitboxes.size()) target().push_back(tempHitboxes[Q]);
}

void Edit::fix(std::size_t hitnum) {
    if (hitnum >= tempHitboxes.size()) return;
    Hitbox& h = tempHitboxes[hitnum];
    if (h.width < 0) {
        h.x += h.width;
        h.width = -h.width;
    }
    if (h.height < 0) {
        h.y += h.height;
        h.height = -h.height;
    }
}

void Edit::delete_(std::string_view peram, int num) {
    const std::size_t committed = std::min(hitNum, tempHitboxes.size());
    if (peram == "all") {
        tempHitboxes.erase(tempHitboxes.begin(), tempHitboxes.begin() + static_cast<std::ptrdiff_t>(committed));
        hitNum = 0;
    } else if (peram == "last") {
        // Dropping more than is committed drops what there is.
        const std::size_t n = std::min(committed, static_cast<std::size_t>(std::max(num, 0)));
        tempHitboxes.erase(tempHitboxes.begin() + static_cast<std::ptrdiff_t>(committed - n),
                           tempHitboxes.begin() + static_cast<std::ptrdiff_t>(committed));
        hitNum = committed - n;
    }
}

std::string Edit::tableLine(const Hitbox& h, int layer, std::size_t index) {
    const std::string numbers =
        integerText(h.x) + "," + integerText(h.y) + "," + integerText(h.width) + "," + integerText(h.height) + " )\n ";
    if (layer == 0) return "this.hitboxes[this.hitboxes.length] = new Hitbox(" + numbers;
    return "this.layer" + std::to_string(layer) + "[" + std::to_string(index) + "] = new Hitbox(" + numbers;
}

void Edit::drawHitbox() const {
    Canvas& screen = links_.gameScreen;
    screen.setFill("#000000");
    const std::size_t shown = std::min(hitNum + 1, tempHitboxes.size());
    for (std::size_t i = 0; i < shown; ++i)
        tempHitboxes[i].draw(screen, camera.x / layerOffset, camera.y / layerOffset);
    drawUtils.Text(static_cast<double>(layer), 20, 100);
}

}  // namespace tc
