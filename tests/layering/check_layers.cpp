// check_layers ROOT: prints every include of the tree at ROOT that breaks
// the tree's rules (layer_rules.h) and fails when there is one.

#include <iostream>

#include "tests/layering/layer_rules.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: check_layers ROOT\n";
    return 2;
  }
  const std::vector<std::string> problems = layering::CheckLayers(argv[1]);
  for (const std::string& p : problems) std::cout << p << "\n";
  return problems.empty() ? 0 : 1;
}
