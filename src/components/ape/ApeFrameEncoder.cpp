/*
 * Encodes one frame's samples, choosing the level's NN stage shapes. Each stereo pair becomes a
 * difference y and a midpoint x. Each value then passes through the adaptive predictor, through
 * that channel's NN stages from last to first, and into the range coder with that channel's Rice
 * state. Mono uses the Y predictor, stages and Rice state only. A level outside the four listed
 * gets no stages.
 */
#include "components/ape/ApeFrameEncoder.h"

namespace {

struct StageShape {
    int order;
    int fractionBits;
};

// NN stages per level, in the order the decoder applies them.
std::vector<StageShape> stagesForLevel(int level)
{
    switch (level) {
    case 2000:
        return {{16, 11}};
    case 3000:
        return {{64, 11}};
    case 4000:
        return {{32, 10}, {256, 13}};
    case 5000:
        return {{16, 11}, {256, 13}, {1280, 15}};
    default:
        return {};
    }
}

} // namespace

ApeFrameEncoder::ApeFrameEncoder(int level, ApePredictor::Arithmetic arithmetic,
                                 std::vector<uint8_t>& out)
    : m_predictor(arithmetic)
{
    // Y and X get their own stages of the same shapes, so each keeps its own history and
    // coefficients.
    for (const StageShape& s : stagesForLevel(level)) {
        m_stagesY.emplace_back(s.order, s.fractionBits);
        m_stagesX.emplace_back(s.order, s.fractionBits);
    }
    out.clear();
    m_coder.start(&out);
}

int32_t ApeFrameEncoder::filterStream(std::vector<ApeNNFilter>& stages, int32_t value)
{
    // The decoder runs the stages first to last, so the encoder undoes them last to first.
    for (auto it = stages.rbegin(); it != stages.rend(); ++it)
        value = it->encode(value);
    return value;
}

void ApeFrameEncoder::addStereo(int32_t ch0, int32_t ch1)
{
    // Example: ch0 = 10 and ch1 = 3 give y = -7 and x = 10 + (-3) = 7, because the division
    // truncates toward zero.
    const int32_t y = ch1 - ch0;
    const int32_t x = ch0 + y / 2;
    // Y must go first. encodeX takes m_y.last, which encodeY has just set, and encodeY takes
    // m_x.last from the previous pair.
    const int32_t residualY = filterStream(m_stagesY, m_predictor.encodeY(y));
    const int32_t residualX = filterStream(m_stagesX, m_predictor.encodeX(x));
    m_coder.encodeValue(m_riceY, residualY);
    m_coder.encodeValue(m_riceX, residualX);
}

void ApeFrameEncoder::addMono(int32_t sample)
{
    m_coder.encodeValue(m_riceY, filterStream(m_stagesY, m_predictor.encodeMono(sample)));
}

void ApeFrameEncoder::finish()
{
    m_coder.finish();
}

bool ApeFrameEncoder::arithmeticSensitive() const
{
    // The frame counts as sensitive if the predictor or any single stage of either channel has
    // flagged it.
    if (m_predictor.arithmeticSensitive())
        return true;
    for (const ApeNNFilter& f : m_stagesY)
        if (f.roundingOverflow())
            return true;
    for (const ApeNNFilter& f : m_stagesX)
        if (f.roundingOverflow())
            return true;
    return false;
}
