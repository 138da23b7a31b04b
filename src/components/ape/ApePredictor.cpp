/*
 * Puts both channels into a frame's starting state: zeroes, except four fixed own-history
 * coefficients.
 */
#include "components/ape/ApePredictor.h"

ApePredictor::ApePredictor(Arithmetic arithmetic) : m_arithmetic(arithmetic)
{
    resetChannel(m_y);
    resetChannel(m_x);
}

void ApePredictor::resetChannel(Channel& c)
{
    c = Channel{};
    c.coeffA[0] = 360;
    c.coeffA[1] = 317;
    c.coeffA[2] = -109;
    c.coeffA[3] = 98;
}
