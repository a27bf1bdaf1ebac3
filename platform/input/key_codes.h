// Key codes — the numbers game code passes to Input::getKey and friends.
//
// The codes of the phone engine the game was written for: printable keys are their
// lower-case ASCII value (E is 101, X 120, C 99), Escape is 27, the arrows 273 to 276,
// the left shift key 304. Mouse0..Mouse2 (323..325) read the mouse buttons. Codes run
// from 0 to Count - 1; anything else reads as not pressed.
#pragma once

namespace hb::key {

inline constexpr int Backspace = 8;
inline constexpr int Tab = 9;
inline constexpr int Return = 13;
inline constexpr int Escape = 27;
inline constexpr int Space = 32;
inline constexpr int Alpha0 = 48;  // Alpha0 + n for the digit n
inline constexpr int A = 97, B = 98, C = 99, D = 100, E = 101, F = 102, G = 103, H = 104, I = 105, J = 106, K = 107,
                     L = 108, M = 109, N = 110, O = 111, P = 112, Q = 113, R = 114, S = 115, T = 116, U = 117, V = 118,
                     W = 119, X = 120, Y = 121, Z = 122;
inline constexpr int Delete = 127;
inline constexpr int UpArrow = 273;
inline constexpr int DownArrow = 274;
inline constexpr int RightArrow = 275;
inline constexpr int LeftArrow = 276;
inline constexpr int F1 = 282;  // F1 + n - 1 for Fn, up to F15
inline constexpr int RightShift = 303;
inline constexpr int LeftShift = 304;
inline constexpr int RightControl = 305;
inline constexpr int LeftControl = 306;
inline constexpr int RightAlt = 307;
inline constexpr int LeftAlt = 308;
inline constexpr int Mouse0 = 323;
inline constexpr int Mouse1 = 324;
inline constexpr int Mouse2 = 325;
inline constexpr int Count = 512;

}  // namespace hb::key
