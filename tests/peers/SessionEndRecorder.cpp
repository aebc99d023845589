// Stands in for Wine's session manager (wineboot.exe) in a test prefix:
// Wine asks it to end the session when a program requests a restart of
// Windows. It appends its command line to "session-end-requests.txt" in the
// temporary folder and ends nothing.
#include <windows.h>

#include <cstdio>

int main() {
  char folder[MAX_PATH] = {0};
  GetTempPathA(MAX_PATH, folder);
  char path[MAX_PATH + 32];
  std::snprintf(path, sizeof(path), "%ssession-end-requests.txt", folder);
  if (FILE* f = std::fopen(path, "a")) {
    std::fprintf(f, "%s\n", GetCommandLineA());
    std::fclose(f);
  }
  return 0;
}
