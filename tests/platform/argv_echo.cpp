// A helper for the process tests: writes its arguments (after the first, the output file) to
// that file, each followed by a NUL byte, so the test can see exactly what arrived.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  std::FILE* out = std::fopen(argv[1], "wb");
  if (!out) return 3;
  for (int i = 2; i < argc; ++i) std::fwrite(argv[i], 1, std::strlen(argv[i]) + 1, out);
  std::fclose(out);
  return argc - 2;
}
