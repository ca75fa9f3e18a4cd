// A game on a virtual clock for the tests: recording layers, a headless host, and helpers
// to press keys and run ticks.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "GameInside.h"
#include "TestLevel.h"
#include "headless/HeadlessRun.h"
#include "runmode/LayerSet.h"

namespace tc::test {

// The recording layers, keeping what every layer draws, or nothing.
class RecordingLayers : public RecordingLayerSet {
public:
    explicit RecordingLayers(bool record = true)
        : RecordingLayerSet(record ? Keep::Everything : Keep::Nothing, "no pictures in the tests") {}
};

// A running game. Keys pressed through press()/release() go through the window handlers,
// as the host delivers them.
struct TestWorld {
    explicit TestWorld(HeadlessOptions options = {}, bool recordDrawing = true)
        : layers(recordDrawing), run(withLevel(std::move(options)), layers) {
        run.host().keepLog = true;
    }

    // The whole game, for building scenes and looking deep.
    Game& game() { return GameInside::of(run.loop()); }
    FrameLoop& loop() { return run.loop(); }
    HeadlessHost& host() { return run.host(); }
    Player& player() { return game().player; }

    void down(const std::string& code) { loop().input().keyDown(code); }
    void up(const std::string& code) { loop().input().keyUp(code); }
    void ticks(long n) { run.run(n); }
    // Presses W in the title and runs until play has begun, then one tick more: the tick in
    // which the fade ends already runs the first world step, so two world steps have run.
    void startPlay() {
        down("KeyW");
        ticks(1);
        up("KeyW");
        while (!game().menu.check) ticks(1);
        ticks(1);
    }
    bool logged(const std::string& line) const {
        for (const auto& l : run.host().logLines)
            if (l == line) return true;
        return false;
    }

    RecordingLayers layers;
    HeadlessRun run;
};

}  // namespace tc::test
