#pragma once
// The include rules of the tree, read from the tree itself, and the check
// of every include line of its C++ files against them.
//
// The rules:
//   - ARCHITECTURE.md's picture (the block under "What may include what")
//     ranks the folders: program code includes only its own folder and
//     folders on rows below its own. The sentences after the picture name
//     the folders that sit beside it and what each "uses".
//   - index_engine/README.md lists the engine's public headers; nothing
//     outside index_engine/ includes any other file of it, and one marked
//     "tests only" is for test code alone.
//   - Only platform/ includes system headers (anything in angle brackets
//     that is neither a standard C or C++ header nor a file of the tree);
//     test code may use them too, but never the ncurses or cairo headers.
//   - Program code includes no test support (catalogue/testing/, files
//     named like *_test_support.h, test_*.h, bench_*.h and their .cpp).
//   - Test code (tests and benchmarks, their support, tests/, bench/ and
//     catalogue/testing/) may include any folder: it runs whole programs.
//   - A folder with C++ files that neither the picture nor the sentences
//     name breaks the rules as a whole.
// An include is found however it is spelt (spaces around the `#`, angle
// brackets or quotes, paths through `..` or relative to the including
// file) and judged by the file it names.

#include <filesystem>
#include <string>
#include <vector>

namespace layering {

// Every include in the tree at `root` that breaks a rule, one line each
// ("catalogue/files/x.cpp:6: includes ..., which ..."); empty when the tree
// keeps them all. Also a line for rules that cannot be read.
std::vector<std::string> CheckLayers(const std::filesystem::path& root);

}  // namespace layering
