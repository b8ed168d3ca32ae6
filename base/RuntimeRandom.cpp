/*
 * Keeps one 24-bit generator state and the last value drawn as process-wide globals, so every
 * caller shares a single stream. Draw advances that stream, Reseed replaces all of the state
 * except its low byte, SetState replaces all of it, and Reset restores the starting state.
 */
#include "base/RuntimeRandom.h"

#include <bit>
#include <cstring>

namespace RuntimeRandom {

namespace {

constexpr quint32 StartState = 0x50000;
constexpr quint32 Multiplier = 0x43FD43FD;
constexpr quint32 Increment = 0xC39EC3;
constexpr quint32 StateMask = 0xFFFFFF;

quint32 state = StartState;
float lastValue = 0.0f;

float Advance() {
    state = (state * Multiplier + Increment) & StateMask;
    // Dividing by 2^24 maps the masked state onto [0, 1), and a state of 0 gives 0.
    lastValue = static_cast<float>(state) / 16777216.0f;
    return lastValue;
}

} // namespace

float Draw() {
    return Advance();
}

float Draw(float x) {
    if (x == 0.0f)
        return lastValue;
    if (x < 0.0f) {
        const quint32 bits = std::bit_cast<quint32>(x);
        state = (bits + (bits >> 24)) & StateMask;
    }
    return Advance();
}

void Reseed(double y) {
    const quint64 bits = std::bit_cast<quint64>(y);
    const quint32 high = static_cast<quint32>(bits >> 32);
    state = (((high ^ (high >> 16)) & 0xFFFF) << 8) | (state & 0xFF);
}

quint32 State() {
    return state;
}

void SetState(quint32 newState) {
    state = newState & StateMask;
}

void Reset() {
    state = StartState;
    lastValue = 0.0f;
}

} // namespace RuntimeRandom
