// The player's graphs without a sound server: the spectrum of a tone lands in its own band in
// every graph, wherever the heap puts the graph's buffers.

#include "components/media/cAudioGraph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// A stereo 440 Hz tone at half scale, one graph's worth of frames.
cAudioGraph::Block toneBlock()
{
    cAudioGraph::Block block;
    block.sampleRate = 44100;
    block.channels = 2;
    for (int i = 0; i < 2048; ++i) {
        const auto v = float(0.5 * std::sin(2.0 * M_PI * 440.0 * i / 44100.0));
        block.samples.push_back(v);
        block.samples.push_back(v);
    }
    return block;
}

// The transform behind the spectrum writes with aligned vector stores: buffers from the plain heap
// sit at any 16-byte offset, and one off by 16 crashes the player. Graphs made between blocks of
// odd sizes get their buffers at many offsets; each must draw the tone, and none may crash.
TEST(AudioGraph, SpectrumShowsAToneInItsBandWhereverTheBuffersLand)
{
    const int32_t data = cAudioGraph::PublishData(toneBlock());
    const int band = cAudioGraph::BandOf(440, 44100);
    ASSERT_GE(band, 0);
    std::vector<std::unique_ptr<cAudioGraph>> graphs;
    std::vector<std::vector<char>> spacers;
    for (int i = 0; i < 32; ++i) {
        SCOPED_TRACE(i);
        spacers.emplace_back(size_t(16 * (i % 4) + 8));
        graphs.push_back(std::make_unique<cAudioGraph>(cAudioGraph::Kind::Frequency));
        cAudioGraph& graph = *graphs.back();
        graph.FeedData(data);
        const std::vector<double>& values = graph.Values();
        ASSERT_EQ(int(values.size()), cAudioGraph::kBands);
        EXPECT_EQ(int(std::max_element(values.begin(), values.end()) - values.begin()), band);
        EXPECT_GT(values[size_t(band)], 0.8);
        // Closed, the graph lets its buffers go; fed again, it takes new ones.
        if (i % 3 == 0) {
            graph.Close();
            graph.FeedData(data);
            EXPECT_EQ(int(std::max_element(graph.Values().begin(), graph.Values().end()) -
                          graph.Values().begin()),
                      band);
        }
    }
}

} // namespace
