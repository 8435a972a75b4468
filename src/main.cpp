// spielleiter — the companion app of the board game.
#include <cstdio>

int main() {
  std::puts("spielleiter");
  return 0;
}
