#pragma once

#include <QtGlobal>

// The process-wide pseudo-random generator the settings cipher draws from.
// Passwords stored by earlier versions of the program decipher only with this
// exact generator: a 24-bit linear congruential generator with float results.
namespace RuntimeRandom {

// The next value in [0, 1); advances the state.
float Draw();

// x < 0 first sets the state from the bits of x, then draws; x == 0 returns the
// previous value without advancing; x > 0 just draws.
float Draw(float x);

// Mixes the value, widened to a double, into the state; keeps its low byte.
void Reseed(double y);

quint32 State();
void SetState(quint32 state);

// Back to the state of a freshly started program.
void Reset();

} // namespace RuntimeRandom
