// The build's copy of the shipped modules/ beside the executables, by the
// same rule the installed program uses for its per-user copy.
// Usage: r7modules <shipped modules> <destination modules>
#include "DataFolder.h"

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: r7modules <shipped modules> <destination modules>\n");
        return 2;
    }
    QString error;
    if (!datafolder::syncModules(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]), &error)) {
        std::fprintf(stderr, "r7modules: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
