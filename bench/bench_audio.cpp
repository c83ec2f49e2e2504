// Cost of the audio mixer's end-of-frame pass (voice expiry and volume updates), headless.
#include "platform/audio/Audio.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Scene.h"

#include <benchmark/benchmark.h>

namespace ct {
namespace {

// `range(0)` sources each start a one-shot every frame, plus a looping main clip; the clicks expire
// after two frames, so the mixer carries about 3 voices per source.
void BM_AudioFrameWithPlayingSources(benchmark::State& state) {
    Scene scene;
    std::vector<AudioSource*> sources;
    for (int i = 0; i < state.range(0); ++i) {
        auto& s = scene.createObject("Speaker").addComponent<AudioSource>();
        s.clip = builtinClip("sizzle");
        s.loop = true;
        s.play();
        sources.push_back(&s);
    }
    AudioClipPtr click = builtinClip("click");
    for (auto _ : state) {
        for (AudioSource* s : sources) s->playOneShot(click);
        scene.step(1.0f / 60);
    }
    benchmark::DoNotOptimize(scene.service<AudioMixer>().voiceCount());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AudioFrameWithPlayingSources)->Arg(8)->Arg(64);

} // namespace
} // namespace ct
