#pragma once

#include "components/ape/ApeNNFilter.h"
#include "components/ape/ApePredictor.h"
#include "components/ape/ApeRangeCoder.h"

#include <cstdint>
#include <vector>

// Codes the samples of one frame: prediction, the level's NN stages and the range coder. Every
// frame starts from a fresh state, so frames decode independently.
class ApeFrameEncoder {
public:
    ApeFrameEncoder(int level, ApePredictor::Arithmetic arithmetic);

    // Starts a frame; the coder output so far is dropped.
    void start();
    void addStereo(int32_t ch0, int32_t ch1);
    void addMono(int32_t sample);
    // Ends the coder; returns the frame's coded bytes (logical order, without the frame header).
    const std::vector<uint8_t>& finish();

    // True when 32-bit and 64-bit decoders would reconstruct this frame differently.
    bool arithmeticSensitive() const;

private:
    int32_t filterStream(std::vector<ApeNNFilter>& stages, int32_t value);

    ApePredictor m_predictor;
    std::vector<ApeNNFilter> m_stagesY;
    std::vector<ApeNNFilter> m_stagesX;
    ApeRangeCoder m_coder;
    ApeRice m_riceY;
    ApeRice m_riceX;
    std::vector<uint8_t> m_bytes;
};
