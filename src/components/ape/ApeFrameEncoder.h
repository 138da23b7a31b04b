#pragma once

#include "components/ape/ApeNNFilter.h"
#include "components/ape/ApePredictor.h"
#include "components/ape/ApeRangeCoder.h"

#include <cstdint>
#include <vector>

// Codes the samples of one frame: prediction, the level's NN stages and the range coder. One
// coder per frame: every frame starts from a fresh state, so frames decode independently.
class ApeFrameEncoder {
public:
    // The coded bytes go to *out, which is cleared first.
    ApeFrameEncoder(int level, ApePredictor::Arithmetic arithmetic, std::vector<uint8_t>& out);

    void addStereo(int32_t ch0, int32_t ch1);
    void addMono(int32_t sample);
    // Ends the coder: *out then holds the frame's coded bytes (logical order, without the frame
    // header).
    void finish();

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
};
