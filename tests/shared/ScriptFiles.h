// Script files as an installer ships them, for the tests: lines that end
// with CR LF, and the scrambling of "ms.dll" and "vs.dll".
#pragma once

#include <string>

// Lines written with "\n" become lines ending with CR LF.
inline std::string WithCrLf(const std::string& lines) {
  std::string text;
  for (char c : lines) {
    if (c == '\n') text += '\r';
    text += c;
  }
  return text;
}

// Each byte combined with 0xB7 by exclusive or, as the scrambled files hold it.
inline std::string Scramble(const std::string& plain) {
  std::string out = plain;
  for (char& c : out) c = static_cast<char>(static_cast<unsigned char>(c) ^ 0xB7);
  return out;
}
