/*
 * Lets GoogleTest take its own options out of the argument list, checks what is left through the
 * caller's parser, then installs the failure printer.
 */
#include "StartTests.h"
#include <gtest/gtest.h>
#include <cstdio>
#include "FailurePrinter.h"

bool StartGoogleTest(int& argc, char** argv, bool (*parseOption)(const char* argument))
{
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; parseOption && i < argc; ++i) {
        if (!parseOption(argv[i])) {
            std::fprintf(stderr, "unknown argument: %s\n", argv[i]);
            return false;
        }
    }
    InstallFailurePrinter();
    return true;
}
