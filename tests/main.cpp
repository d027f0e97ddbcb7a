// The main of every test program: runs the test class its first argument names (support/test_main.h).
#include "support/test_main.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

std::map<std::string, TestMain::Runner> &runners()
{
    static std::map<std::string, TestMain::Runner> all;
    return all;
}

std::string baseName(const char *path)
{
    std::string name(path);
    const std::size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    const std::size_t dot = name.find('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return name;
}

} // namespace

bool TestMain::add(const char *file, Runner run)
{
    const bool added = runners().emplace(baseName(file), run).second;
    if (!added)
        std::fprintf(stderr, "two test classes are named %s\n", baseName(file).c_str());
    return added;
}

int main(int argc, char *argv[])
{
    const auto found = argc > 1 ? runners().find(argv[1]) : runners().end();
    if (found == runners().end()) {
        std::fprintf(stderr, "usage: %s TEST [QtTest arguments]; its tests:\n", argc > 0 ? argv[0] : "tests");
        for (const auto &entry : runners())
            std::fprintf(stderr, "  %s\n", entry.first.c_str());
        return 2;
    }
    // The test runs as the program of its own name in this folder: QtTest and the application
    // name read argv[0].
    std::string self(argv[0]);
    const std::size_t slash = self.find_last_of("/\\");
    std::string program = (slash == std::string::npos ? std::string() : self.substr(0, slash + 1)) + found->first;
    std::vector<char *> args;
    args.push_back(program.data());
    for (int i = 2; i < argc; ++i)
        args.push_back(argv[i]);
    args.push_back(nullptr);
    return found->second(argc - 1, args.data());
}
